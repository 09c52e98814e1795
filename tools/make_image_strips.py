#!/usr/bin/env python3
"""Draws the library's application image strips: one row of 36 square icons at 16, 24, 32 and 48 pixels.

Usage: tools/make_image_strips.py [output folder]   (default: Panekit/res)
Writes AppImages16.png, AppImages24.png, AppImages32.png and AppImages48.png (resources 3550-3553).
Only the standard library is used; icons are vector shapes in a unit square, rendered with 4x4 supersampling.
"""
import math
import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48)
COUNT = 36
SS = 4  # samples per pixel and axis

# Colours (r, g, b).
INK = (32, 32, 32)
WHITE = (255, 255, 255)
GREEN = (34, 150, 48)
BLUE = (30, 100, 210)
RED = (210, 36, 36)
YELLOW = (245, 196, 40)
FOLDER = (236, 184, 72)
FOLDER_DARK = (176, 124, 28)
GREY = (110, 118, 130)
PAGE_EDGE = (96, 104, 116)
TAN = (214, 170, 110)


# ---- shapes: each has a bounding box and a coverage test of one sample point --------------------------------
class Shape:
    def __init__(self, colour, box, inside):
        self.colour = colour
        self.box = box
        self.inside = inside


def rect(x0, y0, x1, y1, colour):
    return Shape(colour, (x0, y0, x1, y1), lambda x, y: x0 <= x <= x1 and y0 <= y <= y1)


def circle(cx, cy, r, colour):
    return Shape(colour, (cx - r, cy - r, cx + r, cy + r), lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r)


def ellipse(cx, cy, rx, ry, colour):
    return Shape(colour, (cx - rx, cy - ry, cx + rx, cy + ry),
                 lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0)


def ring(cx, cy, r, w, colour, start=0.0, end=360.0):
    """A ring of width w around radius r; with start/end (degrees, clockwise from east) only that arc."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > w / 2:
            return False
        if end - start >= 360:
            return True
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        s, e = start % 360, end % 360
        return s <= a <= e if s <= e else (a >= s or a <= e)
    o = r + w / 2
    return Shape(colour, (cx - o, cy - o, cx + o, cy + o), inside)


def polygon(points, colour):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def inside(x, y):
        c = False
        n = len(points)
        for i in range(n):
            x1, y1 = points[i]
            x2, y2 = points[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
                c = not c
        return c
    return Shape(colour, (min(xs), min(ys), max(xs), max(ys)), inside)


def line(x0, y0, x1, y1, w, colour):
    """A stroke with round caps."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9
    h = w / 2

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= h * h
    return Shape(colour, (min(x0, x1) - h, min(y0, y1) - h, max(x0, x1) + h, max(y0, y1) + h), inside)


def polyline(points, w, colour):
    return [line(a[0], a[1], b[0], b[1], w, colour) for a, b in zip(points, points[1:])]


def outlined_rect(x0, y0, x1, y1, fill, edge, w=0.07):
    return [rect(x0, y0, x1, y1, edge), rect(x0 + w, y0 + w, x1 - w, y1 - w, fill)]


# ---- building blocks ------------------------------------------------------------------------------------------
def shift(shapes, dx, dy, scale=1.0):
    """The shapes moved and scaled about the origin (a new list of wrapping shapes)."""
    out = []
    for s in shapes:
        b = s.box
        out.append(Shape(s.colour, (b[0] * scale + dx, b[1] * scale + dy, b[2] * scale + dx, b[3] * scale + dy),
                         (lambda f: lambda x, y: f((x - dx) / scale, (y - dy) / scale))(s.inside)))
    return out


def tick(colour=GREEN):
    return polyline([(0.12, 0.52), (0.40, 0.80), (0.88, 0.22)], 0.17, colour)


def plus(colour=GREEN):
    return [rect(0.40, 0.12, 0.60, 0.88, colour), rect(0.12, 0.40, 0.88, 0.60, colour)]


def cross(colour=RED, w=0.18):
    return [line(0.18, 0.18, 0.82, 0.82, w, colour), line(0.82, 0.18, 0.18, 0.82, w, colour)]


def minus(colour=GREEN):
    return [rect(0.12, 0.40, 0.88, 0.60, colour)]


def badge(shapes):
    """A small emblem in the lower right corner, on a white halo."""
    return [circle(0.74, 0.74, 0.27, WHITE)] + shift(shapes, 0.50, 0.50, 0.48)


def letters_aa():
    a_big = polyline([(0.06, 0.86), (0.28, 0.14), (0.50, 0.86)], 0.12, INK) + [line(0.16, 0.60, 0.40, 0.60, 0.10, INK)]
    a_small = [ring(0.73, 0.68, 0.15, 0.10, INK), line(0.89, 0.48, 0.89, 0.86, 0.10, INK)]
    return a_big + a_small


def folder(open_=True):
    back = [polygon([(0.06, 0.22), (0.36, 0.22), (0.44, 0.32), (0.90, 0.32), (0.90, 0.84), (0.06, 0.84)], FOLDER_DARK)]
    if open_:
        front = [polygon([(0.18, 0.44), (0.98, 0.44), (0.86, 0.84), (0.06, 0.84)], FOLDER)]
    else:
        front = [rect(0.06, 0.40, 0.90, 0.84, FOLDER)]
    return back + front


def funnel(colour=BLUE):
    return [polygon([(0.06, 0.12), (0.94, 0.12), (0.60, 0.52), (0.60, 0.88), (0.40, 0.78), (0.40, 0.52)], colour)]


def page(lines=False):
    shapes = outlined_rect(0.16, 0.06, 0.84, 0.94, WHITE, PAGE_EDGE)
    if lines:
        shapes += [rect(0.28, y, 0.72, y + 0.07, GREY) for y in (0.24, 0.40, 0.56, 0.72)]
    return shapes


def pencil():
    return [line(0.30, 0.86, 0.84, 0.32, 0.20, (230, 150, 40)), line(0.78, 0.38, 0.88, 0.28, 0.20, (220, 90, 90)),
            polygon([(0.16, 0.98), (0.22, 0.78), (0.36, 0.92)], INK)]


def calendar():
    return (outlined_rect(0.08, 0.14, 0.92, 0.92, WHITE, PAGE_EDGE) + [rect(0.08, 0.14, 0.92, 0.34, RED)] +
            [rect(x, y, x + 0.12, y + 0.10, GREY) for y in (0.46, 0.66) for x in (0.20, 0.44, 0.68)] +
            [rect(0.24, 0.06, 0.32, 0.22, INK), rect(0.68, 0.06, 0.76, 0.22, INK)])


def magnifier():
    return [ring(0.40, 0.40, 0.26, 0.12, INK), circle(0.40, 0.40, 0.20, (200, 225, 250)),
            line(0.60, 0.60, 0.90, 0.90, 0.16, INK)]


def trays():
    shapes = []
    for y in (0.58, 0.38, 0.18):
        shapes += outlined_rect(0.08, y, 0.80, y + 0.24, (200, 215, 235), BLUE, 0.06)
    return shapes


def arrow_arc(colour=GREEN, start=200.0, end=470.0, cx=0.5, cy=0.5, r=0.32, w=0.13):
    """A turning arrow: an arc and a head at its end (clockwise)."""
    a = math.radians(end)
    hx, hy = cx + r * math.cos(a), cy + r * math.sin(a)
    tx, ty = -math.sin(a), math.cos(a)          # direction of travel
    nx, ny = math.cos(a), math.sin(a)           # outward normal
    head = polygon([(hx + tx * 0.20, hy + ty * 0.20), (hx + nx * 0.17, hy + ny * 0.17), (hx - nx * 0.17, hy - ny * 0.17)],
                   colour)
    return [ring(cx, cy, r, w, colour, start, end), head]


def blue_arrow_right(colour=BLUE):
    return [rect(0.10, 0.40, 0.60, 0.60, colour), polygon([(0.55, 0.18), (0.95, 0.50), (0.55, 0.82)], colour)]


# ---- the 36 images, by index -------------------------------------------------------------------------------------
def icon(index):
    if index == 0:
        return []
    if index == 1:
        return letters_aa()
    if index == 2:
        return shift(letters_aa(), 0.0, 0.0, 0.78) + badge(tick())
    if index == 3:
        return ([circle(0.5, 0.5, 0.46, BLUE), ring(0.5, 0.38, 0.16, 0.12, WHITE, 180, 400),
                 line(0.5, 0.54, 0.5, 0.62, 0.12, WHITE), circle(0.5, 0.78, 0.07, WHITE)])
    if index == 4:
        return folder(True)
    if index == 5:
        return shift(folder(False), 0.0, 0.0, 0.72) + shift(folder(False), 0.30, 0.30, 0.70)
    if index == 6:
        return folder(True) + badge(arrow_arc())
    if index == 7:
        return folder(True) + badge(blue_arrow_right())
    if index == 8:
        return funnel()
    if index == 9:
        return funnel() + badge(tick())
    if index == 10:
        return funnel() + badge(plus())
    if index == 11:
        return ([ellipse(0.46, 0.54, 0.42, 0.34, TAN), circle(0.28, 0.44, 0.07, RED), circle(0.44, 0.34, 0.07, BLUE),
                 circle(0.62, 0.40, 0.07, GREEN), circle(0.32, 0.66, 0.07, YELLOW),
                 line(0.56, 0.84, 0.94, 0.12, 0.09, (120, 80, 40)), circle(0.56, 0.84, 0.08, INK)])
    if index == 12:
        return calendar()
    if index == 13:
        return ([polygon([(0.08, 0.08), (0.80, 0.08), (0.92, 0.20), (0.92, 0.92), (0.08, 0.92)], BLUE),
                 rect(0.24, 0.08, 0.70, 0.36, (210, 215, 225)), rect(0.54, 0.12, 0.64, 0.32, BLUE),
                 rect(0.20, 0.52, 0.80, 0.92, WHITE)] + [rect(0.28, y, 0.72, y + 0.05, GREY) for y in (0.62, 0.74)])
    if index == 14:
        return shift(page(), -0.10, -0.02, 0.86) + shift(page(True), 0.24, 0.12, 0.86)
    if index == 15:
        return cross(RED, 0.20)
    if index == 16:
        return ([ellipse(0.34, 0.76, 0.18, 0.13, GREEN), line(0.50, 0.74, 0.50, 0.10, 0.09, GREEN),
                 polygon([(0.50, 0.08), (0.84, 0.26), (0.84, 0.42), (0.50, 0.26)], GREEN)])
    if index == 17:
        return [circle(0.5, 0.5, 0.46, RED)] + shift(cross(WHITE, 0.16), 0.18, 0.18, 0.64)
    if index == 18:
        return ([polygon([(0.50, 0.04), (0.98, 0.92), (0.02, 0.92)], (150, 110, 0)),
                 polygon([(0.50, 0.14), (0.89, 0.86), (0.11, 0.86)], YELLOW),
                 line(0.50, 0.36, 0.50, 0.62, 0.12, INK), circle(0.50, 0.75, 0.06, INK)])
    if index == 19:
        return ([circle(0.5, 0.5, 0.46, BLUE), circle(0.5, 0.28, 0.08, WHITE), rect(0.42, 0.42, 0.58, 0.80, WHITE)])
    if index == 20:
        return magnifier()
    if index == 21:
        return page(True) + badge(plus())
    if index == 22:
        return page(True) + badge(cross())
    if index == 23:
        return page(True) + shift(pencil(), 0.30, 0.30, 0.70)
    if index == 24:
        return shift(cross(RED, 0.22), 0.22, 0.22, 0.56)
    if index == 25:
        return arrow_arc(GREEN, 140, 410, w=0.15)
    if index == 26:
        return page(False) + shift(pencil(), 0.30, 0.30, 0.70)
    if index == 27:
        return arrow_arc(GREEN, 200, 330, w=0.13) + arrow_arc(GREEN, 20, 150, w=0.13)
    if index == 28:
        return tick()
    if index == 29:
        return trays() + badge(plus())
    if index == 30:
        return trays() + shift(pencil(), 0.30, 0.30, 0.70)
    if index == 31:
        return trays() + badge(cross())
    if index == 32:
        return calendar() + badge(cross())
    if index == 33:
        return calendar() + badge(plus())
    if index == 34:
        return magnifier() + [rect(0.28, 0.36, 0.52, 0.44, INK), rect(0.36, 0.28, 0.44, 0.52, INK)]
    if index == 35:
        return magnifier() + [rect(0.28, 0.36, 0.52, 0.44, INK)]
    raise ValueError(index)


# ---- rendering ------------------------------------------------------------------------------------------------------
def render(shapes, size):
    """RGBA rows of one icon: shapes painted in order with source-over, each sample fully in or out."""
    n = size * SS
    samples = [[None] * n for _ in range(n)]
    for s in shapes:
        x0 = max(0, int(s.box[0] * n) - 1)
        y0 = max(0, int(s.box[1] * n) - 1)
        x1 = min(n, int(s.box[2] * n) + 2)
        y1 = min(n, int(s.box[3] * n) + 2)
        for sy in range(y0, y1):
            fy = (sy + 0.5) / n
            row = samples[sy]
            for sx in range(x0, x1):
                if s.inside((sx + 0.5) / n, fy):
                    row[sx] = s.colour
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(py * SS, py * SS + SS):
                for sx in range(px * SS, px * SS + SS):
                    c = samples[sy][sx]
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            if a:
                row.append((r // a, g // a, b // a, a * 255 // (SS * SS)))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def main():
    folder_out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Panekit", "res")
    os.makedirs(folder_out, exist_ok=True)
    for size in SIZES:
        icons = [render(icon(i), size) for i in range(COUNT)]
        rows = [[px for i in range(COUNT) for px in icons[i][y]] for y in range(size)]
        path = os.path.join(folder_out, "AppImages%d.png" % size)
        write_png(path, size * COUNT, size, rows)
        print(path)


if __name__ == "__main__":
    main()
