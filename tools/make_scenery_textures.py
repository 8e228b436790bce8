#!/usr/bin/env python3
"""Draws the scenery's textures into assets/textures as PNG.

disc.png: a white disc whose edge fades out, tinted by each sprite's material
(beacons, balloons). checks.png: black and white squares, two by two, for the
finish. Written with the standard library only.
Run: python3 tools/make_scenery_textures.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures")


def png(path, size, pixel):
    rows = b""
    for y in range(size):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def disc(x, y, size=64):
    c = (size - 1) / 2.0
    r = math.hypot(x - c, y - c) / c
    # Solid to 60 % of the radius, then a smooth fade to nothing at the edge.
    a = 1.0 if r < 0.6 else max(0.0, 1.0 - (r - 0.6) / 0.4) ** 2
    return (255, 255, 255, int(round(a * 255)))


def checks(x, y, size=64):
    v = 255 if ((x * 2 // size) + (y * 2 // size)) % 2 == 0 else 24
    return (v, v, v, 255)


def main():
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "disc.png"), 64, disc)
    png(os.path.join(OUT, "checks.png"), 64, checks)


if __name__ == "__main__":
    main()
