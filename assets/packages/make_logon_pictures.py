#!/usr/bin/env python3
"""Draws the sample pictures and armatures of the login screen: the
"scene_logon/..." pictures and the progress armature of the common package
7000 (assets/packages/7000/), and the app's own background, logos, label and
logo animation of package 7107 (assets/packages/7107/). The bundled web
server serves these folders themselves, never copies of them
(assets/make_all.py points it at them; the versions are in
assets/sample_packages.py).

Plain Python (zlib only): every picture is computed from simple shapes, and
the background is a baseline JPEG written here (one colour per 8 x 8 block),
so everything is the project's own and can be drawn again at any time with
the other generators: python3 assets/make_all.py
"""
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import (DC_LUMA_BITS, DC_LUMA_VALUES, JFIF_HEADER, BitWriter, armature_document,  # noqa: E402
                         glyph, huffman_codes, jpeg_segment, outlined, write_file, write_png)

COMMON = os.path.join(HERE, "7000")
APP = os.path.join(HERE, "7107")
# The hall's name on its logos, as the lobby's welcome calls it.
HALL_NAME = "游戏大厅"
LABEL_WORDS = "抵制不良游戏  拒绝盗版游戏  注意自我保护  谨防受骗上当"


def rounded(w, h, radius, fill, border=None, width=3, mark=None):
    """A rounded box; mark(x, y) may return a colour drawn over the fill."""
    def inside(x, y, inset):
        r = max(1, radius - inset)
        cx = min(max(x, radius), w - 1 - radius)
        cy = min(max(y, radius), h - 1 - radius)
        if x < inset or y < inset or x > w - 1 - inset or y > h - 1 - inset:
            return False
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r or (radius <= inset)

    def pixel(x, y):
        if not inside(x, y, 0):
            return (0, 0, 0, 0)
        if border is not None and not inside(x, y, width):
            return border + (255,)
        if mark is not None:
            m = mark(x, y)
            if m is not None:
                return m + (255,)
        shade = 1.0 - 0.25 * y / max(1, h - 1)
        return tuple(c * shade for c in fill) + (255,)
    return pixel


def tick_mark(size, ticked):
    def pixel(x, y):
        inset = 3
        if x < inset or y < inset or x >= size - inset or y >= size - inset:
            return (0, 0, 0, 0)
        if x < inset + 3 or y < inset + 3 or x >= size - inset - 3 or y >= size - inset - 3:
            return (240, 240, 240, 255)
        if ticked:
            # two strokes of a check mark
            u, v = x / size, y / size
            if abs(v - (0.55 + (u - 0.3))) < 0.08 and 0.2 < u < 0.45:
                return (60, 200, 90, 255)
            if abs(v - (0.8 - (u - 0.45) * 1.2)) < 0.08 and 0.42 < u < 0.82:
                return (60, 200, 90, 255)
        return (40, 40, 60, 160)
    return pixel


# ---- a small baseline JPEG writer: one colour per 8 x 8 block ----

def write_block_jpeg(path, width, height, colour):
    """colour(bx, by) -> (r, g, b) for the block at block column bx, row by."""
    dc = huffman_codes(DC_LUMA_BITS, DC_LUMA_VALUES)
    eob = (0, 1)  # the only AC symbol: end of block, code "0"
    bw, bh = (width + 7) // 8, (height + 7) // 8
    writer = BitWriter()
    previous = [0, 0, 0]
    for by in range(bh):
        for bx in range(bw):
            r, g, b = colour(bx, by)
            ycc = (0.299 * r + 0.587 * g + 0.114 * b,
                   128 - 0.168736 * r - 0.331264 * g + 0.5 * b,
                   128 + 0.5 * r - 0.418688 * g - 0.081312 * b)
            for c in range(3):
                # A flat block's DC coefficient is 8 (v - 128); quantised by 8.
                value = int(round(max(0, min(255, ycc[c])))) - 128
                diff = value - previous[c]
                previous[c] = value
                size = abs(diff).bit_length()
                code, length = dc[size]
                writer.write(code, length)
                if size:
                    writer.write(diff if diff >= 0 else diff + (1 << size) - 1, size)
                writer.write(*eob)
    writer.flush()

    data = bytearray(b"\xff\xd8")
    data += jpeg_segment(0xE0, JFIF_HEADER)
    data += jpeg_segment(0xDB, b"\x00" + bytes([8] * 64))
    data += jpeg_segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) +
                         b"\x01\x11\x00\x02\x11\x00\x03\x11\x00")
    data += jpeg_segment(0xC4, b"\x00" + bytes(DC_LUMA_BITS) + bytes(DC_LUMA_VALUES))
    data += jpeg_segment(0xC4, b"\x10" + bytes([1] + [0] * 15) + b"\x00")
    data += jpeg_segment(0xDA, b"\x03\x01\x00\x02\x00\x03\x00\x00\x3f\x00")
    data += writer.out
    data += b"\xff\xd9"
    write_file(path, bytes(data))


def write_armature(path, name, bones, animation_bones, frames):
    import json
    document = armature_document([{
        "name": name,
        "bones": bones,
        "animations": [{"name": name, "frames": frames, "loop": True, "bones": animation_bones}],
    }])
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(document, f, indent=2)
        f.write("\n")


def glow(size, colour):
    def pixel(x, y):
        d = math.hypot(x - size / 2, y - size / 2) / (size / 2)
        return colour + (max(0, 1 - d) * 255,)
    return pixel


def link(w, h, text, size, colour):
    """Words on a clear ground, underlined, as a tappable link reads."""
    gw, gh, rows = glyph(text, size, colour)
    x0, y0 = (w - gw) // 2, (h - gh) // 2
    line = min(h - 2, y0 + gh)

    def pixel(x, y):
        gx, gy = x - x0, y - y0
        if 0 <= gx < gw and 0 <= gy < gh and rows[gy][gx][3]:
            return rows[gy][gx]
        if colour != (255, 255, 255) and line <= y < line + 2 and x0 <= x < x0 + gw:
            return colour + (255,)
        return (0, 0, 0, 0)
    return pixel


def draw_common():
    s = os.path.join(COMMON, "scene_logon")
    # The login buttons (laid out left to right in this order) and their words.
    buttons = {
        "btn_wechat.png": ((60, 180, 80), "微信登录"), "btn_phone.png": ((60, 130, 220), "手机登录"),
        "btn_account.png": ((230, 150, 40), "账号登录"), "btn_register.png": ((200, 80, 80), "游客登录"),
        "btn_channel.png": ((140, 90, 200), "渠道登录"),
    }
    for name, (colour, words) in buttons.items():
        edge = tuple(int(c * 0.45) for c in colour)
        write_png(os.path.join(s, name), 240, 96,
                  outlined(rounded(240, 96, 24, colour, (255, 240, 200), 4), 240, 96, words, 40,
                           (255, 255, 250), edge, thickness=3))
    # The right column's round buttons: customer service, settings, stored accounts.
    for name, (colour, words, size) in {"btn_customer.png": ((70, 160, 200), "客服", 24),
                                        "btn_setting.png": ((120, 120, 140), "设置", 24),
                                        "btn_history.png": ((200, 140, 60), "历史\n账号", 18)}.items():
        edge = tuple(int(c * 0.45) for c in colour)
        write_png(os.path.join(s, name), 72, 72,
                  outlined(rounded(72, 72, 36, colour, (255, 255, 255), 3), 72, 72, words, size,
                           (255, 255, 255), edge))
    write_png(os.path.join(s, "back1.png"), 260, 44, rounded(260, 44, 22, (20, 20, 40)))
    write_png(os.path.join(s, "back2.png"), 64, 40, rounded(64, 40, 4, (10, 10, 30)))
    write_png(os.path.join(s, "back3.png"), 520, 50, rounded(520, 50, 25, (20, 20, 50)))
    write_png(os.path.join(s, "progress1.png"), 40, 36, rounded(40, 36, 18, (30, 30, 60), (200, 200, 220), 2))
    write_png(os.path.join(s, "progress2.png"), 40, 36, rounded(40, 36, 18, (250, 190, 60)))
    write_png(os.path.join(s, "check.png"), 40, 40, tick_mark(40, True))
    write_png(os.path.join(s, "nocheck.png"), 40, 40, tick_mark(40, False))
    # The agreement strip: the words beside the tick, then the two links.
    write_png(os.path.join(s, "server_1.png"), 120, 30, link(120, 30, "我已阅读并同意", 16, (255, 255, 255)))
    write_png(os.path.join(s, "server_2.png"), 110, 30, link(110, 30, "《用户协议》", 16, (110, 190, 255)))
    write_png(os.path.join(s, "server_3.png"), 90, 30, link(90, 30, "《隐私政策》", 14, (110, 190, 255)))

    ani = os.path.join(COMMON, "ani", "ani_progress")
    write_png(os.path.join(ani, "spark.png"), 48, 48, glow(48, (255, 230, 120)))
    write_armature(os.path.join(ani, "ani_progress.json"), "ani_progress",
                   [{"name": "spark", "x": 0, "y": 0, "displays": [{"image": "spark.png"}]}],
                   {"spark": [{"frame": 0, "scaleX": 0.8, "scaleY": 0.8, "opacity": 160},
                              {"frame": 30, "scaleX": 1.2, "scaleY": 1.2, "opacity": 255},
                              {"frame": 60, "scaleX": 0.8, "scaleY": 0.8, "opacity": 160}]}, 60)


def draw_app():
    def sky(bx, by):
        t = by / 90.0
        wave = 0.5 + 0.5 * math.sin(bx / 9.0 + by / 13.0)
        return (30 + 40 * t + 20 * wave, 40 + 60 * t, 110 + 80 * (1 - t) + 30 * wave)
    write_block_jpeg(os.path.join(APP, "back0.jpg"), 1280, 720, sky)

    def logo_mark(w, h):
        def mark(x, y):
            d = math.hypot(x - w * 0.2, y - h / 2)
            if d < h * 0.32:
                return (255, 210, 80)
            return None
        return mark
    # Both logos carry the hall's name right of their round mark.
    write_png(os.path.join(APP, "logo1.png"), 480, 200,
              outlined(rounded(480, 200, 40, (180, 40, 60), (255, 210, 80), 6, logo_mark(480, 200)), 480, 200,
                       HALL_NAME, 64, (255, 246, 220), (110, 20, 30), centre=(290, 100), thickness=3))
    write_png(os.path.join(APP, "logo0.png"), 220, 90,
              outlined(rounded(220, 90, 20, (40, 60, 140), (255, 255, 255), 3, logo_mark(220, 90)), 220, 90,
                       HALL_NAME, 28, (255, 255, 255), (20, 30, 80), centre=(130, 45)))
    # The bottom strip's words: the health advice of game halls.
    write_png(os.path.join(APP, "label.png"), 600, 28,
              outlined(rounded(600, 28, 4, (40, 40, 60)), 600, 28, LABEL_WORDS, 16, (235, 235, 245), (20, 20, 35),
                       thickness=1))
    write_png(os.path.join(APP, "star.png"), 64, 64, glow(64, (255, 255, 220)))
    write_armature(os.path.join(APP, "logon_ani.json"), "logon_ani",
                   [{"name": "star", "x": 0, "y": 140, "displays": [{"image": "star.png"}]}],
                   {"star": [{"frame": 0, "x": -300, "opacity": 0}, {"frame": 60, "x": 0, "opacity": 255},
                             {"frame": 120, "x": 300, "opacity": 0}]}, 120)


def main():
    draw_common()
    draw_app()


if __name__ == "__main__":
    main()
