#!/usr/bin/env python3
"""Draws the 18 launch assets that the hall carries compiled in (the launch
scene's pictures, splash armature and sound, the message box's pictures and
caption fonts) into assets/launch/files/. The build turns those files into
byte arrays (src/cmake/launch_assets.cmake).

Plain Python with zlib; text is drawn by pango-view with the installed CJK
font (through assets/picture_kit.py). Draw them again with:
    python3 assets/launch/make_launch_assets.py
"""
import math
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "files")
sys.path.insert(0, os.path.join(HERE, ".."))
import picture_kit  # noqa: E402
from picture_kit import FAMILY, armature_header_text, glyph, png_bytes, rounded_box, silent_mp3  # noqa: E402

# Every caption the system puts on a message box's OK or cancel button; both
# caption fonts carry all of them.
CAPTIONS = ["确定", "取消", "立即重试", "咨询客服", "我知道了", "立即购买", "稍后再说",
            "退出", "关闭", "返回", "前往", "继续", "同意", "拒绝", "好的", "是", "否"]
FONT_SIZE = 40
LINE_HEIGHT = 40
GLYPH_PX = 34
PAGE = (400, 300)

HINT_TEXT = "抵制不良游戏，拒绝盗版游戏。\n注意自我保护，谨防受骗上当。\n适度游戏益脑，沉迷游戏伤身。\n合理安排时间，享受健康生活。"

FRAMES = 16
FRAME_SIZE = 128
ANIMATION_FRAMES = 104
FRAME_RATE = 26  # 104 frames in 4 s


def write(name, data):
    picture_kit.write_file(os.path.join(OUT, name), data)


def write_png(name, width, height, pixel):
    write(name, png_bytes(width, height, pixel))


def over(dst, src):
    a = src[3] / 255.0
    out_a = a + dst[3] / 255.0 * (1 - a)
    if out_a <= 0:
        return (0, 0, 0, 0)
    return tuple((src[i] * a + dst[i] * dst[3] / 255.0 * (1 - a)) / out_a for i in range(3)) + (out_a * 255,)


def with_text(base, w, h, text, px, colour):
    """base with text drawn centred on it."""
    tw, th, rows = glyph(text, px, colour)
    ox, oy = (w - tw) // 2, (h - th) // 2

    def pixel(x, y):
        c = base(x, y)
        if 0 <= x - ox < tw and 0 <= y - oy < th:
            g = rows[y - oy][x - ox]
            if g[3]:
                c = over(c, g)
        return c

    return pixel


def logo_frame(i):
    """Frame i of the splash: a ring that closes while its colour warms."""
    t = i / (FRAMES - 1.0)
    sweep = 360 * t
    c = FRAME_SIZE / 2.0 - 0.5

    def pixel(x, y):
        u, v = x - c, y - c
        d = math.hypot(u, v)
        if d < 40 or d > 60:
            return (0, 0, 0, 0)
        angle = (math.degrees(math.atan2(u, -v)) + 360) % 360
        if angle > sweep:
            return (230, 220, 200, 120)
        return (250, 160 - 60 * t, 40, 255)

    return pixel


def atlas():
    frames = [logo_frame(i) for i in range(FRAMES)]
    per_row = 1024 // FRAME_SIZE

    def pixel(x, y):
        i = (y // FRAME_SIZE) * per_row + x // FRAME_SIZE
        return frames[i](x % FRAME_SIZE, y % FRAME_SIZE)

    return pixel


def plist():
    per_row = 1024 // FRAME_SIZE
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', "<dict>", "<key>frames</key>", "<dict>"]
    for i in range(FRAMES):
        x, y = (i % per_row) * FRAME_SIZE, (i // per_row) * FRAME_SIZE
        out += ["<key>logo_%d.png</key>" % i, "<dict>",
                "<key>frame</key><string>{{%d,%d},{%d,%d}}</string>" % (x, y, FRAME_SIZE, FRAME_SIZE),
                "<key>offset</key><string>{0,0}</string>", "<key>rotated</key><false/>",
                "<key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>" % (FRAME_SIZE, FRAME_SIZE),
                "<key>sourceSize</key><string>{%d,%d}</string>" % (FRAME_SIZE, FRAME_SIZE), "</dict>"]
    out += ["</dict>", "<key>metadata</key>", "<dict>", "<key>format</key><integer>2</integer>",
            "<key>realTextureFileName</key><string>ani_logo.png</string>",
            "<key>size</key><string>{1024,256}</string>",
            "<key>textureFileName</key><string>ani_logo.png</string>", "</dict>", "</dict>", "</plist>"]
    return "\n".join(out) + "\n"


def armature():
    step = ANIMATION_FRAMES / float(FRAMES)
    keys = []
    for i in range(FRAMES):
        keys.append('{"frame": %d, "display": %d, "tween": false}' % (int(round(i * step)), i))
    keys.append('{"frame": %d, "display": %d}' % (ANIMATION_FRAMES, FRAMES - 1))
    title = ('{"frame": 0, "opacity": 0, "scaleX": 0.6, "scaleY": 0.6}, '
             '{"frame": 60, "opacity": 255, "scaleX": 1, "scaleY": 1}, '
             '{"frame": %d, "opacity": 255}' % ANIMATION_FRAMES)
    return armature_header_text(FRAME_RATE) + (
            '  "atlases": ["ani_logo.plist"],\n  "armatures": [{\n    "name": "ani_logo",\n'
            '    "bones": [\n      {"name": "ring", "y": 70, "displays": [%s]},\n'
            '      {"name": "title", "y": -75, "displays": [{"image": "logo.png"}]}\n    ],\n'
            '    "animations": [{\n      "name": "show", "frames": %d, "loop": false,\n'
            '      "bones": {\n        "ring": [%s],\n        "title": [%s]\n      }\n    }]\n  }]\n}\n' %
            (", ".join('"logo_%d.png"' % i for i in range(FRAMES)), ANIMATION_FRAMES,
             ", ".join(keys), title))


def caption_font(name, colour):
    chars = []
    for caption in CAPTIONS:
        for ch in caption:
            if ch not in chars:
                chars.append(ch)
    cols = PAGE[0] // LINE_HEIGHT
    pixels = {}
    lines = ['info face="%s" size=%d bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             'padding=0,0,0,0 spacing=0,0' % (FAMILY, FONT_SIZE),
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" %
             (LINE_HEIGHT, 32, PAGE[0], PAGE[1]),
             'page id=0 file="%s.png"' % name, "chars count=%d" % len(chars)]
    for i, ch in enumerate(chars):
        gw, gh, rows = glyph(ch, GLYPH_PX, colour)
        gw, gh = min(gw, LINE_HEIGHT), min(gh, LINE_HEIGHT)
        cx, cy = (i % cols) * LINE_HEIGHT, (i // cols) * LINE_HEIGHT
        ox, oy = (LINE_HEIGHT - gw) // 2, (LINE_HEIGHT - gh) // 2
        for yy in range(gh):
            for xx in range(gw):
                pixels[(cx + ox + xx, cy + oy + yy)] = rows[yy][xx]
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15" %
                     (ord(ch), cx, cy, LINE_HEIGHT, LINE_HEIGHT, LINE_HEIGHT))
    write_png("common/messagebox/%s.png" % name, PAGE[0], PAGE[1], lambda x, y: pixels.get((x, y), (0, 0, 0, 0)))
    write("common/messagebox/%s.fnt" % name, "\n".join(lines) + "\n")


def main():
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    su = "scene_update/"
    write_png(su + "back.png", 20, 20, lambda x, y: (252 - y, 246 - y, 236 - y, 255))
    write_png(su + "logo.png", 600, 150,
              with_text(rounded_box(600, 150, 30, (255, 250, 240, 255), (230, 150, 60, 255), 4), 600, 150,
                        "游戏大厅", 72, (200, 90, 30)))
    write(su + "ani_logo.json", armature())
    write(su + "ani_logo.plist", plist())
    write_png(su + "ani_logo.png", 1024, 256, atlas())
    write_png(su + "hint.png", 460, 310,
              with_text(rounded_box(460, 310, 20, (255, 255, 255, 230), (200, 200, 200, 255), 2), 460, 310,
                        HINT_TEXT, 24, (90, 90, 90)))
    write_png(su + "progress1.png", 100, 8, lambda x, y: (60, 60, 60, 160))
    write_png(su + "progress2.png", 100, 8, lambda x, y: (250, 170 - 6 * y, 40, 255))
    write(su + "sound.mp3", silent_mp3(4))
    box = "common/messagebox/"
    write_png(box + "back.png", 592, 391, rounded_box(592, 391, 24, (250, 236, 200, 255), (160, 100, 50, 255), 5))
    write_png(box + "logo.png", 532, 324, rounded_box(532, 324, 20, (240, 220, 170, 255), (200, 150, 80, 255), 3))
    write_png(box + "btn_ok.png", 216, 78, rounded_box(216, 78, 22, (250, 170, 40, 255), (160, 90, 20, 255), 3))
    write_png(box + "btn_cancel.png", 216, 78,
              rounded_box(216, 78, 22, (90, 170, 230, 255), (30, 90, 150, 255), 3))
    caption_font("ok", (255, 255, 255))
    caption_font("cancel", (255, 250, 220))
    write_png(box + "title.png", 320, 62,
              with_text(rounded_box(320, 62, 20, (200, 80, 40, 255), (120, 40, 20, 255), 3), 320, 62, "提示", 36,
                        (255, 255, 255)))


if __name__ == "__main__":
    main()
