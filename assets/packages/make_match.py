"""Draws the daily match popup, its ranking panel and the match help into
assets/packages/7000/common/match/, with their bitmap fonts. Called from
make_contest.py."""
import os

import make_fnt
from picture_kit import captioned, disc, outlined, rounded_box, write_png

HERE = os.path.dirname(os.path.abspath(__file__))
M = os.path.join(HERE, "7000", "common", "match")

CREAM = (252, 240, 214, 255)
BROWN = (150, 88, 40, 255)
DARK = (110, 60, 25, 255)
GOLD = (250, 190, 50, 255)
RED = (210, 70, 45, 255)
GREEN = (70, 170, 80, 255)
BLUE = (70, 140, 220, 255)
GREY = (150, 150, 150, 255)
PURPLE = (140, 90, 220, 255)

DIGITS = "0123456789"
# Titles of the sample matches.
NAME_TEXT = "比大小早场午场晚场日赛每日积分金币夜" + DIGITS
TIME_TEXT = DIGITS + "时分秒后开始"


def path(name):
    return os.path.join(M, name)


def button(name, w, h, fill, text, size=24):
    write_png(path(name), w, h, outlined(rounded_box(w, h, h // 3, fill, DARK, 3), w, h, text, size))


def badge(name, size, fill, text, text_size):
    write_png(path(name), size, size, outlined(disc(size, fill, DARK), size, size, text, text_size))


def box(name, w, h, fill, edge, radius, text=None, size=22, colour=(255, 255, 255)):
    base = rounded_box(w, h, radius, fill, edge, 2)
    if text is not None:
        base = captioned(base, w, h, text, size, colour)
    write_png(path(name), w, h, base)


def main():
    # The popup and its tabs.
    write_png(path("back.png"), 828, 572, rounded_box(828, 572, 24, CREAM, BROWN, 5))
    write_png(path("btn_close.png"), 56, 56, outlined(disc(56, RED, DARK), 56, 56, "X", 28))
    box("btn_tab_1.png", 216, 94, (255, 236, 200, 255), BROWN, 14)
    box("btn_tab_2.png", 216, 94, (250, 200, 120, 255), DARK, 14)
    box("item_status.png", 60, 26, GREEN, DARK, 12, "进行中", 14)
    box("item_status_end.png", 60, 26, GREY, DARK, 12, "已结束", 14)
    # The prize icons are low plates: a prize's count stands 20 below the
    # icon's middle, and its glyphs reach 9 above their own middle, so an
    # icon higher than 22 would stand on the count.
    box("img_gold.png", 40, 20, GOLD, DARK, 9, "金", 15, DARK[:3])
    box("img_lottery.png", 40, 20, PURPLE, DARK, 9, "券", 15)
    # The prize counts stand on the pale tabs and rows, the chosen tab's
    # title on its deeper plate: dark glyphs read on both (contrast above 4:1).
    make_fnt.make_font(path("fnt_award.fnt"), DIGITS + "万", 20, (90, 20, 0))
    make_fnt.make_font(path("fnt_name_1.fnt"), NAME_TEXT, 24, (130, 65, 8))
    make_fnt.make_font(path("fnt_name_2.fnt"), NAME_TEXT, 24, (150, 30, 10))

    # The ranking panel and its rows.
    badge("img_start.png", 24, RED, "奖", 14)
    badge("btn_exchange.png", 52, GOLD, "兑", 24)
    badge("btn_help.png", 52, BLUE, "?", 28)
    badge("btn_refresh.png", 52, GREEN, "刷", 24)
    button("btn_start_game.png", 160, 60, GREEN, "开始游戏", 26)
    make_fnt.make_font(path("fnt_time.fnt"), TIME_TEXT, 26, (165, 50, 5))
    make_fnt.make_font(path("fnt_range.fnt"), DIGITS, 28, (150, 75, 52))
    box("item_bg.png", 578, 74, (255, 246, 226, 255), (220, 180, 120, 255), 14)
    box("img_hint.png", 200, 34, (240, 225, 200, 255), (220, 180, 120, 255), 16, "虚位以待", 20, (150, 75, 52))
    # The score label is white: a deep plate under it.
    box("img_score_bg.png", 110, 34, (165, 95, 40, 255), DARK, 16)
    badge("img_unrank.png", 50, GREY, "未", 24)
    for rank, fill in ((1, GOLD), (2, (200, 200, 210, 255)), (3, (205, 130, 70, 255))):
        badge("img_rank_%d.png" % rank, 50, fill, str(rank), 26)

    # The match help.
    write_png(path("match_help_bg.png"), 828, 533, rounded_box(828, 533, 24, CREAM, BROWN, 5))
    text = "\n".join(["每日比赛规则", "", "1. 比赛时间内进入游戏即可参赛。", "2. 按比赛积分排名，积分相同比先后。",
                      "3. 比赛结束后按名次发放奖励。", "4. 金币直接到账，奖券可在兑换中心兑换奖品。", "",
                      "5. 最终解释权归游戏大厅所有。"])
    write_png(path("match_help_hint.png"), 780, 493,
              captioned(rounded_box(780, 493, 12, (255, 250, 236, 255), (210, 170, 110, 255), 2), 780, 493, text, 24,
                        (120, 60, 25)))
