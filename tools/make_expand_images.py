#!/usr/bin/env python3
"""Draws the contents view's expand and collapse images: a framed plus and a framed minus in grey.

Usage: tools/make_expand_images.py [output folder]   (default: Panekit/res)
Writes ExpandStrip16.png, ExpandStrip24.png, ExpandStrip32.png and ExpandStrip48.png (two square images side by
side: plus, minus; resources 9503-9506) and the 9 x 9 print bitmaps ExpandPlus.bmp (9502) and ExpandMinus.bmp
(9500). Only the standard library is used.
"""
import os
import struct
import sys
import zlib

FRAME = (128, 128, 128)
SIGN = (64, 64, 64)
FACE = (255, 255, 255)


def draw(size, plus):
    """Rows of (r, g, b, a) for one image of size x size pixels."""
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    margin = max(1, size // 8)
    lo, hi = margin, size - 1 - margin
    line = max(1, size // 12)
    for y in range(lo, hi + 1):
        for x in range(lo, hi + 1):
            edge = x < lo + line or x > hi - line or y < lo + line or y > hi - line
            px[y][x] = FRAME + (255,) if edge else FACE + (255,)
    mid = size // 2
    arm = (hi - lo) // 2 - line - max(1, size // 10)
    half = max(0, line // 2)
    for d in range(-arm, arm + 1):
        for t in range(-half, line - half):
            px[mid + t][mid + d] = SIGN + (255,)
            if plus:
                px[mid + d][mid + t] = SIGN + (255,)
    return px


def png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def bmp(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    data = b""
    for row in reversed(rows):
        line = b"".join(struct.pack("BBB", b, g, r) if a else struct.pack("BBB", 255, 255, 255) for r, g, b, a in row)
        data += line + b"\x00" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Panekit", "res")
    for size in (16, 24, 32, 48):
        plus, minus = draw(size, True), draw(size, False)
        png(os.path.join(out, "ExpandStrip%d.png" % size), [p + m for p, m in zip(plus, minus)])
    bmp(os.path.join(out, "ExpandPlus.bmp"), draw(9, True))
    bmp(os.path.join(out, "ExpandMinus.bmp"), draw(9, False))


if __name__ == "__main__":
    main()
