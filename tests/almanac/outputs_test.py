#!/usr/bin/python3
"""The almanac's documents read back by real parsers: the SVG chart by an XML parser,
whatever the zone's name holds.

    outputs_test.py SKYMERION_PRINT
"""

import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

EXE = sys.argv[1]
SVG = "{http://www.w3.org/2000/svg}"
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(args, env=None):
    done = subprocess.run([EXE] + args, capture_output=True, text=True, env=env)
    check(done.returncode == 0, "%s: exit %d, %s" % (args, done.returncode, done.stderr))
    return done.stdout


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


svg_with_markup_in_the_zone()
for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
