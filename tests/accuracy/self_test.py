#!/usr/bin/python3
"""Shows that the accuracy check can fail: the check is run on the equator part
of its slice (and on its 2350 instant, held to the envelope of its own
century) with the real skymerion-print behind perturbed_print.py, once
unchanged (it must pass) and once for each of a few faults of the size that a
wrong coefficient or sign would make (each must fail, naming the quantity hit).

usage: self_test.py SKYMERION_PRINT"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CHECK = os.path.join(ROOT, "tools", "accuracy", "check.py")
WRAPPER = os.path.join(HERE, "perturbed_print.py")

# (perturbation, text that must appear among the failures or None for a pass,
#  part of the slice run)
CASES = (
    ("sun:sunDeclination:0", None, "equator"),
    ("sun:sunDeclination:0.004", "Sun dec:", "equator"),           # 14 arc seconds
    ("sun:sunDistance:0.0002", "Sun dist:", "equator"),            # 0.02 %
    ("moon:moonRightAscension:0.004", "Moon ra:", "equator"),      # 0.06 degrees
    ("geo/Saturn:geoDistance:0.1", "Saturn dist:", "equator"),
    ("geo/Mercury:riseZoneTime:0.25", "Mercury rise:", "equator"),  # a quarter of an hour
    ("helio/Jupiter:helioLongitude:0.1", "Jupiter hlon:", "equator"),
    ("sun:sunDistance:0", None, "2350"),
    ("sun:sunDistance:0.0002", "Sun dist:", "2350"),
    ("geo/Uranus:riseZoneTime:0.25", "Uranus rise:", "2350"),
)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    env = dict(os.environ, SKY_REAL_PRINT=sys.argv[1])
    bad = []
    for perturb, expect, part in CASES:
        env["SKY_PERTURB"] = perturb
        proc = subprocess.run([sys.executable, CHECK, "--exe", WRAPPER, "--only", part],
                              env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              stdin=subprocess.DEVNULL, text=True)
        if proc.returncode == 77:
            print(proc.stdout)
            return 77
        fail_part = proc.stdout.partition("FAIL:")[2]
        if expect is None:
            ok = proc.returncode == 0
        else:
            ok = proc.returncode == 1 and expect in fail_part
        print("%-40s %-8s %s (exit %d)" % (perturb, part, "as expected" if ok else "WRONG",
                                             proc.returncode))
        if not ok:
            bad.append(perturb)
            print(proc.stdout[-3000:])
    if bad:
        print("the check did not react as it should to: " + ", ".join(bad))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
