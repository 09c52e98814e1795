#!/usr/bin/env python3
"""Draws the summary page's report icons (Error, Warning, info) at 16, 24, 32 and 48 pixels.

Each pixel is sampled 4 x 4 times, so edges are smooth without an imaging library. Run from the tree's top:
tools/make_report_icons.py writes Panekit/res/ReportIcons/<Name>_<size>.png.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "Panekit", "res", "ReportIcons")
SIZES = (16, 24, 32, 48)
SUB = 4


def png(path, size, pixels):
    raw = b"".join(b"\0" + bytes(pixels[y * size * 4:(y + 1) * size * 4]) for y in range(size))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def in_triangle(x, y):
    # Upright triangle in the unit square with a little margin.
    ax, ay, bx, by, cx, cy = 0.5, 0.06, 0.96, 0.92, 0.04, 0.92

    def side(x1, y1, x2, y2):
        return (x - x2) * (y1 - y2) - (x1 - x2) * (y - y2)

    d1, d2, d3 = side(ax, ay, bx, by), side(bx, by, cx, cy), side(cx, cy, ax, ay)
    return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))


def shade(kind, x, y):
    """The colour (r, g, b, a) at a point of the unit square."""
    r = math.hypot(x - 0.5, y - 0.5)
    if kind == "Error":
        if r > 0.47:
            return None
        if seg_dist(x, y, 0.32, 0.32, 0.68, 0.68) < 0.075 or seg_dist(x, y, 0.68, 0.32, 0.32, 0.68) < 0.075:
            return (255, 255, 255)
        return (0xD1, 0x34, 0x38) if r < 0.43 else (0xA4, 0x26, 0x2C)
    if kind == "Warning":
        if not in_triangle(x, y):
            return None
        if seg_dist(x, y, 0.5, 0.36, 0.5, 0.64) < 0.06 or math.hypot(x - 0.5, y - 0.79) < 0.065:
            return (0x20, 0x20, 0x20)
        return (0xF2, 0xC8, 0x11)
    if r > 0.47:
        return None
    if seg_dist(x, y, 0.5, 0.46, 0.5, 0.76) < 0.065 or math.hypot(x - 0.5, y - 0.3) < 0.07:
        return (255, 255, 255)
    return (0x1E, 0x6F, 0xD9) if r < 0.43 else (0x16, 0x55, 0xA8)


def draw(kind, size):
    pixels = []
    for py in range(size):
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            hits = 0
            for sy in range(SUB):
                for sx in range(SUB):
                    c = shade(kind, (px + (sx + 0.5) / SUB) / size, (py + (sy + 0.5) / SUB) / size)
                    if c:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hits:
                pixels += [int(acc[i] / hits + 0.5) for i in range(3)] + [int(255 * hits / (SUB * SUB) + 0.5)]
            else:
                pixels += [0, 0, 0, 0]
    return pixels


def main():
    os.makedirs(OUT, exist_ok=True)
    for kind in ("Error", "Warning", "info"):
        for size in SIZES:
            png(os.path.join(OUT, "%s_%d.png" % (kind, size)), size, draw(kind, size))


if __name__ == "__main__":
    main()
