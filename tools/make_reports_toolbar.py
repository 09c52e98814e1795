#!/usr/bin/env python3
"""Draws the reports viewer's toolbar strips: refresh, copy report, save report, print preview, report options,
five square images in one row at 16, 24, 32 and 48 pixels.

Each pixel is sampled 4 x 4 times, so edges are smooth without an imaging library. Run from the tree's top:
tools/make_reports_toolbar.py writes Panekit/res/ReportsToolbar<size>.png.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "Panekit", "res")
SIZES = (16, 24, 32, 48)
SUB = 4

INK = (0x3A, 0x4A, 0x5C)
PAPER = (0xFF, 0xFF, 0xFF)
BLUE = (0x2F, 0x7B, 0xD0)
GREEN = (0x2E, 0x9E, 0x5B)
GLASS = (0xCF, 0xE6, 0xFA)


def png(path, width, height, pixels):
    raw = b"".join(b"\0" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def box(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def frame(x, y, x0, y0, x1, y1, w):
    return box(x, y, x0, y0, x1, y1) and not box(x, y, x0 + w, y0 + w, x1 - w, y1 - w)


def seg(x, y, ax, ay, bx, by, w):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= w


def page(x, y, x0, y0, x1, y1, w):
    """A sheet: its outline in ink over a white face, or None outside it."""
    if frame(x, y, x0, y0, x1, y1, w):
        return INK
    if box(x, y, x0, y0, x1, y1):
        return PAPER
    return None


def refresh(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    angle = math.degrees(math.atan2(y - 0.5, x - 0.5)) % 360
    if 0.25 <= r <= 0.38 and not (300 <= angle <= 350):
        return GREEN
    # The arrow head at the open end of the ring.
    ax, ay = 0.5 + 0.315 * math.cos(math.radians(300)), 0.5 + 0.315 * math.sin(math.radians(300))
    if seg(x, y, ax - 0.2, ay - 0.02, ax + 0.06, ay - 0.02, 0.06) or seg(x, y, ax + 0.06, ay - 0.02, ax + 0.06, ay + 0.24, 0.06):
        return GREEN
    return None


def lines(x, y, x0, x1, ys, w):
    return any(seg(x, y, x0, ly, x1, ly, w) for ly in ys)


def copy(x, y):
    front = page(x, y, 0.34, 0.3, 0.92, 0.96, 0.07)
    if front == PAPER and lines(x, y, 0.46, 0.8, (0.5, 0.64, 0.78), 0.03):
        return BLUE
    if front:
        return front
    return page(x, y, 0.08, 0.04, 0.64, 0.7, 0.07)


def save(x, y):
    if frame(x, y, 0.08, 0.08, 0.92, 0.92, 0.08):
        return BLUE
    if box(x, y, 0.26, 0.08, 0.74, 0.4):
        return PAPER if not box(x, y, 0.56, 0.14, 0.66, 0.34) else INK
    if box(x, y, 0.24, 0.56, 0.76, 0.92):
        return INK
    if box(x, y, 0.08, 0.08, 0.92, 0.92):
        return BLUE
    return None


def preview(x, y):
    r = math.hypot(x - 0.6, y - 0.6)
    if r <= 0.2:
        return INK if r >= 0.14 else GLASS
    if seg(x, y, 0.74, 0.74, 0.94, 0.94, 0.07):
        return INK
    sheet = page(x, y, 0.08, 0.04, 0.7, 0.9, 0.07)
    if sheet == PAPER and lines(x, y, 0.2, 0.54, (0.22, 0.36), 0.03):
        return BLUE
    return sheet


def options(x, y):
    for i, row in enumerate((0.22, 0.5, 0.78)):
        if frame(x, y, 0.08, row - 0.12, 0.32, row + 0.12, 0.06):
            return INK
        if i < 2 and (seg(x, y, 0.13, row, 0.19, row + 0.06, 0.04) or seg(x, y, 0.19, row + 0.06, 0.29, row - 0.07, 0.04)):
            return GREEN
        if box(x, y, 0.08, row - 0.12, 0.32, row + 0.12):
            return PAPER
        if seg(x, y, 0.44, row, 0.92, row, 0.045):
            return INK
    return None


ICONS = (refresh, copy, save, preview, options)


def draw(size):
    width = size * len(ICONS)
    pixels = [0] * (width * size * 4)
    for index, icon in enumerate(ICONS):
        for py in range(size):
            for px in range(size):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SUB):
                    for sx in range(SUB):
                        x = (px + (sx + 0.5) / SUB) / size
                        y = (py + (sy + 0.5) / SUB) / size
                        colour = icon(x, y)
                        if colour:
                            acc[0] += colour[0]
                            acc[1] += colour[1]
                            acc[2] += colour[2]
                            acc[3] += 1
                n = SUB * SUB
                at = (py * width + index * size + px) * 4
                if acc[3]:
                    pixels[at:at + 4] = [round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                                         round(255 * acc[3] / n)]
    png(os.path.join(OUT, "ReportsToolbar%d.png" % size), width, size, pixels)


if __name__ == "__main__":
    for s in SIZES:
        draw(s)
