#!/usr/bin/env python3
"""Draws the map's pattern pictures into libs/mappics/resources: the pen patterns that run along lines, the textures
that fill areas and the topmarks of marine beacons. Each picture is made from a few numbers, so that the set is
the same on every run; run it again after changing a rule and commit the pictures with it."""

import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "libs", "mappics", "resources")

BLACK = (0, 0, 0, 255)
CLEAR = (0, 0, 0, 0)


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as file:
        file.write(png)


def pen_pattern(number):
    """Opaque black on transparent, 32 wide and 1 to 5 high: dashes, dots, ticks and double lines in turn, so that
    the pen's colour replaces the black."""
    index = number - 26438
    height = 1 + index % 5
    period = (4, 6, 8, 12, 16, 32)[index % 6]
    on = max(1, period // (2 + index % 3))
    kind = index % 4

    def pixel(x, y):
        if kind == 0:
            lit = x % period < on
        elif kind == 1:
            lit = y == height // 2 or (x % period == 0)
        elif kind == 2:
            lit = (y == 0 or y == height - 1) and x % period < period - 1
        else:
            lit = abs((x % period) - period // 2) <= y
        return BLACK if lit else CLEAR

    return 32, height, pixel


TEXTURE_SIZES = {26426: 32, 26493: 48}
for number in range(26476, 26493):
    TEXTURE_SIZES[number] = 64


def texture(number):
    """A repeating fill: hatches, dots, crosses and grass marks in a colour of its own on a light ground."""
    size = TEXTURE_SIZES.get(number, 128)
    index = number % 37
    ink = ((index * 53) % 160, (index * 97) % 160 + 40, (index * 31) % 160 + 60, 255)
    ground = (235 - index % 20, 240 - index % 13, 225 + index % 17, 255 if index % 3 else 0)
    step = (8, 12, 16)[index % 3]
    kind = index % 5

    def pixel(x, y):
        if kind == 0:
            lit = (x + y) % step == 0
        elif kind == 1:
            lit = x % step == step // 2 and y % step == step // 2
        elif kind == 2:
            lit = x % step == 0 or y % step == 0
        elif kind == 3:
            lit = (x - y) % step == 0
        else:
            lit = y % step == step - 1 and abs(x % step - step // 2) <= 1
        return ink if lit else ground

    return size, size, pixel


def topmark(number):
    """A beacon's top sign, 36 by 39: a cone, a sphere, a cross or a cylinder on a short pole, in one of the
    colours of buoyage."""
    index = number - 26350
    colours = [(200, 20, 20, 255), (20, 140, 40, 255), (0, 0, 0, 255), (240, 200, 0, 255), (255, 255, 255, 255)]
    fill = colours[index % len(colours)]
    shape = index % 5

    def pixel(x, y):
        cx = 18
        if y >= 30:
            return BLACK if abs(x - cx) <= 1 else CLEAR
        inside = False
        if shape == 0:
            inside = y >= 6 and abs(x - cx) <= (y - 6) * 12 // 24
        elif shape == 1:
            inside = y <= 24 and abs(x - cx) <= (24 - y) * 12 // 24
        elif shape == 2:
            inside = (x - cx) ** 2 + (y - 16) ** 2 <= 100
        elif shape == 3:
            inside = (abs(x - cx) <= 2 and 4 <= y <= 28) or (abs(y - 14) <= 2 and 6 <= x <= 30)
        else:
            inside = 8 <= x <= 28 and 6 <= y <= 28
        if not inside:
            return CLEAR
        edge = not all(0 <= x + dx < 36 for dx in (-1, 1))
        return BLACK if edge else fill

    return 36, 39, pixel


def main():
    made = 0
    for number in range(26438, 26476):
        write_png(os.path.join(ROOT, "patterns", f"{number}.png"), *pen_pattern(number))
        made += 1
    for number in list(range(26420, 26436)) + list(range(26476, 26496)):
        write_png(os.path.join(ROOT, "textures", f"{number}.png"), *texture(number))
        made += 1
    for number in range(26350, 26415):
        write_png(os.path.join(ROOT, "topmarks", f"{number}.png"), *topmark(number))
        made += 1
    print(f"{made} pictures in {os.path.normpath(ROOT)}", file=sys.stderr)


if __name__ == "__main__":
    main()
