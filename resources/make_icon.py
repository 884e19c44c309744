#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the program's icon, a handheld radio, as memtrel.png and memtrel.svg.

Uses only the standard library: shapes are rasterised with 4x4 supersampling
and written as an RGBA PNG with zlib. Run it from this folder to regenerate
the icon after changing a shape. `make_icon.py SIZE OUT.png` draws only the
PNG, SIZE pixels square, into OUT.png (the package's icon sizes in
packaging/icons/ are drawn so).
"""

import struct
import sys
import zlib

SIZE = 128
SAMPLES = 4

# Shapes in drawing order, in a 128-unit square:
# ("rect", x, y, w, h, corner radius, colour) and ("circle", cx, cy, r, colour).
SHAPES = [
    # antenna and its tip
    ("rect", 36, 6, 9, 34, 4, "#2b2b2b"),
    ("circle", 40.5, 9, 6, "#d33c2a"),
    # knob beside the antenna
    ("rect", 70, 14, 14, 16, 3, "#3c3c3c"),
    # body
    ("rect", 28, 28, 72, 96, 12, "#30353b"),
    ("rect", 32, 32, 64, 88, 9, "#454c54"),
    # display
    ("rect", 38, 40, 52, 24, 4, "#1c2a1c"),
    ("rect", 41, 43, 46, 18, 2, "#9fd27a"),
    # digits on the display
    ("rect", 45, 47, 5, 10, 1, "#233a1e"),
    ("rect", 53, 47, 5, 10, 1, "#233a1e"),
    ("rect", 61, 47, 5, 10, 1, "#233a1e"),
    ("rect", 71, 47, 5, 10, 1, "#233a1e"),
    ("rect", 79, 47, 5, 10, 1, "#233a1e"),
    ("rect", 67.5, 55, 2, 2, 1, "#233a1e"),
]
# keypad: four rows of three keys
for row in range(4):
    for col in range(3):
        SHAPES.append(("rect", 40 + col * 17, 72 + row * 11, 14, 8, 3,
                       "#d9dde1"))


def parse_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def inside(shape, x, y):
    if shape[0] == "circle":
        _, cx, cy, r, _ = shape
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    _, rx, ry, w, h, radius, _ = shape
    if not (rx <= x <= rx + w and ry <= y <= ry + h):
        return False
    # distance to the nearest corner centre decides the rounded corners
    cx = min(max(x, rx + radius), rx + w - radius)
    cy = min(max(y, ry + radius), ry + h - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def render(size):
    scale = 128.0 / size
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) * scale
                    y = (py + (sy + 0.5) / SAMPLES) * scale
                    colour = None
                    for shape in SHAPES:
                        if inside(shape, x, y):
                            colour = shape[-1]
                    if colour:
                        r, g, b = parse_colour(colour)
                        acc[0] += r
                        acc[1] += g
                        acc[2] += b
                        acc[3] += 1
            n = SAMPLES * SAMPLES
            if acc[3]:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]),
                            round(acc[2] / acc[3]), round(255 * acc[3] / n)))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def write_png(path, pixels):
    height = len(pixels)
    width = len(pixels[0])
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return (struct.pack(">I", len(data)) + body +
                struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def write_svg(path):
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" '
             'viewBox="0 0 128 128">']
    for shape in SHAPES:
        if shape[0] == "circle":
            _, cx, cy, r, colour = shape
            lines.append(f'  <circle cx="{cx}" cy="{cy}" r="{r}" '
                         f'fill="{colour}"/>')
        else:
            _, x, y, w, h, radius, colour = shape
            lines.append(f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" '
                         f'rx="{radius}" fill="{colour}"/>')
    lines.append("</svg>")
    with open(path, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


def main():
    size = int(sys.argv[1]) if len(sys.argv) > 1 else SIZE
    if len(sys.argv) > 2:
        write_png(sys.argv[2], render(size))
        return
    write_png("memtrel.png", render(size))
    write_svg("memtrel.svg")


if __name__ == "__main__":
    main()
