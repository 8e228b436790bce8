#!/usr/bin/env python3
"""Draws the application icon into packaging/icons as PNG files.

The picture is the game in one glance: a runner ball thrown up from a row of
springy road keys, one key pushed down, on an evening sky. Drawn with
supersampling so the edges are smooth at every size.

Run: python3 tools/make_icon.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "icons")
SIZES = (48, 128, 256, 512)
SS = 4  # samples per pixel along each axis


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def rounded_rect(x, y, x0, y0, x1, y1, r):
    """True when (x, y) lies in the rectangle with rounded corners."""
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1


KEYS = 5
KEY_W = 0.15
KEY_GAP = 0.02
KEY_TOP = 0.66
PUSHED = 2          # the key under the runner, pushed down
PUSH_DEPTH = 0.06
BALL = (0.5, 0.34, 0.11)


def shade(u, v):
    """Colour (r, g, b, a) in 0..1 at u, v in 0..1 (v downwards)."""
    # Icon plate: rounded square with a sky gradient.
    if not rounded_rect(u, v, 0.02, 0.02, 0.98, 0.98, 0.2):
        return (0.0, 0.0, 0.0, 0.0)
    colour = lerp((0.16, 0.22, 0.55), (1.0, 0.62, 0.33), min(1.0, v / 0.8))

    # Motion arc behind the ball.
    bx, by, br = BALL
    arc = math.hypot(u - 0.5, v - 0.95)
    if abs(arc - 0.62) < 0.012 and u < bx - br * 0.9 and v < 0.62:
        colour = lerp(colour, (1.0, 1.0, 1.0), 0.55)

    # Road keys: the middle one pushed down.
    total = KEYS * KEY_W + (KEYS - 1) * KEY_GAP
    left = 0.5 - total / 2
    for k in range(KEYS):
        x0 = left + k * (KEY_W + KEY_GAP)
        top = KEY_TOP + (PUSH_DEPTH if k == PUSHED else 0.0)
        if rounded_rect(u, v, x0, top, x0 + KEY_W, 0.9, 0.025):
            face = (0.98, 0.83, 0.22) if k == PUSHED else (0.95, 0.95, 0.97)
            edge = v - top < 0.03
            colour = lerp(face, (1.0, 1.0, 1.0), 0.5) if edge else face
    # Spring coil under the pushed key.
    x0 = left + PUSHED * (KEY_W + KEY_GAP)
    if KEY_TOP - 0.02 < v < KEY_TOP + PUSH_DEPTH and abs(u - (x0 + KEY_W / 2)) < 0.05:
        phase = (v - KEY_TOP) / 0.02 * math.pi
        if abs((u - (x0 + KEY_W / 2)) / 0.05 - math.sin(phase)) < 0.35:
            colour = (0.35, 0.3, 0.45)

    # The runner ball with a highlight.
    d = math.hypot(u - bx, v - by)
    if d <= br:
        light = max(0.0, 1.0 - math.hypot(u - (bx - br * 0.35), v - (by - br * 0.35)) / (br * 1.2))
        colour = lerp((0.86, 0.2, 0.32), (1.0, 0.85, 0.88), light ** 2)
    return colour + (1.0,)


def render(size):
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = shade((px + (sx + 0.5) / SS) / size, (py + (sy + 0.5) / SS) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            if alpha > 0:
                rgb = [min(255, int(round(c / acc[3] * 255))) for c in acc[:3]]
            else:
                rgb = [0, 0, 0]
            row += bytes(rgb + [int(round(alpha * 255))])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) +
            chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    for size in SIZES:
        path = os.path.join(OUT, "zolvey-%d.png" % size)
        with open(path, "wb") as f:
            f.write(png(size, render(size)))
        print(path)


if __name__ == "__main__":
    main()
