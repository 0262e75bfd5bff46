#!/usr/bin/python3
"""How much earlier an almanac's sunrise comes (and how much later its sunset)
than the program's: the almanac takes the Sun's upper limb on a horizon 34
minutes of arc below the true one (the refraction there), the program the
Sun's centre on the true horizon with no refraction.

For 0h GMT every 5 days over 1900-1999 at 30 N, 40.7 N and 50 N on the
Greenwich meridian it asks PyEphem for both kinds of event (pressure 0, so
that the only refraction is the one in the almanac's horizon) and runs
skymerion-print for its own times; the table goes between the markers in
docs/accuracy.md.

    /usr/bin/python3 tools/accuracy/sunrise.py --exe build/default/app/print/skymerion-print

Needs python3-ephem only.
"""

import argparse
import multiprocessing
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True   # leave no __pycache__ in the source tree

import skyacc  # noqa: E402

ephem = skyacc.ephem

FIRST = 2415020.5   # 1900-01-01 0h GMT
LAST = 2451543.5    # 1999-12-31 0h GMT
LATITUDES = (30.0, 40.7, 50.0)
DOC = os.path.join(ROOT, "docs", "accuracy.md")
BEGIN = "<!-- almanac sunrise: begin (written by tools/accuracy/sunrise.py) -->"
END = "<!-- almanac sunrise: end -->"

# (name, PyEphem horizon, use_center): the program's event and the almanac's
GEOMETRIC = ("0", True)
ALMANAC = ("-0:34", False)


def _event(lat, jd0h, kind, horizon, use_center):
    o = ephem.Observer()
    o.lat, o.lon = str(lat), "0"
    o.elevation = 0.0
    o.pressure = 0.0
    o.horizon = horizon
    o.date = ephem.Date(jd0h - skyacc.EPHEM_EPOCH_JD)
    find = o.next_rising if kind == "rise" else o.next_setting
    return float(find(ephem.Sun(), use_center=use_center)) + skyacc.EPHEM_EPOCH_JD


def _work(task):
    """Minutes by which the almanac's event is earlier (rising) or later
    (setting) than PyEphem's geometric one and than the program's."""
    lat, rows = task
    out = []
    for jd0h, program in rows:
        for kind in ("rise", "set"):
            geometric = _event(lat, jd0h, kind, *GEOMETRIC)
            almanac = _event(lat, jd0h, kind, *ALMANAC)
            sign = 1.0 if kind == "rise" else -1.0
            out.append((lat, kind, jd0h,
                        sign * (geometric - almanac) * 1440.0,
                        sign * (jd0h + program[kind] / 24.0 - almanac) * 1440.0))
    return out


def measure(exe, every, workers):
    tasks = []
    for lat in LATITUDES:
        place = skyacc.Place("sun%g" % lat, "%g N" % lat, "%g N" % lat, lat, 0.0)
        last = FIRST + int((LAST - FIRST) // every) * every
        rows = []
        for obs in skyacc.run_print(exe, place, FIRST, last, every, option="2"):
            jd, jd0h, prog, _ = skyacc.compact(obs)
            sun = prog["Sun"]
            if sun["flag"] != "normal":
                raise RuntimeError("the Sun does not rise and set at %g N?" % lat)
            rows.append((jd0h, sun))
        tasks += [(lat, rows[i:i + 200]) for i in range(0, len(rows), 200)]
    with multiprocessing.Pool(workers) as pool:
        return [r for part in pool.map(_work, tasks) for r in part]


def table(records, every):
    def spread(lat, kind, col):
        v = sorted(r[col] for r in records if r[0] == lat and r[1] == kind)
        return "%.1f to %.1f (median %.1f)" % (v[0], v[-1], v[len(v) // 2])

    n = len({r[2] for r in records})
    lines = [
        "%d dates (0h GMT every %g days, 1900-01-01 to %s) at each latitude, on the "
        "Greenwich meridian. Minutes by which the almanac's sunrise (upper limb on a "
        "horizon 34 minutes of arc down) comes earlier, and its sunset later, than the "
        "centre on the true horizon (PyEphem for both) and than the program's printed "
        "times:" % (n, every, skyacc.date_text(max(r[2] for r in records))[:10]),
        "",
        "| latitude | sunrise earlier than the centre on the true horizon | "
        "sunset later | sunrise earlier than the program's | sunset later than the program's |",
        "|---|---:|---:|---:|---:|",
    ]
    for lat in LATITUDES:
        lines.append("| %g N | %s | %s | %s | %s |" % (
            lat, spread(lat, "rise", 3), spread(lat, "set", 3),
            spread(lat, "rise", 4), spread(lat, "set", 4)))
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--exe", required=True, help="path of skymerion-print")
    ap.add_argument("--every", type=float, default=5.0, help="days between dates")
    ap.add_argument("--workers", type=int, default=max(1, (os.cpu_count() or 2) - 2))
    ap.add_argument("--no-doc", action="store_true", help="print the table instead")
    args = ap.parse_args()
    text = table(measure(args.exe, args.every, args.workers), args.every)
    if args.no_doc:
        print(text)
        return
    with open(DOC) as f:
        doc = f.read()
    a = doc.index(BEGIN) + len(BEGIN)
    b = doc.index(END)
    with open(DOC, "w") as f:
        f.write(doc[:a] + "\n" + text + "\n" + doc[b:])


if __name__ == "__main__":
    main()
