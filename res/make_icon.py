#!/usr/bin/env python3
"""Writes the setup's application icon: a wheel mouse, 32x32 and 16x16,
8 bits per pixel with a transparency mask (readable by every Windows release).

usage: make_icon.py OUTPUT.ico
"""
import struct
import sys

PALETTE = [
    (0, 0, 0),        # 0 transparent (masked) and outline
    (255, 255, 255),  # 1 body
    (192, 192, 192),  # 2 shade
    (0, 0, 255),      # 3 wheel
    (128, 128, 128),  # 4 button seam
]


def mouse(size):
    """Rows top-down of palette indices, None where the icon is transparent."""
    rows = []
    cx, cy = (size - 1) / 2, (size - 1) / 2
    rx, ry = size * 0.36, size * 0.47
    for y in range(size):
        row = []
        for x in range(size):
            d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
            if d > 1.0:
                row.append(None)
            elif d > 0.78:
                row.append(0)
            elif abs(x - cx) < size / 16 and size * 0.16 <= y < size * 0.36:
                row.append(3)
            elif y == int(size * 0.42) or (abs(x - cx) < 0.6 and y < size * 0.42):
                row.append(4)
            else:
                row.append(2 if x > cx + rx * 0.4 else 1)
        rows.append(row)
    return rows


def image(size):
    rows = mouse(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0, 0, 0, 0, 256, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    palette += b"\0" * (4 * (256 - len(PALETTE)))
    xor = b"".join(bytes(0 if p is None else p for p in row) for row in reversed(rows))
    mask_stride = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + palette + xor + mask


def main(path):
    sizes = [32, 16]
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 8, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1])
