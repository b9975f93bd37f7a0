#!/usr/bin/env python3
"""Draws the five provider icons (16x16 and 32x32 PNG): a coloured rounded square with the
provider's initial in white. Our own simple drawings, made with the standard library only.
Run from anywhere: writes google.png, google@2x.png, ... beside this script.
The program's own icon is the drawing quorvel.svg beside it; the build renders its sizes."""
import os
import struct
import zlib

# 8 x 10 letters, '#' is ink.
GLYPHS = {
    "G": ["..####..", ".##..##.", "##......", "##......", "##.####.",
          "##...##.", "##...##.", ".##..##.", "..####..", "........"],
    "N": ["##....##", "###...##", "####..##", "##.#..##", "##.##.##",
          "##..#.##", "##..####", "##...###", "##....##", "........"],
    "D": ["#####...", "##..##..", "##...##.", "##...##.", "##...##.",
          "##...##.", "##...##.", "##..##..", "#####...", "........"],
    "Y": ["##....##", "##....##", ".##..##.", "..####..", "...##...",
          "...##...", "...##...", "...##...", "...##...", "........"],
    "B": ["######..", "##...##.", "##...##.", "##..##..", "#####...",
          "##..##..", "##...##.", "##...##.", "######..", "........"],
}

ICONS = [
    ("google", "G", (0x3C, 0x78, 0xD8)),
    ("naver", "N", (0x1E, 0xA8, 0x51)),
    ("daum", "D", (0xE8, 0x54, 0x2E)),
    ("yahoo", "Y", (0x6B, 0x2F, 0xB3)),
    ("bing", "B", (0x13, 0x8C, 0x8C)),
]


def inside_rounded(x, y, size, radius):
    """Whether point (x, y) lies in the rounded square [0, size) with corner radius."""
    cx = min(max(x, radius), size - radius)
    cy = min(max(y, radius), size - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def draw(letter, colour, size):
    scale = size // 16
    radius = 3.0 * scale
    glyph = GLYPHS[letter]
    gx, gy = 4 * scale, 3 * scale
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            hits = sum(inside_rounded(x + (i + 0.5) / 4, y + (j + 0.5) / 4, size, radius)
                       for i in range(4) for j in range(4))
            alpha = round(255 * hits / 16)
            r, g, b = colour
            lx, ly = (x - gx) // scale, (y - gy) // scale
            if 0 <= lx < 8 and 0 <= ly < 10 and x >= gx and y >= gy and glyph[ly][lx] == "#":
                r, g, b = 255, 255, 255
            row += bytes((r, g, b, alpha))
        rows.append(bytes(row))
    return rows


def png(rows, size):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, letter, colour in ICONS:
        for size, suffix in ((16, ""), (32, "@2x")):
            with open(os.path.join(here, f"{name}{suffix}.png"), "wb") as f:
                f.write(png(draw(letter, colour, size), size))


if __name__ == "__main__":
    main()
