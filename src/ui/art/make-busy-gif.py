#!/usr/bin/env python3
"""Draws the busy indicator: twelve dots on a circle, the bright one going round.

Writes an animated GIF89a (transparent background, endless loop) to the path given.
Run again only to change the picture; the result is committed as busy.gif.
"""
import math
import sys

import gif89a

SIZE = 32
FRAMES = 12
# Index 0 is transparent; 1..12 fade from the house blue (0,64,128) to a pale blue.
PALETTE = [(255, 255, 255)]
for i in range(12):
    t = i / 11
    PALETTE.append((int(0 + t * 200), int(64 + t * 160), int(128 + t * 110)))


def frame_pixels(step):
    px = [0] * (SIZE * SIZE)
    for dot in range(12):
        angle = 2 * math.pi * dot / 12
        cx = SIZE / 2 + 11 * math.cos(angle)
        cy = SIZE / 2 + 11 * math.sin(angle)
        shade = 1 + (dot - step) % 12  # 1 = brightest dot, the one leading
        r = 3.2 if shade == 1 else 2.6
        for y in range(SIZE):
            for x in range(SIZE):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    px[y * SIZE + x] = shade
    return px


def main(path):
    gif89a.write(path, SIZE, SIZE, PALETTE, [frame_pixels(s) for s in range(FRAMES)], 8)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "busy.gif")
