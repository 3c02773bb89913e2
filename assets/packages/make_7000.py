#!/usr/bin/env python3
"""Draws the sample common resource package 7000 (pictures, the loading
armature, placeholder sounds) into assets/packages/7000/.

Plain Python (zlib only): every picture is computed pixel by pixel from
simple shapes, so the package is the project's own and can be drawn again
at any time. Other generators add to the same folder, so the whole package
is drawn by python3 assets/make_all.py, which empties the folder first; this
script deletes nothing.
"""
import math
import os
import shutil
import sys

import make_fnt

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import armature_header_text, captioned, disc, outlined, rounded_box, write_file, write_png  # noqa: E402
import picture_kit  # noqa: E402

OUT = os.path.join(HERE, "7000")
# The sample users' own head pictures, which the bundled web server serves
# at the configuration's head-picture address (URL 54).
FACES = os.path.join(HERE, "..", "..", "devserver", "data", "web", "face")
FIXTURES = os.path.join(HERE, "..", "..", "tests", "fixtures", "armature")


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
    write_file(path, picture_kit.silent_mp3())


# Captions the message box's buttons carry.
OK_CAPTIONS = "确定立即重试更新下载退出继续好的知道了前往登录返回是充值"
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
    # Every message box of the hall is titled "提示": the title is a picture.
    write_png(os.path.join(box, "title.png"), 320, 62,
              outlined(rounded_box(320, 62, 20, (200, 80, 40, 255), (120, 40, 20, 255), 3), 320, 62, "提示", 36,
                       (255, 246, 220), (110, 40, 15)))
    # The captions are white and cream: the plates are deep enough for them.
    write_png(os.path.join(box, "btn_ok.png"), 216, 78,
              rounded_box(216, 78, 22, (165, 95, 10, 255), (110, 60, 10, 255), 3))
    write_png(os.path.join(box, "btn_cancel.png"), 216, 78,
              rounded_box(216, 78, 22, (35, 100, 165, 255), (20, 60, 110, 255), 3))
    make_fnt.make_font(os.path.join(box, "ok.fnt"), OK_CAPTIONS, 40, (255, 255, 255), (400, 300), write_png)
    make_fnt.make_font(os.path.join(box, "cancel.fnt"), CANCEL_CAPTIONS, 40, (255, 250, 220), (400, 300),
                       write_png)


AWARD_TITLES = "恭喜获得签到奖励领取成功任务完成购买抽奖邮件附件"
AWARD_BUTTONS = "查看立即前往去比赛领取使用"
AWARD_COUNTS = "x0123456789.,万亿天"


def write_award_armature(path):
    """The reward title animation: a bone "layer_title" that pops in, then
    a gentle loop ("hall_get_loop")."""
    text = armature_header_text() + """  "armatures": [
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
    # Clear for four pixels inside the edge: a turning glow is then painted
    # without a clip to its turned square.
    radius = size / 2.0 - 4

    def pixel(x, y):
        d = math.hypot(x - size / 2.0, y - size / 2.0) / radius
        if d >= 1:
            return (0, 0, 0, 0)
        ray = 0.5 + 0.5 * math.cos(8 * math.atan2(y - size / 2.0, x - size / 2.0))
        return (255, 220, 90, 200 * (1 - d) * (0.4 + 0.6 * ray))

    return pixel


def add_award_set():
    """The reward popup's pictures, fonts, title animation and sound."""
    write_png(os.path.join(OUT, "common/transparent.png"), 4, 4, lambda x, y: (0, 0, 0, 0))
    award = os.path.join(OUT, "common/award")
    # The title plate: the title label sits at (110, 28), its centre.
    write_png(os.path.join(award, "a0.png"), 220, 56,
              rounded_box(220, 56, 20, (210, 50, 40, 255), (255, 210, 90, 255), 3))
    write_png(os.path.join(award, "glow.png"), 300, 300, glow(300))
    write_png(os.path.join(award, "btn_true.png"), 216, 78,
              captioned(rounded_box(216, 78, 22, (250, 170, 40, 255), (160, 90, 20, 255), 3), 216, 78, "确定", 34))
    # The white caption stands on a deep green.
    write_png(os.path.join(award, "btn_do.png"), 216, 78,
              rounded_box(216, 78, 22, (35, 125, 50, 255), (20, 80, 30, 255), 3))
    write_png(os.path.join(award, "prop_bg.png"), 130, 130,
              rounded_box(130, 130, 18, (90, 50, 30, 220), (255, 200, 90, 255), 3))
    write_award_armature(os.path.join(award, "hall_get.ExportJson"))
    make_fnt.make_font(os.path.join(award, "hall_get.fnt"), AWARD_TITLES, 40, (255, 240, 160), None, write_png)
    make_fnt.make_font(os.path.join(award, "number_hall_button_wenzi.fnt"), AWARD_BUTTONS, 34, (255, 255, 255),
                       None, write_png)
    make_fnt.make_font(os.path.join(award, "number_hall_jianglishuliang.fnt"), AWARD_COUNTS, 26, (255, 230, 120),
                       None, write_png)
    silent_mp3(os.path.join(OUT, "sound/award.mp3"))


def head(size, skin, hair, shirt):
    """A simple head portrait on a round plate, clear outside the circle, so
    that it sits inside the avatar's round frame."""
    def pixel(x, y):
        u, v = (x + 0.5) / size, (y + 0.5) / size
        if math.hypot(u - 0.5, v - 0.5) > 0.5:
            return (0, 0, 0, 0)
        if math.hypot(u - 0.5, v - 0.42) < 0.22:
            if v < 0.34 and math.hypot(u - 0.5, v - 0.38) > 0.12:
                return hair
            return skin
        if v > 0.66 and abs(u - 0.5) < 0.36 + (v - 0.66):
            return shirt
        return (200, 225, 240, 255)

    return pixel


def face_frame(size, colour):
    def pixel(x, y):
        d = math.hypot(x - size / 2.0 + 0.5, y - size / 2.0 + 0.5)
        if size / 2.0 - 9 <= d <= size / 2.0 - 1:
            return colour
        return (0, 0, 0, 0)

    return pixel


def add_face_set():
    """Default heads, the empty avatar plate and face frames."""
    write_png(os.path.join(OUT, "common/kong.png"), 16, 16, lambda x, y: (0, 0, 0, 0))
    for n, size in ((1, 64), (2, 120), (3, 200)):
        write_png(os.path.join(OUT, "common/boy%d.png" % n), size, size,
                  head(size, (250, 210, 170, 255), (60, 40, 20, 255), (40, 110, 200, 255)))
        write_png(os.path.join(OUT, "common/girl%d.png" % n), size, size,
                  head(size, (255, 220, 190, 255), (140, 60, 30, 255), (220, 80, 140, 255)))
    write_png(os.path.join(OUT, "face/facebox/box3000.png"), 120, 120, face_frame(120, (230, 190, 60, 255)))
    write_png(os.path.join(OUT, "face/facebox/box3005.png"), 120, 120, face_frame(120, (160, 80, 220, 255)))
    # demo1 (user 10001, face 3) and demo2 (user 10002, face 7).
    write_png(os.path.join(FACES, "10001-3.png"), 160, 160,
              head(160, (245, 200, 160, 255), (30, 30, 30, 255), (230, 140, 40, 255)))
    write_png(os.path.join(FACES, "10002-7.png"), 160, 160,
              head(160, (250, 215, 180, 255), (120, 70, 20, 255), (60, 170, 90, 255)))


def coin_frame(n):
    """A gold coin turning about its vertical axis: frame n of 8."""
    squeeze = abs(math.cos(math.pi * n / 8.0)) * 0.85 + 0.15

    def pixel(x, y):
        u, v = (x - 32) / (30.0 * squeeze), (y - 32) / 30.0
        d = math.hypot(u, v)
        if d > 1:
            return (0, 0, 0, 0)
        if d > 0.82:
            return (200, 130, 20, 255)
        shine = 40 * max(0.0, 1 - math.hypot(u + 0.35, v + 0.35))
        return (250, 200 + shine * 0.5, 50 + shine, 255)

    return pixel


def add_gold_rain_set():
    for n in range(8):
        write_png(os.path.join(OUT, "common/goldrain/gold_frame_%d.png" % n), 65, 65, coin_frame(n))
    silent_mp3(os.path.join(OUT, "sound/gold.mp3"))


TAB_CAPTIONS = ["个人信息", "我的道具", "兑换记录", "账号安全"]


def write_tab_armature(path):
    """The selected tab's animation: a glow that pulses round the button."""
    text = armature_header_text() + """  "armatures": [
    {
      "name": "xinbandt_xuanzhonganniu",
      "bones": [{"name": "glow", "displays": [{"image": "glow.png"}]}],
      "animations": [
        {
          "name": "loop",
          "frames": 60,
          "loop": true,
          "bones": {
            "glow": [{"frame": 0, "opacity": 90}, {"frame": 30, "opacity": 255}, {"frame": 60, "opacity": 90}]
          }
        }
      ]
    }
  ]
}
"""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def tab_glow(w, h):
    box = rounded_box(w, h, 20, (0, 0, 0, 0), (255, 240, 150, 255), 4)
    return box


def add_control_set():
    """The tabbed popup's frame, tab pictures, labels and animation."""
    control = os.path.join(OUT, "common/control")
    write_png(os.path.join(control, "back.png"), 895, 538,
              rounded_box(895, 538, 26, (250, 236, 200, 255), (160, 100, 50, 255), 6))
    # The tabs stand centred 100 from the frame's left edge and the page
    # begins at 170: 140 wide, a tab ends where the page begins.
    write_png(os.path.join(control, "control_btn_1.png"), 140, 70,
              rounded_box(140, 70, 18, (200, 150, 90, 255), (130, 80, 40, 255), 3))
    write_png(os.path.join(control, "control_btn_2.png"), 140, 70,
              rounded_box(140, 70, 18, (240, 120, 40, 255), (150, 60, 20, 255), 3))
    transparent = lambda x, y: (0, 0, 0, 0)
    for i, caption in enumerate(TAB_CAPTIONS):
        write_png(os.path.join(control, "tab_%d_1.png" % i), 150, 50,
                  captioned(transparent, 150, 50, caption, 26))
        write_png(os.path.join(control, "tab_%d_2.png" % i), 150, 50,
                  captioned(transparent, 150, 50, caption, 28))
    ani = os.path.join(OUT, "ani/ani_button_top")
    write_tab_armature(os.path.join(ani, "xinbandt_xuanzhonganniu.json"))
    write_png(os.path.join(ani, "glow.png"), 180, 80, tab_glow(180, 80))


# Bitmap fonts of the rich text (font0..font3): digits and the signs that
# counts and timers use; glyph boxes 60 high.
RICH_DIGITS = "0123456789+-x:.%万"
RICH_COLOURS = [(255, 220, 80), (120, 230, 120), (255, 120, 100), (130, 200, 255)]


def add_rich_text_set():
    for n, colour in enumerate(RICH_COLOURS):
        make_fnt.make_font(os.path.join(OUT, "common/richtext/font%d.fnt" % n), RICH_DIGITS, 48, colour, None,
                           write_png, line_height=60)


def main():
    write_png(os.path.join(OUT, "common/mask.png"), 16, 16, lambda x, y: (0, 0, 0, 160))
    # Drawn at the popup frame's own size, 662 x 464, so that a panel shown
    # at the picture's size (the test-server console's) holds the buttons
    # placed on it; the frame's nine-slice keeps the middle thirds.
    write_png(os.path.join(OUT, "common/popups/back.png"), 662, 464,
              rounded_box(662, 464, 18, (250, 236, 200, 255), (160, 100, 50, 255), 4))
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
    add_face_set()
    add_gold_rain_set()
    add_control_set()
    add_rich_text_set()


if __name__ == "__main__":
    main()
