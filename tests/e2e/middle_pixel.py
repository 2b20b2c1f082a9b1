#!/usr/bin/env python3
"""Prints the pixel in the middle of an xwd window dump as rrggbb: middle_pixel.py FILE."""
import struct
import sys

d = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", d[:100])
size, width, height, bpp, stride, ncolors = h[0], h[4], h[5], h[11], h[12], h[19]
masks = h[14:17]
start = size + 12 * ncolors
x, y = width // 2, height // 2
raw = d[start + y * stride + x * bpp // 8: start + y * stride + x * bpp // 8 + bpp // 8]
v = int.from_bytes(raw, "little" if h[7] == 0 else "big")


def part(m):
    shift = (m & -m).bit_length() - 1
    return (v & m) >> shift


print("%02x%02x%02x" % tuple(part(m) for m in masks))
