#!/usr/bin/env python3
"""Draws the preview size toolbar's images: tiles of four, three, two and one per row for the thumbnail sizes
(64, 160, 256 and 512 pixels) and a framed landscape for the single preview.

Usage: tools/make_preview_size_images.py [output folder]   (default: Panekit/res)
Writes PreviewSizes16.png, PreviewSizes24.png, PreviewSizes32.png and PreviewSizes48.png (five square images
side by side in size-index order; resources 3560-3563). Only the standard library is used.
"""
import os
import struct
import sys
import zlib

TILE = (70, 130, 180)
FRAME = (90, 90, 90)
SKY = (170, 210, 240)
HILL = (60, 140, 70)
SUN = (240, 190, 40)
CLEAR = (0, 0, 0, 0)


def tiles(size, n):
    px = [[CLEAR] * size for _ in range(size)]
    margin = max(1, size // 16)
    gap = max(1, size // 16) if n > 1 else 0
    room = size - 2 * margin
    cell = (room - gap * (n - 1)) / n
    for i in range(n):
        for j in range(n):
            x0 = margin + int(round(i * (cell + gap)))
            y0 = margin + int(round(j * (cell + gap)))
            x1 = margin + int(round(i * (cell + gap) + cell))
            y1 = margin + int(round(j * (cell + gap) + cell))
            for y in range(y0, y1):
                for x in range(x0, x1):
                    px[y][x] = TILE + (255,)
    return px


def landscape(size):
    px = [[CLEAR] * size for _ in range(size)]
    margin = max(1, size // 16)
    line = max(1, size // 16)
    lo, hi = margin, size - 1 - margin
    top, bottom = lo + size // 8, hi - size // 8
    for y in range(top, bottom + 1):
        for x in range(lo, hi + 1):
            edge = x < lo + line or x > hi - line or y < top + line or y > bottom - line
            px[y][x] = FRAME + (255,) if edge else SKY + (255,)
    inner_lo, inner_hi = lo + line, hi - line
    in_top, in_bottom = top + line, bottom - line
    # A hill rising to the right and a sun at the top left.
    for x in range(inner_lo, inner_hi + 1):
        t = (x - inner_lo) / max(1, inner_hi - inner_lo)
        crest = in_bottom - int((in_bottom - in_top) * (0.25 + 0.45 * t))
        for y in range(crest, in_bottom + 1):
            px[y][x] = HILL + (255,)
    r = max(1, size // 10)
    cx, cy = inner_lo + r + max(1, size // 16), in_top + r + max(0, size // 24)
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r and inner_lo <= x <= inner_hi and in_top <= y <= in_bottom:
                px[y][x] = SUN + (255,)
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


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Panekit", "res")
    for size in (16, 24, 32, 48):
        images = [tiles(size, n) for n in (4, 3, 2, 1)] + [landscape(size)]
        rows = [sum((img[y] for img in images), []) for y in range(size)]
        png(os.path.join(out, "PreviewSizes%d.png" % size), rows)


if __name__ == "__main__":
    main()
