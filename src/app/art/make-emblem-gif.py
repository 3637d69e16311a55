#!/usr/bin/env python3
"""Draws the header emblem: a blue gear turning slowly around a white "T".

Writes an animated GIF89a to the path given (default emblem.gif). Run again only to change
the picture; the result is committed.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "ui", "art"))
import gif89a  # noqa: E402

SIZE = 80
FRAMES = 15
TEETH = 12
SUB = 3  # supersampling per axis for smooth edges
BLUE = (0, 64, 128)
WHITE = (255, 255, 255)
# 0 transparent; 1..SUB*SUB+1 coverage of blue over white; white for the letter.
LEVELS = SUB * SUB
PALETTE = [(255, 255, 255)]
for i in range(1, LEVELS + 1):
    t = i / LEVELS
    PALETTE.append(tuple(int(w + (b - w) * t) for b, w in zip(BLUE, WHITE)))


def in_gear(x, y, turn):
    dx, dy = x - SIZE / 2, y - SIZE / 2
    r = math.hypot(dx, dy)
    if r < 20:  # hub: the letter sits on it
        return not in_letter(x, y)
    if r < 27:  # the ring between hub and body is open
        return False
    a = (math.atan2(dy, dx) - turn) % (2 * math.pi / TEETH)
    tooth = a < math.pi / TEETH
    return r < 33 or (tooth and r < 39)


def in_letter(x, y):
    # A sans-serif "T" centred on the hub.
    c = SIZE / 2
    bar = c - 11 <= x <= c + 11 and c - 12 <= y <= c - 6
    stem = c - 3.5 <= x <= c + 3.5 and c - 12 <= y <= c + 13
    return bar or stem


def frame(step):
    turn = step * (2 * math.pi / TEETH) / FRAMES
    px = []
    for y in range(SIZE):
        for x in range(SIZE):
            hits = sum(in_gear(x + (i + 0.5) / SUB, y + (j + 0.5) / SUB, turn)
                       for i in range(SUB) for j in range(SUB))
            px.append(hits)  # 0 stays transparent
    return px


if __name__ == "__main__":
    gif89a.write(sys.argv[1] if len(sys.argv) > 1 else "emblem.gif", SIZE, SIZE, PALETTE,
                 [frame(s) for s in range(FRAMES)], 6)
