#!/usr/bin/env python3
# Where a picture shows the colours given: reads a binary PPM (8 bits a channel) on standard input
# and prints the middle of each horizontal band of rows holding one of the colours, one "x y" line
# each, top to bottom, moved by the offset given. Exits 1 when no pixel has one of the colours.
#   colour-spots.py X_OFFSET Y_OFFSET RRGGBB...
import sys

from ppm import read_ppm

width, pixels = read_ppm(sys.stdin.buffer.read())
hits = []
for colour in sys.argv[3:]:
    wanted = bytes.fromhex(colour)
    found = pixels.find(wanted)
    while found >= 0:
        if found % 3 == 0:
            hits.append((found // 3 % width, found // 3 // width))
        found = pixels.find(wanted, found + 1)
if not hits:
    sys.exit(1)
bands = []
for x, y in sorted(hits, key=lambda hit: hit[1]):
    if bands and y - bands[-1][-1][1] <= 2:
        bands[-1].append((x, y))
    else:
        bands.append([(x, y)])
for band in bands:
    print(int(sys.argv[1]) + sum(x for x, _ in band) // len(band), int(sys.argv[2]) + sum(y for _, y in band) // len(band))
