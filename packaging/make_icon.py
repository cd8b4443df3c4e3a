#!/usr/bin/env python3
"""Draws the game's 256x256 icon, a spinning top on a round badge, into
packaging/gyrix.png (committed; run again only to change the icon)."""
import math
import os
import struct
import zlib

SIZE = 256


def colour_at(x, y):
    cx, cy = SIZE / 2, SIZE / 2
    r = math.hypot(x - cx, y - cy)
    if r > 124:
        return (0, 0, 0, 0)
    pixel = (32, 44, 92, 255) if r > 116 else (58, 96, 190, 255)
    # The top: a wide body (an ellipse), a tip below it, a knob above.
    body = ((x - cx) / 78) ** 2 + ((y - 128) / 40) ** 2
    if body <= 1:
        stripe = abs(((x - cx) + 0.6 * (y - 128)) % 40 - 20) < 7
        pixel = (250, 196, 40, 255) if not stripe else (232, 84, 52, 255)
        if body > 0.8:
            pixel = (170, 60, 40, 255)
    elif 150 <= y <= 206 and abs(x - cx) <= (206 - y) * 0.45:
        pixel = (210, 214, 226, 255)
    elif 62 <= y <= 96 and abs(x - cx) <= 11:
        pixel = (232, 84, 52, 255)
    # Spin lines beside the body.
    for side in (-1, 1):
        arc = math.hypot((x - cx) / 100, (y - 128) / 56)
        if 0.98 < arc < 1.04 and side * (x - cx) > 70 and (y - 128) * side < 0:
            pixel = (255, 255, 255, 255)
    return pixel


def write_png(path):
    rows = []
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            row.extend(colour_at(x + 0.5, y + 0.5))
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(b"".join(rows), 9)))
        out.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    write_png(os.path.join(os.path.dirname(os.path.abspath(__file__)), "gyrix.png"))
