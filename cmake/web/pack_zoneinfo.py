#!/usr/bin/env python3
"""Packs the compiled zone files of a zone database folder into one file for the page.

    pack_zoneinfo.py SOURCE_DIR OUTPUT

Only compiled zone files (their first bytes "TZif") are taken, and the database's tables
of principal places, zone1970.tab and zone.tab, which give a zone without a place its
place; posix/ and right/ (the same zones again, and with leap seconds) are left out. A name that is a symbolic link to
another zone file of the folder is kept as a link, not as a second copy, and the page
makes it a link again.

The output is one line of JSON, the index, then the files' bytes one after the other:
    {"files": {"Europe/Berlin": [offset, length], ...}, "links": {"Europe/Busingen": "Europe/Zurich", ...}}
with offsets counted from the first byte after the index's line end.
"""
import json
import os
import sys

LEFT_OUT = {"posix", "right"}
PLACE_TABLES = {"zone1970.tab", "zone.tab"}


def is_zone_file(path):
    with open(path, "rb") as f:
        return f.read(4) == b"TZif"


def main():
    source, output = os.path.realpath(sys.argv[1]), sys.argv[2]
    files, links = {}, {}
    for folder, subfolders, names in os.walk(source):
        relative = os.path.relpath(folder, source)
        if relative == ".":
            subfolders[:] = [d for d in subfolders if d not in LEFT_OUT]
        subfolders.sort()
        for name in sorted(names):
            path = os.path.join(folder, name)
            zone = os.path.normpath(os.path.join(relative, name))
            if not os.path.isfile(path):
                continue
            if relative == "." and name in PLACE_TABLES:
                files[zone] = path
                continue
            if not is_zone_file(path):
                continue
            if os.path.islink(path):
                target = os.path.relpath(os.path.realpath(path), source)
                if not target.startswith("..") and target.split(os.sep)[0] not in LEFT_OUT:
                    links[zone] = target
                    continue
            files[zone] = path
    # A link whose target was itself left out of the files would dangle: keep a copy.
    for zone, target in list(links.items()):
        if target not in files:
            files[zone] = os.path.join(source, target)
            del links[zone]
    body = bytearray()
    index = {}
    for zone in sorted(files):
        with open(files[zone], "rb") as f:
            data = f.read()
        index[zone] = [len(body), len(data)]
        body += data
    head = json.dumps({"files": index, "links": dict(sorted(links.items()))}, separators=(",", ":"))
    with open(output, "wb") as out:
        out.write(head.encode("ascii") + b"\n" + bytes(body))
    tables = sum(1 for zone in files if zone in PLACE_TABLES)
    print(f"{len(files) - tables} zone files, {tables} tables of places ({len(body)} bytes) and {len(links)} links in {output}")


if __name__ == "__main__":
    main()
