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

Exit status: 0 pass, 1 fail, 77 skipped (PyEphem missing outside CI).
"""

import argparse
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


def slice_instants(offset, stride):
    first = SWEEP_FIRST + offset * SWEEP_STEP
    count = int((SWEEP_LAST - first) // (stride * SWEEP_STEP))
    return first, first + count * stride * SWEEP_STEP, stride * SWEEP_STEP


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--exe", required=True, help="path of skymerion-print")
    ap.add_argument("--envelope", default=skyacc.ENVELOPE_FILE)
    ap.add_argument("--only", help="comma-separated places of the slice to run (default all)")
    args = ap.parse_args()
    only = set(args.only.split(",")) if args.only else None

    started = time.time()
    envelope = skyacc.load_envelope(args.envelope)["max"]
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
    for place, jd, names in comp.nonfinite:
        failures.append("%s %s: not finite: %s" % (place, skyacc.date_text(jd), ", ".join(names)))

    summary = comp.summary()
    print("%-8s %-10s %6s %12s %12s  %s" % ("body", "quantity", "n", "worst", "envelope", "worst at"))
    for body in skyacc.BODIES:
        for q, _, unit in skyacc.QUANTITIES:
            limit = envelope.get(body, {}).get(q)
            s = summary.get(body, {}).get(q)
            if limit is None:
                continue
            if s is None:
                if only is None:
                    failures.append("%s %s: no comparison made" % (body, q))
                continue
            flag = ""
            if not s["max"] <= limit:
                flag = "  <-- OVER"
                failures.append("%s %s: %.6g %s at %s %s exceeds %.6g" % (
                    body, q, s["worst"], unit, skyacc.date_text(s["worst_jd"]),
                    s["worst_place"], limit))
            print("%-8s %-10s %6d %12.6g %12.6g  %s %s%s" % (
                body, q, s["n"], s["max"], limit, skyacc.date_text(s["worst_jd"]),
                s["worst_place"], flag))
    for (body, reason), n in sorted(comp.excluded.items()):
        print("excluded from rising/setting: %s, %s: %d" % (body, reason, n))
    print("%d instants, %d comparisons, %.1f s" % (instants, len(comp.records), time.time() - started))
    if failures:
        print("FAIL:")
        for f in failures:
            print("  " + f)
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
