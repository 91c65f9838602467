#!/usr/bin/env python3
"""Writes the bitmaps of the test visual style (fake_theme.rc): two spin
button images of four frames and two glyph images. Run once; the BMPs are
kept beside this script."""
import struct

def bmp(path, width, height, pixel):
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        data += line + b"\0" * (row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)

BORDER_LEFT = (1, 1, 1)
BORDER_RIGHT = (2, 2, 2)
LEFT = [(0x10, 0x20, 0x30), (0x40, 0x50, 0x60), (0x70, 0x80, 0x90), (0xA0, 0xB0, 0xC0)]
RIGHT = [(0x11, 0x22, 0x33), (0x44, 0x55, 0x66), (0x77, 0x88, 0x99), (0xAA, 0xBB, 0xCC)]
GLYPH = [(0xC0, 0x10, 0x10), (0x10, 0xC0, 0x10), (0x10, 0x10, 0xC0), (0x60, 0x60, 0x60)]
MAGENTA = (255, 0, 255)

def frames(horizontal, border, centres):
    fw, fh = 12, 10
    def pixel(x, y):
        f = x // fw if horizontal else y // fh
        fx, fy = (x % fw, y) if horizontal else (x, y % fh)
        edge = fx < 2 or fy < 2 or fx >= fw - 2 or fy >= fh - 2
        return border if edge else centres[f]
    return (4 * fw, fh, pixel) if horizontal else (fw, 4 * fh, pixel)

def glyph(blank_frame):
    # Four 8 x 7 frames side by side, magenta but for one ink pixel each,
    # placed lower in each frame so the column scan has to look down.
    def pixel(x, y):
        f = x // 8
        if f != blank_frame and x % 8 == 3 + f and y == 2 + f:
            return GLYPH[f]
        return MAGENTA
    return 32, 7, pixel

for name, picture in [("spin-left.bmp", frames(True, BORDER_LEFT, LEFT)),
                   ("spin-right.bmp", frames(False, BORDER_RIGHT, RIGHT)),
                   ("glyph.bmp", glyph(-1)),
                   ("glyph-blank.bmp", glyph(2))]:
    bmp(name, *picture)
