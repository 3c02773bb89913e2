#!/usr/bin/env python3
"""Draws the lobby backgrounds "back1.jpg" and "back2.jpg" (a night-blue
gradient with soft light discs) as baseline JPEG files into the resource
package 7000 (and the sample app's own package 7107).

Plain Python: a small baseline JPEG encoder (4:4:4, standard quantisation
and Huffman tables) so that no image library is needed:
python3 assets/packages/make_lobby_back.py
"""
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import (DC_LUMA_BITS as DC_L_BITS, DC_LUMA_VALUES as DC_L_VALS, JFIF_HEADER,  # noqa: E402
                         BitWriter, huffman_codes, jpeg_segment as segment, write_file)

ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7,
          14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46,
          53, 60, 61, 54, 47, 55, 62, 63]
Q_LUMA = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22,
          29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64, 78, 87, 103,
          121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
Q_CHROMA = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99, 47, 66,
            99, 99, 99, 99, 99, 99] + [99] * 32
DC_C_BITS = [0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0]
DC_C_VALS = list(range(12))
AC_L_BITS = [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d]
AC_L_VALS = [
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14,
    0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09,
    0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a,
    0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65,
    0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88,
    0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9,
    0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
    0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea,
    0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa]
AC_C_BITS = [0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77]
AC_C_VALS = [
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22, 0x32,
    0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16,
    0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39,
    0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
    0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86,
    0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7,
    0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8,
    0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9,
    0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa]


COS = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]


SCALE = [(1 / math.sqrt(2)) if u == 0 else 1.0 for u in range(8)]


def fdct(block):
    """Separable 8 x 8 forward DCT: rows first, then columns."""
    rows = [0.0] * 64
    for y in range(8):
        line = block[y * 8:(y + 1) * 8]
        for u in range(8):
            cu = COS[u]
            rows[y * 8 + u] = 0.5 * SCALE[u] * sum(line[x] * cu[x] for x in range(8))
    out = [0.0] * 64
    for u in range(8):
        for v in range(8):
            cv = COS[v]
            out[v * 8 + u] = 0.5 * SCALE[v] * sum(rows[y * 8 + u] * cv[y] for y in range(8))
    return out


def magnitude(v):
    a = abs(v)
    size = a.bit_length()
    bits = v if v >= 0 else v + (1 << size) - 1
    return size, bits


def encode_block(writer, block, quant, prev_dc, dc_codes, ac_codes):
    coeffs = fdct(block)
    q = [int(round(coeffs[ZIGZAG[i]] / quant[ZIGZAG[i]])) for i in range(64)]
    diff = q[0] - prev_dc
    size, bits = magnitude(diff)
    code, length = dc_codes[size]
    writer.write(code, length)
    if size:
        writer.write(bits, size)
    run = 0
    for i in range(1, 64):
        if q[i] == 0:
            run += 1
            continue
        while run > 15:
            code, length = ac_codes[0xF0]
            writer.write(code, length)
            run -= 16
        size, bits = magnitude(q[i])
        code, length = ac_codes[(run << 4) | size]
        writer.write(code, length)
        writer.write(bits, size)
        run = 0
    if run:
        code, length = ac_codes[0x00]
        writer.write(code, length)
    return q[0]


def write_jpeg(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b), y counted from the top."""
    planes = ([], [], [])
    for y in range(height):
        for x in range(width):
            r, g, b = pixel(x, y)
            planes[0].append(0.299 * r + 0.587 * g + 0.114 * b - 128)
            planes[1].append(-0.168736 * r - 0.331264 * g + 0.5 * b)
            planes[2].append(0.5 * r - 0.418688 * g - 0.081312 * b)
    dcl = huffman_codes(DC_L_BITS, DC_L_VALS)
    acl = huffman_codes(AC_L_BITS, AC_L_VALS)
    dcc = huffman_codes(DC_C_BITS, DC_C_VALS)
    acc = huffman_codes(AC_C_BITS, AC_C_VALS)
    writer = BitWriter()
    prev = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for c in range(3):
                block = []
                for y in range(8):
                    yy = min(by + y, height - 1)
                    for x in range(8):
                        xx = min(bx + x, width - 1)
                        block.append(planes[c][yy * width + xx])
                quant = Q_LUMA if c == 0 else Q_CHROMA
                prev[c] = encode_block(writer, block, quant, prev[c], dcl if c == 0 else dcc, acl if c == 0 else acc)
    writer.flush()

    out = b"\xFF\xD8"
    out += segment(0xE0, JFIF_HEADER)
    out += segment(0xDB, bytes([0]) + bytes(Q_LUMA[ZIGZAG[i]] for i in range(64)) +
                   bytes([1]) + bytes(Q_CHROMA[ZIGZAG[i]] for i in range(64)))
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    for cls_id, bits, vals in ((0x00, DC_L_BITS, DC_L_VALS), (0x10, AC_L_BITS, AC_L_VALS),
                               (0x01, DC_C_BITS, DC_C_VALS), (0x11, AC_C_BITS, AC_C_VALS)):
        out += segment(0xC4, bytes([cls_id]) + bytes(bits) + bytes(vals))
    out += segment(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
    out += bytes(writer.out) + b"\xFF\xD9"
    write_file(path, out)


def background(w, h, top, bottom, lights):
    def pixel(x, y):
        t = y / float(h - 1)
        c = [top[i] * (1 - t) + bottom[i] * t for i in range(3)]
        for (lx, ly, r, strength) in lights:
            d = math.hypot(x - lx, y - ly) / r
            if d < 1:
                k = strength * (1 - d) ** 2
                c = [c[i] + (255 - c[i]) * k for i in range(3)]
        return tuple(max(0, min(255, int(v))) for v in c)
    return pixel


def main():
    import sys
    w, h = 960, 540
    if len(sys.argv) > 1:
        w, h = int(sys.argv[1]), int(sys.argv[2])
    lights = [(w * 0.2, h * 0.3, w * 0.25, 0.25), (w * 0.75, h * 0.6, w * 0.3, 0.2)]
    for package in ("7000", "7107"):
        write_jpeg(os.path.join(HERE, package, "back1.jpg"), w, h,
                   background(w, h, (28, 52, 96), (70, 40, 90), lights))
        write_jpeg(os.path.join(HERE, package, "back2.jpg"), w, h,
                   background(w, h, (60, 30, 70), (20, 40, 80), lights[::-1]))


if __name__ == "__main__":
    main()
