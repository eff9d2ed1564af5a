#!/usr/bin/env python3
"""Draws the engine's logo for the front ends' engine lists (xboard and
pychess look for share/games/plugins/logos/<engine>.png): a 100 x 50 RGB
image, a crown on a small chequered board beside the name in a pixel font.

Usage: draw_logo.py [OUTPUT]   (default dist/quorvane.png)
Only Python's standard library is used (zlib and struct write the PNG);
the output is the same on every run, so the committed file can be checked.
"""
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 100, 50
SAMPLES = 4  # supersampling per axis for the smooth edges of the crown

BACKGROUND = (24, 34, 52)
LIGHT_SQUARE = (74, 92, 120)
DARK_SQUARE = (44, 58, 82)
CROWN = (236, 190, 72)
CROWN_EDGE = (150, 104, 30)
TEXT = (232, 236, 242)

# 5 x 7 letters, one string per row, "#" = ink.
FONT = {
    "Q": [" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"],
    "U": ["#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "V": ["#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "],
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    "E": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
}


def inside_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)


def crown_cover(x, y, grow):
    """True when the point (in pixels) lies in the crown, grown by grow pixels
    (the grown shape drawn first gives the crown its darker edge)."""
    left, right, base_top, base_bottom = 9 - grow, 37 + grow, 30 - grow, 38 + grow
    if left <= x <= right and base_top <= y <= base_bottom:
        return True
    # Five points rising from the band, the middle one highest.
    tips = [(9, 15), (16, 19), (23, 11), (30, 19), (37, 15)]
    for i, (tx, ty) in enumerate(tips):
        half = 5.5 if i in (0, 4) else 6.5
        a = (max(left, tx - half - grow), 31)
        b = (min(right, tx + half + grow), 31)
        if inside_triangle(x, y, a, b, (tx, ty - grow * 1.6)):
            return True
        # A ball on each point.
        if (x - tx) ** 2 + (y - (ty - 2)) ** 2 <= (2.2 + grow) ** 2:
            return True
    return False


def board_colour(px, py):
    """The chequered board under the crown: 4 x 4 squares of 10 pixels."""
    fx, fy = (px - 3) // 10, (py - 5) // 10
    if 0 <= fx < 4 and 0 <= fy < 4:
        return LIGHT_SQUARE if (fx + fy) % 2 == 0 else DARK_SQUARE
    return BACKGROUND


def text_mask():
    ink = set()
    for line, word, top in ((0, "QUOR", 7), (1, "VANE", 28)):
        for n, letter in enumerate(word):
            for row, bits in enumerate(FONT[letter]):
                for col, bit in enumerate(bits):
                    if bit == "#":
                        for dy in range(2):
                            for dx in range(2):
                                ink.add((50 + n * 12 + col * 2 + dx, top + row * 2 + dy))
    return ink


def blend(a, b, t):
    return tuple(round(a[i] * (1 - t) + b[i] * t) for i in range(3))


def draw():
    ink = text_mask()
    rows = []
    for py in range(HEIGHT):
        row = bytearray()
        for px in range(WIDTH):
            colour = TEXT if (px, py) in ink else board_colour(px, py)
            edge = body = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x, y = px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES
                    if crown_cover(x, y, 0):
                        body += 1
                    elif crown_cover(x, y, 1.2):
                        edge += 1
            total = SAMPLES * SAMPLES
            colour = blend(colour, CROWN_EDGE, (edge + body) / total)
            colour = blend(colour, CROWN, body / total) if body else colour
            row += bytes(colour)
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\x00" + r for r in rows)  # filter type 0 on every row
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "dist", "quorvane.png")
    with open(out, "wb") as f:
        f.write(png(draw()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
