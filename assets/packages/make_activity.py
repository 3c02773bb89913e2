#!/usr/bin/env python3
"""Draws the pictures of activities and rewards's popups into the sample packages
(assets/packages/7000/ for the common ones, devserver/data/packages/5000/ or
the game packages for the rest). Run by assets/make_all.py after make_7000.py;
deletes nothing.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
import picture_kit  # noqa: E402,F401
from picture_kit import disc, outlined, rounded_box, write_png  # noqa: E402
import make_fnt  # noqa: E402
import activity_script_art  # noqa: E402

OUT = os.path.join(HERE, "7000")
# The sample app's own package (7000 + app id 107).
APP_OUT = os.path.join(HERE, "7107")
# The prop package, for the pictures of the sign-in's sample awards.
PROP_OUT = os.path.join(HERE, "5000")
# Props and rights of the sample sign-in record: id -> (word, colour).
SIGN_PROPS = {1007: ("月卡", (230, 120, 40)), 1012: ("喇叭", (70, 160, 220)), 1020: ("记牌", (120, 90, 200))}
PROP_SIZE = 100


def out(name):
    return os.path.join(OUT, name)


def panel(w, h, fill, border, radius=28, edge=6):
    return rounded_box(w, h, radius, fill + (255,), border + (255,), edge)


def button(w, h, text, size, fill, border, colour=(255, 255, 255), edge=(90, 40, 10)):
    return outlined(panel(w, h, fill, border, min(h // 2 - 2, 24), 3), w, h, text, size, colour, edge)


def close_button(path):
    write_png(path, 64, 64, outlined(disc(64, (220, 80, 50, 255), (120, 30, 20, 255)), 64, 64, "×", 44,
                                     (255, 255, 255), (120, 30, 20)))


def banded(w, h, top, bottom, border, radius=28, edge=6):
    """A panel whose fill runs from top to bottom colour."""
    box = rounded_box(w, h, radius, (0, 0, 0, 255), border + (255,), edge)

    def pixel(x, y):
        c = box(x, y)
        if c[3] == 0 or c[:3] == border:
            return c
        t = y / max(1, h - 1)
        return tuple(int(top[i] * (1 - t) + bottom[i] * t) for i in range(3)) + (255,)

    return pixel


# ---- returning-player sign-in ----------------------------------------------------

DAY_GLYPHS = "第天1234567"


def add_regression():
    base = "common/regression/"
    w, h = 859, 534
    back = outlined(banded(w, h, (255, 236, 196), (250, 206, 150), (170, 84, 44)), w, h, "回归七天乐", 40,
                    (255, 240, 200), (170, 60, 20), centre=(w // 2 - 300, 50))
    # The left of the panel, beside the days: the activity's promise.
    back = outlined(back, w, h, "老友回归\n七天好礼\n天天领", 44, (255, 250, 230), (200, 80, 30), centre=(150, 300))
    write_png(out(base + "back.png"), w, h, back)
    close_button(out(base + "btn_close.png"))
    write_png(out(base + "btn_award.png"), 230, 78,
              button(230, 78, "签到领奖", 34, (250, 170, 40), (160, 90, 20)))
    write_png(out(base + "btn_unaward.png"), 230, 78,
              button(230, 78, "今日已签", 34, (170, 170, 170), (110, 110, 110), edge=(70, 70, 70)))
    write_png(out(base + "item_bg.png"), 120, 150, panel(120, 150, (255, 248, 228), (214, 150, 90), 16, 4))
    write_png(out(base + "item_bg_2.png"), 120, 150, panel(120, 150, (255, 236, 150), (240, 120, 30), 16, 6))
    write_png(out(base + "item.png"), 160, 300, panel(160, 300, (255, 244, 220), (214, 150, 90), 20, 4))
    write_png(out(base + "item_2.png"), 160, 300, panel(160, 300, (255, 232, 140), (240, 120, 30), 20, 6))

    def mark(size):
        return outlined(disc(size, (80, 170, 80, 220), (40, 110, 40, 255)), size, size, "已签", size // 3,
                        (255, 255, 255), (30, 90, 30))

    write_png(out(base + "status_1.png"), 84, 84, mark(84))
    write_png(out(base + "status_2.png"), 120, 120, mark(120))
    make_fnt.make_font(out(base + "fnt_day.fnt"), DAY_GLYPHS, 26, (170, 84, 44), None, write_png)


# ---- lottery-ticket page ---------------------------------------------------------

def add_lottery():
    base = "common/lottery/"
    w, h = 876, 580
    write_png(out(base + "back.png"), w, h, banded(w, h, (255, 240, 210), (252, 214, 160), (160, 90, 40)))
    write_png(out(base + "title.png"), 300, 62,
              outlined(panel(300, 62, (220, 90, 40), (130, 40, 20), 24, 3), 300, 62, "奖券中心", 34,
                       (255, 246, 220), (110, 40, 15)))
    write_png(out(base + "img_banner.png"), 820, 140,
              outlined(banded(820, 140, (255, 120, 60), (230, 60, 40), (150, 30, 20), 20, 4), 820, 140,
                       "奖券兑换好礼", 44, (255, 240, 150), (140, 30, 10), centre=(150, 70)))
    write_png(out(base + "img_hint1.png"), 260, 44,
              outlined(rounded_box(260, 44, 20, (0, 0, 0, 0), (0, 0, 0, 0), 0), 260, 44, "点击前往兑换 >", 26,
                       (255, 255, 255), (140, 30, 10)))
    write_png(out(base + "img_hint2.png"), 260, 44,
              outlined(rounded_box(260, 44, 20, (0, 0, 0, 0), (0, 0, 0, 0), 0), 260, 44, "奖券不足，快去赚取", 24,
                       (255, 255, 255), (140, 30, 10)))
    write_png(out(base + "item_back.png"), 810, 100, panel(810, 100, (255, 250, 236), (214, 160, 110), 16, 3))
    write_png(out(base + "btn_ok.png"), 140, 58, button(140, 58, "去完成", 28, (250, 170, 40), (160, 90, 20)))
    icons = [((90, 170, 230), "任"), ((240, 120, 60), "月"), ((220, 70, 90), "签")]
    for n, (colour, text) in enumerate(icons, 1):
        write_png(out(base + "img_icon_%d.png" % n), 80, 80,
                  outlined(disc(80, colour + (255,), (120, 60, 30, 255)), 80, 80, text, 38))
    write_png(out(base + "info_back.png"), 220, 50, panel(220, 50, (120, 60, 30), (80, 40, 20), 22, 3))
    write_png(out(base + "img_lottery.png"), 44, 32,
              outlined(panel(44, 32, (250, 200, 60), (180, 110, 20), 6, 2), 44, 32, "券", 20, (200, 60, 20),
                       (255, 240, 200), thickness=1))


# ---- invitation, picture course, award centre ----------------------------------

def add_invite():
    base = "common/invite/"
    w, h = 853, 640
    write_png(out(base + "back.png"), w, h,
              outlined(banded(w, h, (255, 150, 90), (240, 80, 60), (150, 40, 20)), w, h, "邀请好友一起玩\n好友越多，奖励越多",
                       48, (255, 246, 200), (140, 30, 10)))
    close_button(out(base + "btn_close.png"))
    write_png(out(base + "btn_share.png"), 280, 84, button(280, 84, "分享给好友", 36, (80, 190, 90), (30, 110, 40)))


def add_course():
    w, h = 810, 576
    write_png(out("common/course/bg_hw.png"), w, h,
              outlined(banded(w, h, (240, 248, 255), (200, 222, 246), (60, 110, 170)), w, h,
                       "玩法教程\n按提示完成每一步", 44, (255, 255, 255), (40, 80, 140)))


def add_award_centre():
    w, h = 290, 186
    write_png(out("scene_room/awardcenter.png"), w, h, panel(w, h, (70, 40, 30), (230, 180, 90), 18, 4))


def add_share_files():
    w, h = 500, 400
    write_png(os.path.join(APP_OUT, "share.png"), w, h,
              outlined(banded(w, h, (255, 170, 80), (240, 90, 50), (150, 40, 20), 20, 4), w, h,
                       "来玩牌\n斗地主 麻将 跑得快", 40, (255, 246, 200), (140, 30, 10)))
    write_png(os.path.join(APP_OUT, "icon.png"), 120, 120,
              outlined(panel(120, 120, (240, 90, 50), (150, 40, 20), 24, 4), 120, 120, "牌", 64))


def add_sign_props():
    """The pictures of the sample record's props and rights, where the prop
    package does not draw them already."""
    for prop, (word, colour) in SIGN_PROPS.items():
        path = os.path.join(PROP_OUT, "prop_%d.png" % prop)
        if os.path.exists(path):
            continue
        write_png(path, PROP_SIZE, PROP_SIZE,
                  outlined(panel(PROP_SIZE, PROP_SIZE, colour, (90, 50, 30), 20, 4), PROP_SIZE, PROP_SIZE, word, 34))


def main():
    activity_script_art.add_all()
    add_sign_props()
    add_regression()
    add_lottery()
    add_invite()
    add_course()
    add_award_centre()
    add_share_files()


if __name__ == "__main__":
    main()
