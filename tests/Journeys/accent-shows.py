#!/usr/bin/env python3
# Whether a picture shows a remote host's accent colour: reads a binary PPM (8 bits a channel) on
# standard input and exits 0 when some pixel has the host's light-theme accent, or one of the
# darker steps the application takes towards black until it reads on the chrome, within one step
# of rounding per channel.
#   accent-shows.py HOST
import colorsys, sys

from ppm import read_ppm

host = sys.argv[1].lower().encode()
digest = 0xcbf29ce484222325
for byte in host:
    digest = ((digest ^ byte) * 0x100000001b3) % 2**64
hue = (digest % 2600) / 10 + 80
base = [round(channel * 255) for channel in colorsys.hls_to_rgb(hue % 360 / 360, 0.40, 0.78)]
candidates = {tuple(round(channel * (1 - step * 0.05)) for channel in base) for step in range(0, 11)}

_, pixels = read_ppm(sys.stdin.buffer.read())
seen = {pixels[index:index + 3] for index in range(0, len(pixels) - 2, 3)}
for colour in seen:
    if any(all(abs(colour[i] - wanted[i]) <= 1 for i in range(3)) for wanted in candidates):
        sys.exit(0)
sys.exit(1)
