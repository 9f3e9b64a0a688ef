#!/usr/bin/env python3
"""Writes the wizard frame's side picture: a white wheel mouse in a blue glow on a dark
blue ground, 121 x 262 pixels, 24 bits per pixel (BMP version 3).

The picture control centres the bitmap in its box and fills the rest of the box with the
bitmap's top-left colour; how much rest there is depends on the display's DPI. Every pixel
of the bitmap's outer edge therefore has that one ground colour, and the glow fades into
it before the edge, so the box shows one continuous picture at any size.

usage: make_side.py OUTPUT.bmp
"""
import math
import struct
import sys

WIDTH, HEIGHT = 121, 262
GROUND = (6, 16, 58)      # the edge colour, also the control's fill colour
GLOW = (58, 95, 216)      # the centre of the glow
WHITE = (255, 255, 255)

CX, CY = 60.0, 124.0      # centre of the motif and of the glow
GLOW_RX, GLOW_RY = 54.0, 112.0
SUBSAMPLES = 4            # per axis, for smooth edges of the drawing


def round_rect_distance(x, y, left, top, right, bottom, radius):
    """Signed distance to a rounded rectangle's outline (negative inside)."""
    hx, hy = (right - left) / 2 - radius, (bottom - top) / 2 - radius
    qx = abs(x - (left + right) / 2) - hx
    qy = abs(y - (top + bottom) / 2) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def segment_distance(x, y, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))


def on_motif(x, y):
    """Whether a point lies on the white drawing: body outline, button seams, wheel."""
    stroke = 1.6
    if abs(round_rect_distance(x, y, 32, 70, 88, 178, 27)) <= stroke:
        return True
    if segment_distance(x, y, 60, 71, 60, 112) <= stroke or segment_distance(x, y, 33, 112, 87, 112) <= stroke:
        return True
    if round_rect_distance(x, y, 56, 82, 64, 100, 4) <= 0:
        return True
    # Two arcs beside the wheel: the scrolling it stands for.
    for side in (-1, 1):
        r = math.hypot(x - 60, y - 91)
        if abs(r - 13) <= 1.0 and side * (x - 60) > 0 and abs(y - 91) < 6:
            return True
    return False


def background(x, y):
    d = math.hypot((x - CX) / GLOW_RX, (y - CY) / GLOW_RY)
    t = max(0.0, 1.0 - d) ** 1.6
    return tuple(g + (c - g) * t for g, c in zip(GROUND, GLOW))


def pixel(px, py):
    if px in (0, WIDTH - 1) or py in (0, HEIGHT - 1):
        return GROUND
    hits = 0
    for sy in range(SUBSAMPLES):
        for sx in range(SUBSAMPLES):
            hits += on_motif(px + (sx + 0.5) / SUBSAMPLES, py + (sy + 0.5) / SUBSAMPLES)
    cover = hits / (SUBSAMPLES * SUBSAMPLES)
    base = background(px + 0.5, py + 0.5)
    return tuple(int(round(b + (w - b) * cover)) for b, w in zip(base, WHITE))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    stride = (WIDTH * 3 + 3) & ~3
    rows = []
    for py in range(HEIGHT - 1, -1, -1):  # bottom-up
        row = bytearray()
        for px in range(WIDTH):
            r, g, b = pixel(px, py)
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        rows.append(bytes(row))
    bits = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(bits), 0, 0, 14 + len(info))
    with open(sys.argv[1], "wb") as f:
        f.write(header + info + bits)


if __name__ == "__main__":
    main()
