#!/usr/bin/env python3
"""Writes the PDF preview tests' PDF: four US Letter pages of Helvetica text at known places."""
import sys

PAGES = [
    "BT /F1 20 Tf 72 700 Td (Apple pie and Apple tart) Tj ET BT /F1 12 Tf 72 500 Td (Banana bread) Tj ET",
    "BT /F1 12 Tf 100 400 Td (Cherry Apple) Tj ET",
    "BT /F1 16 Tf 72 300 Td (Zebra crossing) Tj ET",
    "BT /F1 14 Tf 300 100 Td (Apple) Tj ET",
]


def main(path):
    n = len(PAGES)
    kids = " ".join("%d 0 R" % (4 + i) for i in range(n))
    objects = [
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [%s] /Count %d >>" % (kids, n),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    ]
    for i in range(n):
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                       "/Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>" % (4 + n + i))
    for content in PAGES:
        objects.append("<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content))
    pdf = b"%PDF-1.7\n"
    offsets = []
    for i, body in enumerate(objects):
        offsets.append(len(pdf))
        pdf += ("%d 0 obj\n%s\nendobj\n" % (i + 1, body)).encode("latin-1")
    xref = len(pdf)
    pdf += ("xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)).encode()
    for off in offsets:
        pdf += ("%010d 00000 n \n" % off).encode()
    pdf += ("trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)).encode()
    with open(path, "wb") as f:
        f.write(pdf)


if __name__ == "__main__":
    main(sys.argv[1])
