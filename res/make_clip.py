#!/usr/bin/env python3
"""Writes the progress window's looping clip: an 8-bit AVI compressed with run
lengths (RLE8, which the animation control plays), in which a sheet of paper
flies from one folder to another.

usage: make_clip.py OUTPUT.avi
"""
import math
import struct
import sys

WIDTH, HEIGHT = 160, 32      # width a multiple of 4: DIB rows need no padding
FRAMES = 12
MICROSEC_PER_FRAME = 100000

# Palette index 0 is the top-left pixel of frame 0: the control's transparent colour.
PALETTE = [
    (255, 0, 255),   # 0 background (made transparent)
    (0, 0, 0),       # 1 outline
    (240, 200, 64),  # 2 folder
    (200, 150, 32),  # 3 folder tab
    (255, 255, 255), # 4 paper
    (96, 96, 96),    # 5 text lines on the paper
]


def folder(pixels, left):
    top, width, height = 10, 28, 18
    for y in range(top - 3, top):
        for x in range(left + 2, left + 12):
            pixels[y][x] = 3
    for y in range(top, top + height):
        for x in range(left, left + width):
            edge = y in (top, top + height - 1) or x in (left, left + width - 1)
            pixels[y][x] = 1 if edge else 2


def paper(pixels, left, top):
    width, height = 12, 15
    for y in range(top, top + height):
        for x in range(left, left + width):
            if 0 <= x < WIDTH and 0 <= y < HEIGHT:
                edge = y in (top, top + height - 1) or x in (left, left + width - 1)
                line = (y - top) % 3 == 0 and left + 2 <= x < left + width - 2
                pixels[y][x] = 1 if edge else 5 if line else 4


def frame(n):
    pixels = [[0] * WIDTH for _ in range(HEIGHT)]
    folder(pixels, 4)
    folder(pixels, WIDTH - 32)
    t = n / (FRAMES - 1)
    x = int(20 + t * (WIDTH - 52))
    y = int(12 - math.sin(t * math.pi) * 11)
    paper(pixels, x, y)
    # DIB rows run bottom-up.
    return b"".join(bytes(row) for row in reversed(pixels))


def rle8(pixels):
    """One frame (bottom-up rows of WIDTH bytes) as RLE8: runs of one colour,
    an end-of-line mark after each row and an end-of-bitmap mark."""
    out = bytearray()
    for top in range(0, len(pixels), WIDTH):
        row = pixels[top:top + WIDTH]
        x = 0
        while x < WIDTH:
            run = 1
            while x + run < WIDTH and run < 255 and row[x + run] == row[x]:
                run += 1
            out += bytes((run, row[x]))
            x += run
        out += b"\0\0"
    out[-2:] = b"\0\1"
    return bytes(out)


def chunk(fourcc, data):
    pad = b"\0" if len(data) % 2 else b""
    return fourcc + struct.pack("<I", len(data)) + data + pad


def riff_list(kind, fourcc, payload):
    return kind + struct.pack("<I", len(payload) + 4) + fourcc + payload


def main(path):
    frame_size = WIDTH * HEIGHT
    frames = [rle8(frame(n)) for n in range(FRAMES)]

    avih = struct.pack("<14I", MICROSEC_PER_FRAME, frame_size * 10, 0, 0x10, FRAMES, 0, 1,
                       frame_size, WIDTH, HEIGHT, 0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIII4h", b"vids", b"mrle", 0, 0, 0, 0, 1,
                       1000000 // MICROSEC_PER_FRAME, 0, FRAMES, frame_size, 0xFFFFFFFF, 0,
                       0, 0, WIDTH, HEIGHT)
    bih = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 1, frame_size, 0, 0, 256, 0)  # BI_RLE8
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    palette += b"\0" * (4 * (256 - len(PALETTE)))
    strl = riff_list(b"LIST", b"strl", chunk(b"strh", strh) + chunk(b"strf", bih + palette))
    hdrl = riff_list(b"LIST", b"hdrl", chunk(b"avih", avih) + strl)

    movi_data = b""
    index = b""
    for data in frames:
        # Offsets in idx1 count from the "movi" list type.
        index += struct.pack("<4sIII", b"00dc", 0x10, 4 + len(movi_data), len(data))
        movi_data += chunk(b"00dc", data)
    movi = riff_list(b"LIST", b"movi", movi_data)

    avi = riff_list(b"RIFF", b"AVI ", hdrl + movi + chunk(b"idx1", index))
    with open(path, "wb") as out:
        out.write(avi)


if __name__ == "__main__":
    main(sys.argv[1])
