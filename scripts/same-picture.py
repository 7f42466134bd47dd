#!/usr/bin/env python3
"""Whether two PNG files show the same picture, pixel by pixel.

   same-picture.py A.png B.png

Exits 0 when they have the same size and colours, else 1, naming how many
pixels differ and where. Reads the 8-bit, non-interlaced RGB, RGBA and grey
pictures that the project's tools write (libpng, any compression).
"""
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}  # PNG colour type: bytes per pixel


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def unfilter(kind, line, prev, bpp):
    for x in range(len(line)):
        a = line[x - bpp] if x >= bpp else 0
        b = prev[x]
        c = prev[x - bpp] if x >= bpp else 0
        line[x] = (line[x] + (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 255


def pixels(path):
    """Width, height and the rows as lists of RGB tuples."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, packed = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in CHANNELS or interlace:
                sys.exit(f"{path}: only 8-bit pictures without interlace are read")
        elif kind == b"IDAT":
            packed += body
    bpp = CHANNELS[colour]
    raw = zlib.decompress(packed)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        line = bytearray(raw[start + 1 : start + 1 + stride])
        unfilter(raw[start], line, prev, bpp)
        grey = bpp < 3
        rows.append(
            [tuple(line[x * bpp : x * bpp + 1] * 3 if grey else line[x * bpp : x * bpp + 3]) for x in range(width)]
        )
        prev = line
    return width, height, rows


def main():
    a, b = pixels(sys.argv[1]), pixels(sys.argv[2])
    if a[:2] != b[:2]:
        print(f"sizes differ: {a[0]}x{a[1]} and {b[0]}x{b[1]}")
        return 1
    differ = [(x, y) for y in range(a[1]) for x in range(a[0]) if a[2][y][x] != b[2][y][x]]
    if differ:
        xs, ys = [x for x, _ in differ], [y for _, y in differ]
        print(f"{len(differ)} pixels differ, within x {min(xs)}-{max(xs)}, y {min(ys)}-{max(ys)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
