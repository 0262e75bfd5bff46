#!/usr/bin/python3
"""The almanac of skymerion-print (--almanac) against PyEphem.

For each place and date it runs `skymerion-print --almanac --zone 1 --format json`
(the local day is then the UTC day) and compares every event with PyEphem's:

  rise and set   the upper limb on a horizon 34' below the true one, no refraction
                 beyond that (observer.pressure = 0, horizon = '-0:34',
                 use_center=False), the Moon seen from the surface;
  twilight       the Sun's centre at -6, -12, -18 degrees (use_center=True);
  transit        next_transit;
  phases         next_new_moon, next_first_quarter_moon, next_full_moon,
                 next_last_quarter_moon.

It also counts, the other way round, PyEphem's risings, settings and twilights of
the day that the almanac does not have (a missed event), and compares the pages'
own rising and setting (the centre on the true horizon, one formula per day) with
PyEphem's on their definition and with the almanac's --horizon centre.

    almanac.py --exe PATH                 the study (12 places x 60 dates, 2000-2030),
                                          a Markdown summary on standard output
    almanac.py --exe PATH --high          the same beyond 60 degrees, reported apart
    almanac.py --exe PATH --plot DIR      also histograms (python3-matplotlib)
    almanac.py --exe PATH --slice         the test slice: Berlin 21/12/2026 and a few
                                          more, and the phases of 1650, 2026 and 2350;
                                          fails when a target is missed

Exit status: 0 pass, 1 fail, 77 skipped (PyEphem missing outside CI).
"""

import argparse
import calendar
import json
import math
import os
import signal
import subprocess
import sys

try:
    import ephem
except ImportError as e:
    if os.environ.get("CI"):
        print("PyEphem (python3-ephem) is needed in CI: %s" % e)
        sys.exit(1)
    print("skipped: PyEphem (python3-ephem) is not installed: %s" % e)
    sys.exit(77)

# Targets, minutes.
# Planets have none: their risings, settings and transits are as good as the planet
# formulas' right ascension and declination (Pluto's right ascension is off by about a
# degree, four minutes of time), which docs/accuracy.md measures on its own.
TARGETS = {"Sun rise/set": 1.0, "twilight": 1.0, "Moon rise/set": 2.0, "transit": 1.0,
           "phase": 3.0}

# (name, latitude north, longitude east)
PLACES = (
    ("Quito", -0.2, -78.5), ("Greenwich equator", 0.0, 0.0), ("Mexico City", 19.4, -99.1),
    ("Sao Paulo", -23.5, -46.6), ("Sydney", -33.9, 151.2), ("Tokyo", 35.7, 139.7),
    ("Pittsburgh", 40.4, -80.0), ("Christchurch", -43.5, 172.6), ("Berlin", 52.5, 13.4),
    ("London", 51.5, -0.1), ("Oslo", 59.9, 10.7), ("South 60", -60.0, -45.0),
)
HIGH_PLACES = (("Tromso", 69.6, 19.0), ("Fairbanks", 64.8, -147.7), ("Svalbard", 78.2, 15.6),
               ("South 66", -66.6, 110.5))

SLICE = (("Berlin", 52.5, 13.4, ["21/12/2026"]),
         ("Sydney", -33.9, 151.2, ["1/3/2003", "17/9/2029"]),
         ("Quito", -0.2, -78.5, ["5/6/2011"]),
         ("Oslo", 59.9, 10.7, ["21/6/2020", "14/1/2015"]))

# The principal phases far from today, where ΔT (the lag of the Earth's turning behind
# the orbits' time) is a minute in 1650 and a quarter of an hour in 2350: only the
# phases, as the risings there are as good as the formulas' positions.
PHASE_SLICE = ("1/1/1650", "1/7/1650", "1/1/2026", "1/7/2026", "1/1/2350", "1/7/2350")

# An observer high above the sea (La Paz, 3640 m): sunrise and sunset on the horizon
# lowered by the dip of 1.76' per square root of the metres, PyEphem's observer at that
# height with its horizon lowered as much.
HIGH_OBSERVER = ("La Paz", -16.5, -68.15, 3640, ("21/12/2026", "21/3/2027", "21/6/2027", "23/9/2027"))

EDGE_MINUTES = 10

CLASSES = {"Sun": ephem.Sun, "Moon": ephem.Moon, "Mercury": ephem.Mercury, "Venus": ephem.Venus,
           "Mars": ephem.Mars, "Jupiter": ephem.Jupiter, "Saturn": ephem.Saturn,
           "Uranus": ephem.Uranus, "Neptune": ephem.Neptune, "Pluto": ephem.Pluto}
TWILIGHT = {"civil": "-6", "nautical": "-12", "astronomical": "-18"}
PHASES = {"new": ephem.next_new_moon, "first quarter": ephem.next_first_quarter_moon,
          "full": ephem.next_full_moon, "last quarter": ephem.next_last_quarter_moon}


class Timeout(Exception):
    pass


def _alarm(signum, frame):
    raise Timeout()


def guarded(fn, *args, **kw):
    """A PyEphem search, given up after two seconds (it can loop near the edge of
    the circumpolar zone)."""
    old = signal.signal(signal.SIGALRM, _alarm)
    signal.setitimer(signal.ITIMER_REAL, 2.0)
    try:
        return fn(*args, **kw)
    except (ephem.AlwaysUpError, ephem.NeverUpError, ephem.CircumpolarError, Timeout):
        return None
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, old)


def observer(lat, lon_east, horizon="-0:34", elevation=0.0):
    o = ephem.Observer()
    o.lat, o.lon = str(lat), str(lon_east)
    o.elevation = elevation
    o.pressure = 0.0
    o.horizon = horizon
    return o


def utc_date(text):
    """'2026-12-21T07:14:46Z' -> ephem.Date."""
    return ephem.Date(text[:10].replace("-", "/") + " " + text[11:19])


def run_almanac(exe, lat, lon_east, date, until=None, every_days=None, horizon="almanac", elevation=0):
    args = [exe, "--almanac", "--zone", "1", "--time", "12", "--date", date, "--lat", repr(lat),
            "--long", repr(-lon_east), "--format", "json", "--horizon", horizon]
    if elevation:
        args += ["--elevation", str(elevation)]
    if until:
        args += ["--until", until, "--every", str(every_days * 1440)]
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    data = json.loads(out)
    return data if isinstance(data, list) else [data]


def run_pages_sun(exe, lat, lon_east, date):
    """The pages' sunrise and sunset of the date (zone 1, hours of GMT)."""
    args = [exe, "--extended", "--zone", "1", "--time", "12", "--date", date, "--lat", repr(lat),
            "--long", repr(-lon_east), "--format", "json", "--option", "2"]
    data = json.loads(subprocess.run(args, check=True, capture_output=True, text=True).stdout)
    for block in data["blocks"]:
        if block["name"] == "sun":
            return block["values"]["riseZoneTime"], block["values"]["setZoneTime"], block.get("riseSet", "normal")
    return None


def reference(kind, body, lat, lon_east, start):
    """PyEphem's event of this kind next after start, as an ephem.Date, or None."""
    if kind == "transit":
        return guarded(observer(lat, lon_east).next_transit, CLASSES[body](), start=start)
    for name, h in TWILIGHT.items():
        if kind in (name + "Dawn", name + "Dusk"):
            o = observer(lat, lon_east, h)
            fn = o.next_rising if kind.endswith("Dawn") else o.next_setting
            return guarded(fn, ephem.Sun(), start=start, use_center=True)
    o = observer(lat, lon_east)
    fn = o.next_rising if kind == "rise" else o.next_setting
    return guarded(fn, CLASSES[body](), start=start, use_center=False)


def category(event):
    kind = event["kind"]
    if kind == "transit":
        return "transit" if event["body"] in ("Sun", "Moon") else "planet transit"
    if kind in ("rise", "set"):
        return {"Sun": "Sun rise/set", "Moon": "Moon rise/set"}.get(event["body"], "planet rise/set")
    return "twilight"


class Study:
    def __init__(self):
        self.errors = {}      # category -> [(minutes, place, date, body, kind)]
        self.missed = []      # PyEphem events the almanac lacks
        self.unmatched = []   # almanac events PyEphem has nowhere near

    def add(self, cat, minutes, *where):
        self.errors.setdefault(cat, []).append((minutes,) + where)

    def almanac(self, name, lat, lon_east, day):
        begin = utc_date(day["begin"][:10] + "T00:00:00Z")
        end = ephem.Date(begin + 1)
        for e in day["events"]:
            ours = utc_date(e["utc"])
            ref = reference(e["kind"], e["body"], lat, lon_east, ephem.Date(ours - 0.3))
            if ref is None or abs(ref - ours) > 0.3:
                self.unmatched.append((name, day["date"], e["body"], e["kind"]))
                continue
            self.add(category(e), (ours - ref) * 1440.0, name, day["date"], e["body"], e["kind"])
        # The other way round: every PyEphem event of the day is in the almanac.
        kinds = [(b, k) for b in CLASSES for k in ("rise", "set", "transit")]
        kinds += [("Sun", t + s) for t in TWILIGHT for s in ("Dawn", "Dusk")]
        for body, kind in kinds:
            start = begin
            while True:
                ref = reference(kind, body, lat, lon_east, start)
                if ref is None or ref >= end:
                    break
                # An event within the formulas' error of midnight may fairly fall on
                # the other day; only one well inside the day is missed.
                if min(ref - begin, end - ref) * 1440 < EDGE_MINUTES:
                    start = ephem.Date(ref + 1.0 / 1440)
                    continue
                near = [e for e in day["events"] if e["body"] == body and e["kind"] == kind
                        and abs(utc_date(e["utc"]) - ref) * 1440 < 15]
                if not near:
                    self.missed.append((name, day["date"], body, kind, str(ref)))
                start = ephem.Date(ref + 1.0 / 1440)
        self.phases(name, day)

    def elevated(self, name, lat, lon_east, metres, day):
        dip = 1.76 * math.sqrt(metres)
        horizon = "-%f" % ((34 + dip) / 60)
        for e in day["events"]:
            if e["body"] != "Sun" or e["kind"] not in ("rise", "set"):
                continue
            ours = utc_date(e["utc"])
            o = observer(lat, lon_east, horizon, float(metres))
            fn = o.next_rising if e["kind"] == "rise" else o.next_setting
            ref = guarded(fn, ephem.Sun(), start=ephem.Date(ours - 0.3), use_center=False)
            if ref is None or abs(ref - ours) > 0.3:
                self.unmatched.append((name, day["date"], "Sun", e["kind"]))
                continue
            self.add("Sun rise/set", (ours - ref) * 1440.0, name, day["date"], "Sun", e["kind"])

    def phases(self, name, day):
        begin = utc_date(day["begin"][:10] + "T00:00:00Z")
        for p in day["moon"]["next"]:
            ref = PHASES[p["phase"]](begin)
            self.add("phase", (utc_date(p["utc"]) - ref) * 1440.0, name, day["date"], "Moon", p["phase"])

    def summary(self, out=sys.stdout):
        out.write("| events | n | mean | median abs | 95% abs | max abs | target |\n|---|---|---|---|---|---|---|\n")
        for cat in sorted(self.errors):
            v = sorted(abs(x[0]) for x in self.errors[cat])
            mean = sum(x[0] for x in self.errors[cat]) / len(v)
            target = TARGETS.get(cat)
            out.write("| %s | %d | %+.2f | %.2f | %.2f | %.2f | %s |\n" % (
                cat, len(v), mean, v[len(v) // 2], v[min(len(v) - 1, int(0.95 * len(v)))], v[-1],
                "%g" % target if target else "-"))
        out.write("\nmissed events (PyEphem has, almanac lacks): %d; almanac events PyEphem lacks: %d\n"
                  % (len(self.missed), len(self.unmatched)))
        for m in self.missed[:10]:
            out.write("  missed %s\n" % (m,))
        for m in self.unmatched[:10]:
            out.write("  unmatched %s\n" % (m,))

    def failures(self):
        bad = []
        for cat, target in TARGETS.items():
            for x in self.errors.get(cat, []):
                if abs(x[0]) > target:
                    bad.append("%s %.2f min > %g: %s" % (cat, x[0], target, x[1:]))
        bad += ["missed %s" % (m,) for m in self.missed]
        return bad


def dates(first_year=2000, count=60, stride_days=186):
    """count dates from 1 January of first_year, stride_days apart (2000-2030)."""
    import datetime
    d0 = datetime.date(first_year, 1, 1)
    return [d0 + datetime.timedelta(days=i * stride_days) for i in range(count)]


def pages_comparison(exe, places, days, out):
    """The pages' sunrise and sunset against PyEphem on their own definition (the
    centre on the true horizon) and against the almanac's --horizon centre."""
    vs_ephem, vs_almanac = [], []
    for name, lat, lon in places:
        for d in days[::4]:
            text = "%d/%d/%d" % (d.day, d.month, d.year)
            pages = run_pages_sun(exe, lat, lon, text)
            if not pages or pages[2] != "normal":
                continue
            alm = run_almanac(exe, lat, lon, text, horizon="centre")[0]
            begin = ephem.Date("%d/%d/%d" % (d.year, d.month, d.day))
            for kind, hours in (("rise", pages[0]), ("set", pages[1])):
                ours = ephem.Date(begin + hours / 24.0)
                o = observer(lat, lon, "0")
                fn = o.next_rising if kind == "rise" else o.next_setting
                ref = guarded(fn, ephem.Sun(), start=ephem.Date(ours - 0.3), use_center=True)
                if ref is not None and abs(ref - ours) < 0.3:
                    vs_ephem.append((ours - ref) * 1440)
                a = [utc_date(e["utc"]) for e in alm["events"] if e["body"] == "Sun" and e["kind"] == kind]
                near = [x for x in a if abs(x - ours) < 0.3]
                if near:
                    vs_almanac.append((ours - near[0]) * 1440)
    for label, v in (("pages' sunrise/sunset - PyEphem (centre, true horizon)", vs_ephem),
                     ("pages' sunrise/sunset - almanac --horizon centre", vs_almanac)):
        s = sorted(abs(x) for x in v)
        if s:
            out.write("%s: n %d, median abs %.2f min, 95%% %.2f, max %.2f\n" % (
                label, len(s), s[len(s) // 2], s[int(0.95 * (len(s) - 1))], s[-1]))


def plot(study, directory):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    os.makedirs(directory, exist_ok=True)
    cats = sorted(study.errors)
    fig, axes = plt.subplots(len(cats), 1, figsize=(7, 2.2 * len(cats)))
    for ax, cat in zip(axes, cats):
        ax.hist([x[0] for x in study.errors[cat]], bins=60, color="#4477aa")
        ax.set_title("%s: almanac - PyEphem, minutes" % cat, fontsize=9)
        if cat in TARGETS:
            for s in (-1, 1):
                ax.axvline(s * TARGETS[cat], color="#cc3311", lw=0.8)
    fig.tight_layout()
    fig.savefig(os.path.join(directory, "almanac_errors.png"), dpi=90)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--slice", action="store_true")
    ap.add_argument("--high", action="store_true")
    ap.add_argument("--plot")
    args = ap.parse_args()
    study = Study()
    if args.slice:
        for name, lat, lon, texts in SLICE:
            for text in texts:
                for day in run_almanac(args.exe, lat, lon, text):
                    study.almanac(name, lat, lon, day)
        name, lat, lon, metres, texts = HIGH_OBSERVER
        for text in texts:
            for day in run_almanac(args.exe, lat, lon, text, elevation=metres):
                study.elevated("%s %d m" % (name, metres), lat, lon, metres, day)
        for text in PHASE_SLICE:
            for day in run_almanac(args.exe, 0.0, 0.0, text):
                study.phases("Greenwich equator", day)
        study.summary()
        bad = study.failures()
        for b in bad:
            print("FAIL", b)
        return 1 if bad else 0
    days = dates()
    places = HIGH_PLACES if args.high else PLACES
    for name, lat, lon in places:
        first, last = days[0], days[-1]
        series = run_almanac(args.exe, lat, lon, "%d/%d/%d" % (first.day, first.month, first.year),
                             "%d/%d/%d" % (last.day, last.month, last.year), 186)
        for day in series:
            study.almanac(name, lat, lon, day)
    study.summary()
    if not args.high:
        pages_comparison(args.exe, places, days, sys.stdout)
    if args.plot:
        plot(study, args.plot)
    return 0


if __name__ == "__main__":
    sys.exit(main())
