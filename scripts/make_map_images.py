#!/usr/bin/env python3
"""Draws the map's pattern pictures into libs/maps/map/mappics/resources: the pen patterns that run along lines, the textures
that fill areas, the topmarks of marine beacons, the symbols of map features, the pictures of GPS data on the map
and the map window's centre marker. Each picture is made from a few numbers, so that the set is
the same on every run; run it again after changing a rule and commit the pictures with it."""

import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "libs", "maps", "map", "mappics", "resources")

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


PALETTE = [(200, 40, 40), (40, 120, 200), (30, 150, 70), (220, 140, 20), (130, 60, 170), (20, 150, 160),
           (160, 100, 50), (90, 90, 90), (210, 60, 140), (100, 160, 30), (30, 60, 140), (180, 160, 20)]
WHITE = (255, 255, 255, 255)

# Symbols that are not 24 by 24: the fifteen last are 64 by 64, the seven before them each of its own size.
ODD_SYMBOL_SIZES = [(41, 24), (84, 24), (32, 24), (24, 21), (105, 24), (56, 56), (80, 57)]


def symbol_numbers():
    return list(range(26010, 26173)) + list(range(26200, 26328))


def symbol(number):
    """A plain mark on transparent: a disc, square, triangle or diamond in one of twelve colours, with a white core
    whose size tells neighbours apart, so that every number has a picture of its own."""
    numbers = symbol_numbers()
    index = numbers.index(number)
    odd_start = len(numbers) - 15 - len(ODD_SYMBOL_SIZES)
    if index >= len(numbers) - 15:
        width, height = 64, 64
    elif index >= odd_start:
        width, height = ODD_SYMBOL_SIZES[index - odd_start]
    else:
        width, height = 24, 24
    shape = index % 4
    red, green, blue = PALETTE[(index // 4) % len(PALETTE)]
    fill = (red, green, blue, 255)
    core = 1 + (index // 48) % 4
    cx, cy = (width - 1) / 2, (height - 1) / 2
    half = min(width, height) / 2 - 1.5

    def inside(x, y, r):
        dx, dy = x - cx, y - cy
        if shape == 0:
            return dx * dx + dy * dy <= r * r
        if shape == 1:
            return abs(dx) <= r * 0.85 and abs(dy) <= r * 0.85
        if shape == 2:
            return dy <= r * 0.8 and abs(dx) * 1.15 <= (dy + r) * 0.6
        return abs(dx) + abs(dy) <= r

    def pixel(x, y):
        if not inside(x, y, half):
            return CLEAR
        if not inside(x, y, half - 1.5):
            return BLACK
        if inside(x, y, core * half / 6):
            return WHITE
        return fill

    return width, height, pixel


def store_picture(number):
    """The pictures of GPS data on the map, each made for its use."""
    if number == 26546:  # the arrowhead along tracks, pointing up
        def pixel(x, y):
            return (220, 30, 30, 255) if 2 <= y <= 13 and abs(x - 7.5) <= (y - 1) * 0.5 else CLEAR
        return 16, 16, pixel
    if number == 26549:  # three green points joined by lines
        points = [(2, 12), (7, 4), (13, 10)]

        def pixel(x, y):
            for px, py in points:
                if (x - px) ** 2 + (y - py) ** 2 <= 4:
                    return (20, 150, 40, 255)
            for (ax, ay), (bx, by) in zip(points, points[1:]):
                length = ((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5
                t = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / length ** 2
                if 0 <= t <= 1 and abs((x - ax) * (by - ay) - (y - ay) * (bx - ax)) / length <= 0.7:
                    return (20, 110, 30, 255)
            return CLEAR
        return 16, 16, pixel
    if number == 26550:  # four dark dots along a diagonal
        def pixel(x, y):
            for step in range(4):
                c = 2 + step * 4
                if (x - c) ** 2 + (y - c) ** 2 <= 2:
                    return (40, 40, 60, 255)
            return CLEAR
        return 16, 16, pixel
    if number == 26551:  # a small framed picture: sky over hills
        def pixel(x, y):
            if x in (0, 18) or y in (0, 16):
                return (60, 40, 20, 255)
            if y > 9 + abs(x - 9) // 3:
                return (60, 140, 50, 255)
            return (140, 190, 240, 255)
        return 19, 17, pixel
    if number == 26552:  # a disc of six coloured sectors
        import math

        def pixel(x, y):
            dx, dy = x - 9, y - 9
            if dx * dx + dy * dy > 81:
                return CLEAR
            sector = int((math.atan2(dy, dx) + math.pi) / (2 * math.pi) * 6) % 6
            return PALETTE[sector] + (255,)
        return 19, 19, pixel
    # 26547: an orange disc with a dark rim

    def pixel(x, y):
        d = (x - 20) ** 2 + (y - 20.5) ** 2
        if d > 400:
            return CLEAR
        return (90, 40, 10, 255) if d > 289 else (245, 140, 20, 255)
    return 41, 42, pixel


def centre_marker():
    """A ring with four ticks, open in the middle so that the centre of the map stays visible."""
    def pixel(x, y):
        dx, dy = x - 32.5, y - 32.5
        d = (dx * dx + dy * dy) ** 0.5
        if 20 <= d <= 23:
            return (200, 20, 20, 220)
        if (abs(dx) <= 1 and 8 <= abs(dy) <= 31) or (abs(dy) <= 1 and 8 <= abs(dx) <= 31):
            return (200, 20, 20, 220)
        return CLEAR
    return 66, 66, pixel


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
    for number in symbol_numbers():
        write_png(os.path.join(ROOT, "symbols", f"{number}.png"), *symbol(number))
        made += 1
    for number in (26546, 26547, 26549, 26550, 26551, 26552):
        write_png(os.path.join(ROOT, "store", f"{number}.png"), *store_picture(number))
        made += 1
    write_png(os.path.join(ROOT, "window", "26544.png"), *centre_marker())
    made += 1
    print(f"{made} pictures in {os.path.normpath(ROOT)}", file=sys.stderr)


if __name__ == "__main__":
    main()
