#!/usr/bin/env python3
"""The page's PNG icons, drawn as icon.svg draws them (a crescent Moon and two stars in a
double-lined frame on the form's blue), at the sizes a home screen asks for, and a
maskable one: a home screen may cut an icon to any shape that holds the circle of 80 %
of its width, so there the whole drawing, frame included, lies inside that circle.

    make_icons.py OUT_DIR    writes icon-192.png, icon-512.png and icon-maskable-512.png
"""
import os
import struct
import sys
import zlib

BLUE = (0x00, 0x00, 0xAA)
YELLOW = (0xFF, 0xFF, 0x55)
WHITE = (0xFF, 0xFF, 0xFF)
CYAN = (0x55, 0xFF, 0xFF)


def colour_at(x, y):
    """The colour at a point of the 64-unit drawing."""
    def in_ring(lo, hi):
        return lo <= x < hi and lo <= y < hi and not (lo + 2 <= x < hi - 2 and lo + 2 <= y < hi - 2)
    if in_ring(4, 60) or in_ring(8, 56):
        return YELLOW
    if 41 <= x < 45 and 39 <= y < 43:
        return YELLOW
    if 44 <= x < 47 and 16 <= y < 19:
        return CYAN
    if (x - 30) ** 2 + (y - 33) ** 2 <= 14 ** 2 and (x - 36) ** 2 + (y - 29) ** 2 > 12 ** 2:
        return WHITE
    return BLUE


# The drawing's frame spans 56 of its 64 units; in the maskable icon it fills the square
# inside the safe circle (80 % of the width across, so a square of 80 % / sqrt 2), less a
# unit's margin.
MASKABLE_SCALE = (0.8 / 2 ** 0.5 * 64 - 1) / 56


def png(size, maskable=False):
    scale = MASKABLE_SCALE if maskable else 1.0
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            x = 32 + ((px + 0.5) * 64 / size - 32) / scale
            y = 32 + ((py + 0.5) * 64 / size - 32) / scale
            row += bytes(colour_at(x, y))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) +
            chunk(b"IEND", b""))


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    for size in (192, 512):
        with open(os.path.join(argv[1], "icon-%d.png" % size), "wb") as f:
            f.write(png(size))
    with open(os.path.join(argv[1], "icon-maskable-512.png"), "wb") as f:
        f.write(png(512, maskable=True))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
