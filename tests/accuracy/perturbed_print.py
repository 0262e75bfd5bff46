#!/usr/bin/python3
"""Stand-in for skymerion-print that runs the real tool and then shifts one
value in every observation, the way a wrong sign or coefficient in a formula
would.  Used by self_test.py to show that the accuracy check fails then.

Environment: SKY_REAL_PRINT is the real tool; SKY_PERTURB is
BLOCK[/NAME]:KEY:DELTA, e.g. "sun:sunDeclination:0.004" or
"geo/Saturn:geoDistance:0.1" (DELTA is added to the value)."""

import json
import os
import subprocess
import sys

real = os.environ["SKY_REAL_PRINT"]
where, key, delta = os.environ["SKY_PERTURB"].split(":")
block_name, _, body = where.partition("/")
delta = float(delta)

proc = subprocess.run([real] + sys.argv[1:], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
if proc.returncode != 0:
    sys.exit(proc.returncode)
data = json.loads(proc.stdout)
for obs in data if isinstance(data, list) else [data]:
    for block in obs["blocks"]:
        if block["name"] == block_name and (not body or block["values"].get("name") == body):
            block["values"][key] += delta
json.dump(data, sys.stdout)
