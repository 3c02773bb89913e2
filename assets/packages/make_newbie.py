#!/usr/bin/env python3
"""Draws the newbie popup's pictures into package 7000
("common/newbietaskEx/"): the frame's tabs and close button, the daily flop
page (background, lever, reels' font, buttons, marks, choice and help
popups) and the fonts "flop_nub.fnt" and "33.fnt". Called by
make_welfare.py; deletes nothing.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import captioned, disc, outlined, rounded_box, write_png  # noqa: E402

import make_fnt  # noqa: E402

OUT = os.path.join(HERE, "7000")
N = "common/newbietaskEx/"

CLEAR = (0, 0, 0, 0)
CREAM = (250, 236, 200, 255)
BROWN = (160, 100, 50, 255)
DARK = (110, 60, 25, 255)
RED = (200, 70, 50, 255)
GOLD = (250, 205, 50, 255)
GREY = (150, 150, 150, 255)


def png(rel, w, h, pixel):
    write_png(os.path.join(OUT, N + rel), w, h, pixel)


def clear(x, y):
    return CLEAR


def box(w, h, fill, border=BROWN, radius=16, edge=3):
    return rounded_box(w, h, radius, fill, border, edge)


def banded(base, top, bottom, colour, fill=CREAM):
    """base with the band of rows top..bottom (from the top) filled with
    colour wherever base shows fill (inside the frame's edge)."""
    def pixel(x, y):
        p = base(x, y)
        if top <= y < bottom and p == fill:
            return colour
        return p
    return pixel


# The dark band under the near-white countdown of both pages (rows from the
# top of their 752 x 540 backgrounds).
COUNTDOWN_BAND = (78, 132)
BAND = (110, 65, 35, 255)


def button(rel, w, h, fill, text, size=26):
    png(rel, w, h, outlined(box(w, h, fill, DARK, 18, 3), w, h, text, size))


def add_frame():
    png("btn_close.png", 56, 56, outlined(disc(56, RED, (120, 40, 20, 255)), 56, 56, "X", 30))
    for name, text, fill in (("flop", "翻翻乐", (240, 140, 50, 255)), ("newbie", "新手任务", (240, 140, 50, 255))):
        button(name + ".png", 130, 150, fill, text, 26)
        button(name + "2.png", 130, 150, (190, 160, 120, 255), text, 26)


def add_flop_page():
    png("back1.png", 752, 540, banded(box(752, 540, CREAM, BROWN, 26, 6), *COUNTDOWN_BAND, BAND))
    png("flop_time.png", 150, 60, captioned(box(150, 60, (255, 246, 225, 255), BROWN, 14, 2), 150, 60,
                                             "刷新卡", 20, (150, 90, 40)))
    png("bar.png", 60, 260, box(60, 260, (200, 80, 60, 255), DARK, 26, 3))
    png("bar2.png", 60, 260, box(60, 260, (140, 60, 40, 255), DARK, 26, 3))
    png("is_received.png", 180, 60, outlined(box(180, 60, (90, 160, 90, 255), DARK, 18, 3), 180, 60, "已领取", 28))
    button("sign_in.png", 200, 64, (240, 140, 40, 255), "签到", 30)
    button("sign_finish.png", 200, 64, GREY, "已签到", 30)
    png("img_sgin_1.png", 48, 48, disc(48, (255, 250, 235, 255), BROWN))
    png("img_sgin_2.png", 48, 48, outlined(disc(48, (90, 180, 90, 255), (40, 110, 40, 255)), 48, 48, "√", 26))
    button("receive_award.png", 200, 64, (240, 140, 40, 255), "领取奖励", 28)
    button("flop_again.png", 200, 64, (90, 140, 200, 255), "再翻一次", 28)
    button("no_time_flop.png", 200, 64, GREY, "次数已用完", 26)
    png("flop_again_hint.png", 120, 30, captioned(clear, 120, 30, "消耗刷新卡", 18, (200, 70, 50)))
    png("btn_help.png", 48, 48, outlined(disc(48, (90, 140, 200, 255), (40, 70, 120, 255)), 48, 48, "?", 28))
    png("popup.png", 570, 396, box(570, 396, CREAM, BROWN, 24, 5))
    button("get_award.png", 180, 60, (240, 140, 40, 255), "直接领取", 26)
    button("buy_flop.png", 180, 60, (90, 140, 200, 255), "购买刷新卡", 24)
    png("flop_help.png", 540, 380, captioned(box(540, 380, CREAM, BROWN, 24, 5), 540, 380,
                                             "每日签到翻开一位数字", 26, (110, 60, 25)))
    make_fnt.make_font(os.path.join(OUT, N + "flop_nub.fnt"), "0123456789?", 64, (160, 60, 20))
    make_fnt.make_font(os.path.join(OUT, N + "33.fnt"), "0123456789天小时分", 24, (255, 248, 228))


def add_task_page():
    png("back2.png", 752, 540, banded(box(752, 540, CREAM, BROWN, 26, 6), *COUNTDOWN_BAND, BAND))
    png("item_back.png", 678, 106, box(678, 106, (255, 246, 225, 255), (210, 160, 100, 255), 14, 2))
    png("item_back2.png", 678, 106, box(678, 106, (255, 230, 200, 255), (220, 130, 70, 255), 14, 2))
    png("progress_back.png", 149, 20, rounded_box(149, 20, 10, (120, 80, 50, 255), (120, 80, 50, 255), 0))
    # A deep green, so that the white count on a full bar stays legible.
    png("progress.png", 149, 20, rounded_box(149, 20, 10, (35, 125, 50, 255), (35, 125, 50, 255), 0))
    button("btn_task.png", 150, 56, GREY, "未完成", 26)
    button("btn_award.png", 150, 56, (240, 140, 40, 255), "领取", 28)
    button("btn_finish.png", 150, 56, (190, 160, 120, 255), "已领取", 26)
    button("tomorrow_refresh_btn.png", 150, 56, (190, 160, 120, 255), "明日刷新", 24)
    for day in range(1, 6):
        png("d%d.png" % day, 60, 36, outlined(box(60, 36, RED, DARK, 10, 2), 60, 36, "第%d天" % day, 18))
    png("light.png", 678, 106, box(678, 106, (255, 255, 200, 110), (255, 240, 120, 200), 14, 3))
    png("ellipse.png", 84, 84, disc(84, (255, 250, 235, 255), (200, 150, 90, 255)))
    png("rectangle.png", 136, 35, box(136, 35, (255, 236, 190, 255), (200, 150, 90, 255), 12, 2))
    png("task_hint.png", 300, 40, captioned(clear, 300, 40, "胜利天数已满，可去兑换", 22, (200, 70, 50)))
    png("mascot.png", 160, 160, outlined(disc(160, GOLD, (170, 110, 20, 255)), 160, 160, "^_^", 40))
    png("img_hint.png", 150, 60, captioned(box(150, 60, (255, 255, 255, 255), BROWN, 14, 2), 150, 60,
                                           "明天再来", 22, (110, 60, 25)))
    png("gold.png", 48, 48, disc(48, GOLD, (170, 110, 20, 255)))
    png("exchange_popup.png", 560, 360, captioned(box(560, 360, CREAM, BROWN, 24, 5), 560, 360,
                                                  "奖券可以兑换奖品啦", 28, (110, 60, 25)))
    button("btn_exchange.png", 200, 60, (240, 140, 40, 255), "去兑换", 28)


def main():
    add_frame()
    add_flop_page()
    add_task_page()


if __name__ == "__main__":
    main()
