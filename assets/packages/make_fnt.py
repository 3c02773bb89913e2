#!/usr/bin/env python3
"""Makes bitmap fonts (AngelCode text format, one page picture) from the
installed CJK font: every glyph is drawn by pango-view (picture_kit.glyph),
then packed row by row into the page. Used by make_7000.py.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from picture_kit import FAMILY, glyph, write_png as kit_write_png  # noqa: E402


def make_font(fnt_path, chars, size, colour, page_size=None, write_png=None, line_height=None):
    """Writes fnt_path and its page (same name, ".png"). chars: the glyphs to
    carry (duplicates ignored); page_size: (w, h) or None to fit;
    line_height: the font's line height (default: the tallest glyph)."""
    seen = []
    for ch in chars:
        if ch not in seen and ch != "\n":
            seen.append(ch)
    if write_png is None:
        write_png = kit_write_png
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
