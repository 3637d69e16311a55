"""A tiny GIF89a writer for the art scripts: palette pictures, endless loop, index 0
transparent. Only for pictures we draw ourselves."""
import struct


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



def write(path, width, height, palette, frames, delay_cs):
    """frames: lists of palette indexes, width * height each; palette: up to 256 RGB."""
    palette = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    gif = bytearray(b"GIF89a")
    gif += struct.pack("<HHBBB", width, height, 0xF7, 0, 0)
    for rgb in palette:
        gif += bytes(rgb)
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for pixels in frames:
        # dispose to background, index 0 transparent
        gif += b"\x21\xF9\x04\x09" + struct.pack("<H", delay_cs) + b"\x00\x00"
        gif += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        gif += lzw(pixels)
    gif += b"\x3B"
    with open(path, "wb") as f:
        f.write(gif)
