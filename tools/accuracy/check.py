#!/usr/bin/python3
"""Regression check of skymerion-print against PyEphem on a small slice of the
accuracy sweep.

It runs the batch tool for a few hundred instants of 1900-1999 at six places
(equator, mid-latitudes north and south, the Arctic, both poles), compares the right
ascension, declination, distance, altitude, azimuth and the rising and setting
times of all ten bodies with PyEphem, and fails when any error is larger than
the envelope in envelope.json (the worst error of the full sweep with a margin,
as docs/accuracy.md shows).  A wrong sign or coefficient in a formula shows up
here even where the exact-digit tests cannot see it.

The slice instants lie on the grid of the full sweep (0h GMT every 5 days from
1900 January 1), so the slice can never be worse than the sweep that set the
envelope unless the program changes.

Three more instants, one in each of 1650, 2026 and 2350, come from the grid of
the 1600-2400 sweep (study.py --extended, 0h GMT every 20 days from 1600
January 1), each seen from the equator, Pittsburgh and Sydney; they run with
skymerion-print --extended and are held to the envelope of their own century.

Exit status: 0 pass, 1 fail, 77 skipped (PyEphem missing outside CI).
"""

import argparse
import math
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True   # leave no __pycache__ in the source tree

try:
    import skyacc
except ImportError as e:  # PyEphem is not installed
    if os.environ.get("CI"):
        print("PyEphem (python3-ephem) is needed in CI: %s" % e)
        sys.exit(1)
    print("skipped: PyEphem (python3-ephem) is not installed: %s" % e)
    sys.exit(77)

SWEEP_FIRST = 2415020.5     # 1900-01-01 0h GMT
SWEEP_STEP = 5.0            # days
SWEEP_LAST = 2451540.5      # 1999-12-28 0h GMT, the last instant of the sweep

# (place, offset in sweep steps, stride in sweep steps, rise and set compared).
# Strides are primes so that the places see different phases of the Moon and
# the planets; together about three hundred instants.
SLICE = (
    ("equator", 0, 73, True),
    ("pittsburgh", 11, 79, True),
    ("sydney", 29, 83, True),
    ("svalbard", 41, 149, False),
    ("northpole", 3, 401, False),
    ("southpole", 7, 409, False),
)

# Outside 1900-1999: (part name, year, places); the instant is the first of the
# extended grid on or after 1 July of the year.
EXTENDED = (
    ("1650", 1650, ("equator", "pittsburgh", "sydney")),
    ("2026", 2026, ("equator", "pittsburgh", "sydney")),
    ("2350", 2350, ("equator", "pittsburgh", "sydney")),
)


def slice_instants(offset, stride):
    first = SWEEP_FIRST + offset * SWEEP_STEP
    count = int((SWEEP_LAST - first) // (stride * SWEEP_STEP))
    return first, first + count * stride * SWEEP_STEP, stride * SWEEP_STEP


def extended_instant(year):
    july = float(skyacc.ephem.Date("%d/7/1" % year)) + skyacc.EPHEM_EPOCH_JD
    steps = math.ceil((july - skyacc.EXT_FIRST) / skyacc.EXT_STEP)
    return skyacc.EXT_FIRST + steps * skyacc.EXT_STEP


def century_key(year):
    first = year // 100 * 100
    return "%d-%d" % (first, 2400 if first == 2300 else first + 99)


def judge(title, comp, limits, complete, failures):
    """Prints the worst error of every quantity that has an envelope and adds a
    line to `failures` for each one over it (and, when the part ran in full,
    for each one that was never compared)."""
    for place, jd, names in comp.nonfinite:
        failures.append("%s %s %s: not finite: %s" % (
            title, place, skyacc.date_text(jd), ", ".join(names)))
    summary = comp.summary()
    print("%s\n%-8s %-10s %6s %12s %12s  %s" % (
        title, "body", "quantity", "n", "worst", "envelope", "worst at"))
    for body in skyacc.BODIES:
        for q, _, unit in skyacc.QUANTITIES:
            limit = limits.get(body, {}).get(q)
            s = summary.get(body, {}).get(q)
            if limit is None:
                continue
            if s is None:
                # a body PyEphem has no place for at these instants (Pluto
                # before 1689 and after 2247) cannot be compared
                if complete and body not in comp.no_reference:
                    failures.append("%s: %s %s: no comparison made" % (title, body, q))
                continue
            flag = ""
            if not s["max"] <= limit:
                flag = "  <-- OVER"
                failures.append("%s: %s %s: %.6g %s at %s %s exceeds %.6g" % (
                    title, body, q, s["worst"], unit, skyacc.date_text(s["worst_jd"]),
                    s["worst_place"], limit))
            print("%-8s %-10s %6d %12.6g %12.6g  %s %s%s" % (
                body, q, s["n"], s["max"], limit, skyacc.date_text(s["worst_jd"]),
                s["worst_place"], flag))
    for (body, reason), n in sorted(comp.excluded.items()):
        print("excluded from rising/setting: %s, %s: %d" % (body, reason, n))
    for body, n in sorted(comp.no_reference.items()):
        print("no yardstick for %s at %d instants" % (body, n))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--exe", required=True, help="path of skymerion-print")
    ap.add_argument("--envelope", default=skyacc.ENVELOPE_FILE)
    ap.add_argument("--only", help="comma-separated parts of the slice to run (default all): "
                    "places of the 1900-1999 slice, or the years 1650, 2026, 2350")
    args = ap.parse_args()
    only = set(args.only.split(",")) if args.only else None

    started = time.time()
    loaded = skyacc.load_envelope(args.envelope)
    envelope = loaded["max"]
    comp = skyacc.Comparison()
    instants = 0
    for key, offset, stride, rise_set in SLICE:
        if only is not None and key not in only:
            continue
        place = skyacc.PLACES[key]
        first, last, every = slice_instants(offset, stride)
        obs = skyacc.run_print(args.exe, place, first, last, every)
        expected = int(round((last - first) / every)) + 1
        if len(obs) != expected:
            print("FAIL: %s gave %d observations, expected %d" % (key, len(obs), expected))
            return 1
        instants += len(obs)
        comp.add_observations(place, obs, rise_set=rise_set)

    failures = []
    comparisons = len(comp.records)
    if instants:
        judge("1900-1999", comp, envelope, only is None, failures)

    for name, year, places in EXTENDED:
        if only is not None and name not in only:
            continue
        jd = extended_instant(year)
        key = century_key(year)
        limits = loaded.get("bands", {}).get(key)
        if not limits:
            failures.append("%s: envelope.json has no envelope for %s" % (name, key))
            continue
        part = skyacc.Comparison()
        for place_key in places:
            try:
                obs = skyacc.run_print(args.exe, skyacc.PLACES[place_key], jd, jd, 0)
            except RuntimeError as e:
                failures.append("%s: %s" % (name, e))
                break
            instants += len(obs)
            part.add_observations(skyacc.PLACES[place_key], obs)
        else:
            comparisons += len(part.records)
            judge("%s (%s, envelope of %s)" % (name, skyacc.date_text(jd)[:10], key),
                  part, limits, True, failures)

    print("%d instants, %d comparisons, %.1f s" % (instants, comparisons, time.time() - started))
    if failures:
        print("FAIL:")
        for f in failures:
            print("  " + f)
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
