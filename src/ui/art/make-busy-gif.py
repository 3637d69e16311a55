#!/usr/bin/env python3
"""Draws the busy indicator: twelve dots on a circle, the bright one going round.

Writes an animated GIF89a (transparent background, endless loop) to the path given.
Run again only to change the picture; the result is committed as busy.gif.
"""
import math
import struct
import sys

SIZE = 32
FRAMES = 12
# Index 0 is transparent; 1..12 fade from the house blue (0,64,128) to a pale blue.
PALETTE = [(255, 255, 255)]
for i in range(12):
    t = i / 11
    PALETTE.append((int(0 + t * 200), int(64 + t * 160), int(128 + t * 110)))
PALETTE += [(0, 0, 0)] * (256 - len(PALETTE))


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


def lzw(pixels):
    # 8-bit codes written as 9-bit symbols with a clear code every 254 pixels, so the
    # code table never grows: plain, valid GIF data.
    clear, end = 256, 257
    codes = []
    for i, p in enumerate(pixels):
        if i % 254 == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(end)
    out, acc, bits = bytearray(), 0, 0
    for c in codes:
        acc |= c << bits
        bits += 9
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    blocks = bytearray([8])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return blocks + b"\x00"


def main(path):
    gif = bytearray(b"GIF89a")
    gif += struct.pack("<HHBBB", SIZE, SIZE, 0xF7, 0, 0)
    for rgb in PALETTE:
        gif += bytes(rgb)
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for step in range(FRAMES):
        # 80 ms per frame, dispose to background, index 0 transparent.
        gif += b"\x21\xF9\x04\x09" + struct.pack("<H", 8) + b"\x00\x00"
        gif += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        gif += lzw(frame_pixels(step))
    gif += b"\x3B"
    with open(path, "wb") as f:
        f.write(gif)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "busy.gif")
