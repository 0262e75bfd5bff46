#!/usr/bin/python3
"""A year of almanacs at Berlin: skymerion's (bench/almanac, Google Benchmark) against
the same searches in PyEphem, and the ratio.

    tools/bench/almanac_vs_pyephem.py [build/bench/bench/almanac/almanac_bench ...]

PyEphem does, for each of the 365 local days of 2026 on Europe/Berlin's clock (the
UTC bounds computed here with zoneinfo), what the almanac does: next_rising,
next_setting and next_transit of the ten bodies from the day's start, repeated while
they fall within the day, and the Sun's dawn and dusk at -6, -12 and -18 degrees, and
the next four principal phases. Its time is the best of three runs.
"""
import datetime
import json
import subprocess
import sys
import time
import zoneinfo

import ephem

BODIES = (ephem.Sun, ephem.Moon, ephem.Mercury, ephem.Venus, ephem.Mars, ephem.Jupiter,
          ephem.Saturn, ephem.Uranus, ephem.Neptune, ephem.Pluto)


def observer(horizon):
    o = ephem.Observer()
    o.lat, o.lon, o.elevation, o.pressure, o.horizon = "52.5", "13.4", 0.0, 0.0, horizon
    return o


def day_bounds():
    tz = zoneinfo.ZoneInfo("Europe/Berlin")
    out = []
    for i in range(365):
        d = datetime.date(2026, 1, 1) + datetime.timedelta(days=i)
        b = datetime.datetime(d.year, d.month, d.day, tzinfo=tz).astimezone(datetime.timezone.utc)
        e = (datetime.datetime(d.year, d.month, d.day, tzinfo=tz) + datetime.timedelta(days=1))
        e = datetime.datetime(e.year, e.month, e.day, tzinfo=tz).astimezone(datetime.timezone.utc)
        out.append((ephem.Date(b.replace(tzinfo=None)), ephem.Date(e.replace(tzinfo=None))))
    return out


def events(fn, body, begin, end, **kw):
    n, start = 0, begin
    while True:
        try:
            t = fn(body, start=start, **kw)
        except (ephem.AlwaysUpError, ephem.NeverUpError):
            return n
        if t >= end:
            return n
        n += 1
        start = ephem.Date(t + ephem.minute)


def pyephem_year(bounds):
    rs = observer("-0:34")
    tw = {h: observer(h) for h in ("-6", "-12", "-18")}
    count = 0
    for begin, end in bounds:
        for cls in BODIES:
            b = cls()
            count += events(rs.next_rising, b, begin, end, use_center=False)
            count += events(rs.next_setting, b, begin, end, use_center=False)
            count += events(rs.next_transit, b, begin, end)
        for o in tw.values():
            count += events(o.next_rising, ephem.Sun(), begin, end, use_center=True)
            count += events(o.next_setting, ephem.Sun(), begin, end, use_center=True)
        for f in (ephem.next_new_moon, ephem.next_first_quarter_moon, ephem.next_full_moon,
                  ephem.next_last_quarter_moon):
            f(begin)
    return count


def ours_seconds(exe):
    out = subprocess.run([exe, "--benchmark_filter=BM_AlmanacYear", "--benchmark_format=json",
                          "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    runs = json.loads(out)["benchmarks"]
    ours = [r for r in runs if r.get("aggregate_name") == "median"][0]
    return ours["real_time"] / {"ms": 1e3, "us": 1e6, "ns": 1e9, "s": 1}[ours["time_unit"]], ours["events/year"]


def main():
    # Several benchmark programs (an old build and a new one) are timed against the
    # same PyEphem run.
    exes = sys.argv[1:] or ["build/bench/bench/almanac/almanac_bench"]
    bounds = day_bounds()
    best, count = None, 0
    for _ in range(3):
        t0 = time.perf_counter()
        count = pyephem_year(bounds)
        dt = time.perf_counter() - t0
        best = dt if best is None else min(best, dt)
    print("PyEphem, the same searches:            %.1f ms (%d events)" % (best * 1e3, count))
    for exe in exes:
        ours_s, events = ours_seconds(exe)
        print("skymerion almanac, 365 days at Berlin: %.1f ms (%d events), %.1f times faster  [%s]"
              % (ours_s * 1e3, events, best / ours_s, exe))


if __name__ == "__main__":
    main()
