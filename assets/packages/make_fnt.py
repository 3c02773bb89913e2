#!/usr/bin/env python3
"""Makes bitmap fonts (AngelCode text format, one page picture) from the
installed CJK font: every glyph is drawn by pango-view, then packed row by
row into the page. Used by make_7000.py; plain Python otherwise (zlib).
"""
import os
import struct
import subprocess
import tempfile
import zlib

FAMILY = "WenQuanYi Micro Hei"


def read_png(path):
    """-> (width, height, rows of RGBA tuples) for 8-bit RGBA or RGB PNGs."""
    data = open(path, "rb").read()
    pos = 8
    idat = b""
    width = height = channels = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("unsupported PNG %s" % path)
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    prev = bytearray(stride)
    i = 0
    for _ in range(height):
        kind = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        rows.append([tuple(line[x * channels:x * channels + channels]) + ((255,) if channels == 3 else ())
                     for x in range(width)])
        prev = line
    return width, height, rows


def glyph(char, size, colour):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "g.png")
        subprocess.run(["pango-view", "-q", "--font=%s %dpx" % (FAMILY, size), "--margin=0",
                        "--background=transparent", "--foreground=#%02x%02x%02x" % colour,
                        "--hinting=full", "--text=" + char, "-o", out], check=True)
        return read_png(out)


def make_font(fnt_path, chars, size, colour, page_size=None, write_png=None, line_height=None):
    """Writes fnt_path and its page (same name, ".png"). chars: the glyphs to
    carry (duplicates ignored); page_size: (w, h) or None to fit;
    line_height: the font's line height (default: the tallest glyph)."""
    seen = []
    for ch in chars:
        if ch not in seen and ch != "\n":
            seen.append(ch)
    glyphs = [(ch, glyph(ch, size, colour)) for ch in seen]
    tallest = max([g[1] for _, g in glyphs] + [size])
    if line_height is None:
        line_height = tallest
    page_w = page_size[0] if page_size else 512
    x = y = 0
    placed = []
    for ch, (w, h, rows) in glyphs:
        if x + w > page_w:
            x = 0
            y += tallest + 1
        placed.append((ch, x, y, w, h, rows))
        x += w + 1
    page_h = page_size[1] if page_size else y + tallest + 1
    if y + tallest > page_h:
        raise ValueError("glyphs do not fit the page of %s" % fnt_path)
    pixels = {}
    for ch, gx, gy, w, h, rows in placed:
        for yy in range(h):
            for xx in range(w):
                pixels[(gx + xx, gy + yy)] = rows[yy][xx]
    page_name = os.path.splitext(os.path.basename(fnt_path))[0] + ".png"
    write_png(os.path.join(os.path.dirname(fnt_path), page_name), page_w, page_h,
              lambda px, py: pixels.get((px, py), (0, 0, 0, 0)))
    lines = ['info face="%s" size=%d bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             'padding=0,0,0,0 spacing=1,1' % (FAMILY, size),
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" %
             (line_height, int(line_height * 0.8), page_w, page_h),
             'page id=0 file="%s"' % page_name,
             "chars count=%d" % len(placed)]
    for ch, gx, gy, w, h, _ in placed:
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15" %
                     (ord(ch), gx, gy, w, h, w))
    with open(fnt_path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
