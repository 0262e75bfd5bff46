#!/usr/bin/python3
"""The almanac's documents read back by real parsers and held against its JSON: the SVG
chart by an XML parser whatever the zone's name holds, the iCalendar file by
python3-icalendar (its events and UTC instants are the JSON's), and the calendar of a
line a day (its cells are the JSON's, its lines and the table's within 80 columns over
the accuracy study's places).

    outputs_test.py SKYMERION_PRINT

Exit status 77 (skipped) when python3-icalendar is missing outside CI.
"""

import datetime
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

try:
    import icalendar
except ImportError as e:
    print("python3-icalendar is needed: %s" % e)
    sys.exit(1 if os.environ.get("CI") else 77)

EXE = sys.argv[1]
SVG = "{http://www.w3.org/2000/svg}"
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(args, env=None):
    """The tool's output as it wrote it (CR LF kept), decoded."""
    done = subprocess.run([EXE] + args, capture_output=True, env=env)
    check(done.returncode == 0, "%s: exit %d, %s" % (args, done.returncode, done.stderr))
    return done.stdout.decode("utf-8")


def svg_with_markup_in_the_zone():
    """A zone folder named with XML's markup characters: the chart still parses, and its
    title shows the name as it is."""
    with tempfile.TemporaryDirectory() as tzdir:
        name = "a&b<c'\"d>/z"
        os.makedirs(os.path.join(tzdir, os.path.dirname(name)))
        shutil.copy("/usr/share/zoneinfo/Europe/Berlin", os.path.join(tzdir, name))
        env = dict(os.environ, TZDIR=tzdir)
        out = run(["--tz", name, "--date", "21/12/2026", "--time", "20.00", "--lat", "52.5", "--long", "-13.4",
                   "--almanac", "--format", "svg"], env)
        try:
            root = ElementTree.fromstring(out.encode("utf-8"))
        except ElementTree.ParseError as e:
            check(False, "the SVG does not parse: %s" % e)
            return
        title = root.find(SVG + "title")
        check(title is not None and name in title.text, "title %r lacks %r" % (title, name))


def almanac(args, fmt):
    return run(args + ["--almanac", "--format", fmt])


def month(zone, lat, lon, first, last):
    """The arguments of a month of days in a zone, one almanac a day."""
    return ["--tz", zone, "--date", first, "--time", "0", "--until", last, "--every", "1440",
            "--lat", str(lat), "--long", str(lon)]


# Clock changes in both hemispheres, a polar night, the date line's skipped day.
MONTHS = (("Europe/Berlin", 52.5, -13.4, "1/3/2026", "31/3/2026"),
          ("Australia/Sydney", -33.9, -151.2, "1/4/2026", "30/4/2026"),
          ("Europe/Oslo", 69.6, -19.0, "1/12/2026", "31/12/2026"),
          ("Pacific/Apia", -13.83, 171.75, "15/12/2011", "10/1/2012"))

# What the calendar and the calendar file hold of the JSON's events.
CALENDAR_EVENTS = {("Sun", k) for k in ("rise", "set", "civilDawn", "civilDusk", "nauticalDawn",
                                        "nauticalDusk", "astronomicalDawn", "astronomicalDusk")}
CALENDAR_EVENTS |= {("Moon", "rise"), ("Moon", "set")}


def days_of(args):
    """The JSON's days, each date once: a series steps in elapsed minutes, so a daily
    one meets the date of a 25-hour day twice."""
    data = json.loads(almanac(args, "json"))
    days = []
    for day in data if isinstance(data, list) else [data]:
        if not days or days[-1]["date"] != day["date"]:
            days.append(day)
    return days


def utc_of_json(text):
    return text[:4] + text[5:7] + text[8:10] + "T" + text[11:13] + text[14:16] + text[17:19] + "Z"


def within(phase, day):
    # Compare instants: the window's ends are local texts; the phase's UTC is exact.
    def instant(local):
        return datetime.datetime.fromisoformat(local).astimezone(datetime.timezone.utc)
    t = datetime.datetime.strptime(phase["utc"], "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc)
    return instant(day["begin"]) <= t < instant(day["end"])


def ics_is_the_json():
    for zone, lat, lon, first, last in MONTHS:
        args = month(zone, lat, lon, first, last)
        expected = []
        for day in days_of(args):
            expected += [utc_of_json(e["utc"]) for e in day["events"] if (e["body"], e["kind"]) in CALENDAR_EVENTS]
            expected += [utc_of_json(p["utc"]) for p in day["moon"]["next"] if within(p, day)]
        text = almanac(args, "ics")
        check(all(len(line.encode()) <= 75 for line in text.split("\r\n")), zone + ": a line past 75 octets")
        calendar = icalendar.Calendar.from_ical(text)
        events = list(calendar.walk("VEVENT"))
        got = [e.decoded("DTSTART").strftime("%Y%m%dT%H%M%SZ") for e in events]
        check(all(e.decoded("DTSTART").utcoffset().total_seconds() == 0 for e in events), zone + ": not UTC")
        check(sorted(got) == sorted(expected), "%s: ics %d events, json %d; first difference %s" % (
            zone, len(got), len(expected),
            next((x for x in zip(sorted(got), sorted(expected)) if x[0] != x[1]), None)))
        uids = [str(e["UID"]) for e in events]
        check(len(set(uids)) == len(uids), zone + ": UIDs repeat")
        check(all(zone in str(e["SUMMARY"]) for e in events), zone + ": a summary without the zone")
        # The same days give the same file, UIDs and all.
        check(almanac(args, "ics") == text, zone + ": a second run differs")


def calendar_is_the_json():
    """Each day's line holds the JSON's first sunrise, sunset, civil and astronomical
    dawn and dusk, moonrise and moonset on the zone's clock, in its columns."""
    columns = (("Sun", "rise"), ("Sun", "set"), ("Sun", "civilDawn"), ("Sun", "civilDusk"),
               ("Sun", "astronomicalDawn"), ("Sun", "astronomicalDusk"), ("Moon", "rise"), ("Moon", "set"))
    for zone, lat, lon, first, last in MONTHS:
        args = month(zone, lat, lon, first, last)
        lines = almanac(args, "calendar").split("\n")
        check(len(lines) > 3 and lines[-1] == "", zone + ": no calendar")
        rows = [l for l in lines if len(l) > 2 and l[2] == " " and l[5:6] == "/" and l[8:9] == "/"]
        days = days_of(args)
        check(len(rows) == len(days), "%s: %d lines for %d days" % (zone, len(rows), len(days)))
        for row, day in zip(rows, days):
            d, m, y = (int(x) for x in day["date"].split("/"))
            check(row[3:13] == "%02d/%02d/%04d" % (d, m, y), "%s: %r is not %s" % (zone, row, day["date"]))
            for i, (body, kind) in enumerate(columns):
                cell = row[14 + i * 6 + (i // 2): 14 + i * 6 + (i // 2) + 6].strip()
                found = [e for e in day["events"] if e["body"] == body and e["kind"] == kind]
                want = found[0]["local"][11:16] if found else None
                if want:
                    check(cell.rstrip("*") == want, "%s %s %s %s: %r, json %s" % (zone, day["date"], body, kind, cell, want))
                else:
                    check(cell in ("--", "up", "down", "all", "none"), "%s %s %s %s: %r without an event" % (
                        zone, day["date"], body, kind, cell))


def accuracy_places():
    found = importlib.util.spec_from_file_location(
        "almanac_study", os.path.join(os.path.dirname(__file__), "..", "..", "tools", "accuracy", "almanac.py"))
    study = importlib.util.module_from_spec(found)
    found.loader.exec_module(study)
    return study.PLACES + study.HIGH_PLACES


def within_80_columns():
    """Every line of the table and the calendar at the accuracy study's places, on a
    clock that changes (Chatham's +13:45/+12:45) and one of whole hours."""
    for name, lat, lon_east in accuracy_places():
        for zone in ("Pacific/Chatham", "UTC"):
            base = ["--tz", zone, "--lat", repr(lat), "--long", repr(-lon_east), "--time", "0"]
            for fmt, extra in (("table", ["--date", "5/4/2026"]), ("table", ["--date", "27/9/2026", "--night"]),
                               ("calendar", ["--date", "1/9/2026", "--until", "30/9/2026", "--every", "1440"])):
                for line in almanac(base + extra, fmt).split("\n"):
                    check(len(line) <= 80, "%s %s %s: %d columns: %r" % (name, zone, fmt, len(line), line))


svg_with_markup_in_the_zone()
ics_is_the_json()
calendar_is_the_json()
within_80_columns()
for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
