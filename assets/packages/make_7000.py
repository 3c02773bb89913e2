#!/usr/bin/env python3
"""Draws the sample common resource package 7000 (pictures, the loading
armature, placeholder sounds) into assets/packages/7000/.

Plain Python (zlib only): every picture is computed pixel by pixel from
simple shapes, so the package is the project's own and can be drawn again
at any time: python3 assets/packages/make_7000.py
"""
import math
import os
import shutil
import struct
import zlib

import make_fnt

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "7000")
FIXTURES = os.path.join(HERE, "..", "..", "tests", "fixtures", "armature")


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y counted from the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(round(c)))) for c in pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def rounded_box(w, h, radius, fill, border, border_width):
    def inside(x, y, inset):
        cx = min(max(x, radius), w - 1 - radius)
        cy = min(max(y, radius), h - 1 - radius)
        return math.hypot(x - cx, y - cy) <= radius - inset

    def pixel(x, y):
        if not inside(x, y, 0):
            return (0, 0, 0, 0)
        if not inside(x, y, border_width):
            return border
        return fill

    return pixel


def disc(size, colour, edge):
    r = size / 2.0 - 0.5

    def pixel(x, y):
        d = math.hypot(x - size / 2.0 + 0.5, y - size / 2.0 + 0.5)
        if d > r:
            return (0, 0, 0, 0)
        if d > r - 2:
            return edge
        return colour

    return pixel


def close_button(size):
    base = disc(size, (200, 60, 50, 255), (120, 30, 20, 255))

    def pixel(x, y):
        c = base(x, y)
        if c[3] == 0:
            return c
        u, v = x - size / 2.0 + 0.5, y - size / 2.0 + 0.5
        if abs(u) < size * 0.28 and (abs(u - v) < 2.5 or abs(u + v) < 2.5):
            return (255, 255, 255, 255)
        return c

    return pixel


def bubble(w, h, tail_down):
    body_h = h - 10
    box = rounded_box(w, body_h, 10, (255, 246, 220, 255), (150, 90, 40, 255), 2)

    def pixel(x, y):
        by = y if tail_down else y - 10
        if 0 <= by < body_h:
            c = box(x, by)
            if c[3]:
                return c
        tip_x = w * (0.4 if tail_down else 0.6)
        depth = (y - body_h) if tail_down else (10 - y)
        if 0 <= depth < 10 and abs(x - tip_x) < 8 - depth * 0.8:
            return (255, 246, 220, 255)
        return (0, 0, 0, 0)

    return pixel


def spinner_frame(offset):
    def pixel(x, y):
        u, v = x - 15.5, y - 15.5
        d = math.hypot(u, v)
        if d < 9 or d > 15:
            return (0, 0, 0, 0)
        angle = (math.degrees(math.atan2(v, u)) + offset) % 360
        return (255, 255, 255, 60 + 195 * angle / 360.0)

    return pixel


def atlas(x, y):
    return spinner_frame(0)(x, y) if x < 32 else spinner_frame(180)(x - 32, y)


def silent_mp3(path):
    # One silent MPEG-1 layer III frame (128 kbit/s, 44.1 kHz): enough for a
    # file that exists; the engine's audio only records what is played.
    frame = b"\xff\xfb\x90\x64" + bytes(413)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(frame)


# Captions the message box's buttons carry.
OK_CAPTIONS = "确定立即重试更新下载退出继续好的知道了前往登录返回是"
CANCEL_CAPTIONS = "取消咨询客服稍后再说退出否关闭返回"


def add_kit_set():
    """Toast plate and the message box's pictures and fonts."""
    write_png(os.path.join(OUT, "common/hinting/back.png"), 64, 40,
              rounded_box(64, 40, 12, (20, 20, 20, 200), (90, 90, 90, 220), 2))
    box = os.path.join(OUT, "common/messagebox")
    write_png(os.path.join(box, "back.png"), 592, 391,
              rounded_box(592, 391, 24, (250, 236, 200, 255), (160, 100, 50, 255), 5))
    write_png(os.path.join(box, "logo.png"), 532, 324,
              rounded_box(532, 324, 20, (240, 220, 170, 255), (200, 150, 80, 255), 3))
    write_png(os.path.join(box, "title.png"), 320, 62,
              rounded_box(320, 62, 20, (200, 80, 40, 255), (120, 40, 20, 255), 3))
    write_png(os.path.join(box, "btn_ok.png"), 216, 78,
              rounded_box(216, 78, 22, (250, 170, 40, 255), (160, 90, 20, 255), 3))
    write_png(os.path.join(box, "btn_cancel.png"), 216, 78,
              rounded_box(216, 78, 22, (90, 170, 230, 255), (30, 90, 150, 255), 3))
    make_fnt.make_font(os.path.join(box, "ok.fnt"), OK_CAPTIONS, 40, (255, 255, 255), (400, 300), write_png)
    make_fnt.make_font(os.path.join(box, "cancel.fnt"), CANCEL_CAPTIONS, 40, (255, 250, 220), (400, 300),
                       write_png)


AWARD_TITLES = "恭喜获得签到奖励领取成功任务完成购买抽奖邮件附件"
AWARD_BUTTONS = "查看立即前往去比赛领取使用"
AWARD_COUNTS = "x0123456789.,万亿天"


def write_award_armature(path):
    """The reward title animation: a bone "layer_title" that pops in, then
    a gentle loop ("hall_get_loop")."""
    text = """{
  "format": "hall-armature",
  "version": 1,
  "frameRate": 60,
  "armatures": [
    {
      "name": "hall_get",
      "bones": [
        {"name": "glow", "x": 0, "y": 150, "z": -1, "displays": [{"image": "glow.png"}]},
        {"name": "layer_title", "x": 0, "y": 150, "displays": [{"image": "a0.png"}]}
      ],
      "animations": [
        {
          "name": "hall_get",
          "frames": 24,
          "loop": false,
          "bones": {
            "layer_title": [{"frame": 0, "scaleX": 0.2, "scaleY": 0.2, "opacity": 0},
                            {"frame": 16, "scaleX": 1.15, "scaleY": 1.15, "opacity": 255},
                            {"frame": 24, "scaleX": 1, "scaleY": 1, "opacity": 255}],
            "glow": [{"frame": 0, "opacity": 0}, {"frame": 24, "opacity": 255}]
          }
        },
        {
          "name": "hall_get_loop",
          "frames": 120,
          "loop": true,
          "bones": {
            "glow": [{"frame": 0, "rotation": 0}, {"frame": 120, "rotation": 360}]
          }
        }
      ]
    }
  ]
}
"""
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def glow(size):
    def pixel(x, y):
        d = math.hypot(x - size / 2.0, y - size / 2.0) / (size / 2.0)
        if d >= 1:
            return (0, 0, 0, 0)
        ray = 0.5 + 0.5 * math.cos(8 * math.atan2(y - size / 2.0, x - size / 2.0))
        return (255, 220, 90, 200 * (1 - d) * (0.4 + 0.6 * ray))

    return pixel


def add_award_set():
    """The reward popup's pictures, fonts, title animation and sound."""
    write_png(os.path.join(OUT, "common/transparent.png"), 4, 4, lambda x, y: (0, 0, 0, 0))
    award = os.path.join(OUT, "common/award")
    write_png(os.path.join(award, "a0.png"), 420, 90,
              rounded_box(420, 90, 30, (210, 50, 40, 255), (255, 210, 90, 255), 4))
    write_png(os.path.join(award, "glow.png"), 300, 300, glow(300))
    write_png(os.path.join(award, "btn_true.png"), 216, 78,
              rounded_box(216, 78, 22, (250, 170, 40, 255), (160, 90, 20, 255), 3))
    write_png(os.path.join(award, "btn_do.png"), 216, 78,
              rounded_box(216, 78, 22, (80, 190, 90, 255), (30, 110, 40, 255), 3))
    write_png(os.path.join(award, "prop_bg.png"), 130, 130,
              rounded_box(130, 130, 18, (90, 50, 30, 220), (255, 200, 90, 255), 3))
    write_award_armature(os.path.join(award, "hall_get.ExportJson"))
    make_fnt.make_font(os.path.join(award, "hall_get.fnt"), AWARD_TITLES, 44, (255, 240, 160), None, write_png)
    make_fnt.make_font(os.path.join(award, "number_hall_button_wenzi.fnt"), AWARD_BUTTONS, 34, (255, 255, 255),
                       None, write_png)
    make_fnt.make_font(os.path.join(award, "number_hall_jianglishuliang.fnt"), AWARD_COUNTS, 26, (255, 230, 120),
                       None, write_png)
    silent_mp3(os.path.join(OUT, "sound/award.mp3"))


def main():
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    write_png(os.path.join(OUT, "common/mask.png"), 16, 16, lambda x, y: (0, 0, 0, 160))
    write_png(os.path.join(OUT, "common/popups/back.png"), 96, 96,
              rounded_box(96, 96, 18, (250, 236, 200, 255), (160, 100, 50, 255), 4))
    write_png(os.path.join(OUT, "common/popups/btn_close.png"), 48, 48, close_button(48))
    write_png(os.path.join(OUT, "common/tips.png"), 20, 20, disc(20, (230, 30, 30, 255), (255, 255, 255, 255)))
    write_png(os.path.join(OUT, "common/img_bubble_down.png"), 160, 60, bubble(160, 60, True))
    write_png(os.path.join(OUT, "common/img_bubble_up.png"), 160, 60, bubble(160, 60, False))
    ani = os.path.join(OUT, "ani/ani_loading")
    os.makedirs(ani, exist_ok=True)
    for name in ("ani_loading.json", "ani_loading.plist"):
        shutil.copy(os.path.join(FIXTURES, name), os.path.join(ani, name))
    write_png(os.path.join(ani, "ani_loading.png"), 64, 32, atlas)
    silent_mp3(os.path.join(OUT, "sound/close.mp3"))
    silent_mp3(os.path.join(OUT, "sound/click.mp3"))
    add_kit_set()
    add_award_set()


if __name__ == "__main__":
    main()
