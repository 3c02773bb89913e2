#!/usr/bin/env python3
"""Draws the friend-room pictures into the common package
(assets/packages/7000/common/friendsite/): the entry panel's two buttons,
the join panel with its number strip, keys and key font, and the info popup
of a found room. Called by make_social.py; deletes nothing.

Each picture is a rounded box of its own colour carrying the words the
player reads on it, like the other pictures of the area.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
import make_fnt  # noqa: E402
from picture_kit import outlined, rounded_box, write_png  # noqa: E402

OUT = os.path.join(HERE, "7000", "common", "friendsite")

CLEAR = (0, 0, 0, 0)
CREAM = (250, 236, 210, 255)
PAPER = (255, 248, 232, 255)
BROWN = (150, 90, 45, 255)
DARK = (110, 60, 25, 255)
ORANGE = (240, 150, 50, 255)
GREEN = (90, 180, 90, 255)
BLUE = (80, 140, 210, 255)
RED = (210, 70, 50, 255)
TAN = (235, 205, 160, 255)
WHITE = (255, 255, 255)
EDGE = (70, 35, 10)


def box(path, width, height, fill, text=None, size=28, colour=WHITE, border=DARK, radius=16, edge=3):
    base = rounded_box(width, height, radius, fill, border, edge)
    if text:
        base = outlined(base, width, height, text, size, colour, EDGE)
    write_png(path, width, height, base)


def add_entry_set():
    box(os.path.join(OUT, "btn_create.png"), 300, 210, ORANGE, "创建房间", 44, border=(160, 90, 20, 255), radius=28)
    box(os.path.join(OUT, "btn_room.png"), 300, 210, BLUE, "我的房间", 44, border=(40, 80, 140, 255), radius=28)


def add_join_set():
    folder = os.path.join(OUT, "join")
    os.makedirs(folder, exist_ok=True)
    box(os.path.join(folder, "join_back.png"), 520, 500, CREAM, border=BROWN, radius=24, edge=5)
    box(os.path.join(folder, "title.png"), 240, 46, (200, 120, 60, 255), "加入房间", 30, border=DARK, radius=20)
    box(os.path.join(folder, "join_img_label.png"), 480, 70, PAPER, border=TAN, radius=14)
    box(os.path.join(folder, "btn_item.png"), 140, 62, (245, 225, 190, 255), border=BROWN, radius=14)
    box(os.path.join(folder, "btn_delete.png"), 140, 62, RED, "删除", 28, border=(130, 40, 30, 255), radius=14)
    box(os.path.join(folder, "btn_clear.png"), 140, 62, GREEN, "清空", 28, border=(30, 110, 40, 255), radius=14)
    make_fnt.make_font(os.path.join(folder, "fnt_num.fnt"), "0123456789", 36, (120, 60, 30), None, write_png)


def add_info_set():
    folder = os.path.join(OUT, "info")
    os.makedirs(folder, exist_ok=True)
    box(os.path.join(folder, "back.png"), 664, 466, CREAM, border=BROWN, radius=24, edge=6)
    box(os.path.join(folder, "title.png"), 240, 46, (200, 120, 60, 255), "房间信息", 30, border=DARK, radius=20)
    # A caption stands 168 left of its frame's centre and the 300-wide frame
    # is drawn over the caption's right 47 points: the words keep to the
    # caption's left 80 points, clear of the frame.
    for name, text in (("label_nickname.png", "房主昵称"), ("label_gamename.png", "游戏名称")):
        write_png(os.path.join(folder, name), 130, 44,
                  outlined(rounded_box(130, 44, 16, CLEAR, CLEAR, 3), 130, 44, text, 19, (150, 80, 40), EDGE,
                           centre=(41, 22), thickness=1))
    box(os.path.join(folder, "img_back.png"), 300, 54, PAPER, border=TAN, radius=12)
    box(os.path.join(folder, "btn_ok.png"), 220, 70, GREEN, "进入房间", 30, border=(30, 110, 40, 255), radius=22)


# The games whose list buttons get labels: the sample games by name, the
# rest of the range by number.
GAME_NAMES = {101: "斗地主", 102: "四川麻将", 103: "二人麻将", 104: "中国象棋", 106: "比大小"}
GAME_IDS = range(101, 111)


def add_create_set():
    folder = os.path.join(OUT, "create")
    os.makedirs(folder, exist_ok=True)
    box(os.path.join(folder, "back.png"), 904, 580, CREAM, border=BROWN, radius=24, edge=6)
    box(os.path.join(folder, "title.png"), 240, 46, (200, 120, 60, 255), "创建房间", 30, border=DARK, radius=20)
    box(os.path.join(folder, "label_type.png"), 90, 40, CLEAR, "玩法", 26, (150, 80, 40), border=CLEAR)
    box(os.path.join(folder, "label_count.png"), 90, 40, CLEAR, "局数", 26, (150, 80, 40), border=CLEAR)
    box(os.path.join(folder, "label_desc.png"), 90, 40, CLEAR, "说明", 26, (150, 80, 40), border=CLEAR)
    box(os.path.join(folder, "check.png"), 36, 36, GREEN, "✓", 26, border=(30, 110, 40, 255), radius=8)
    box(os.path.join(folder, "nocheck.png"), 36, 36, PAPER, border=BROWN, radius=8)
    box(os.path.join(folder, "desc_bg.png"), 500, 130, PAPER, border=TAN, radius=14)
    box(os.path.join(folder, "btn_ok.png"), 220, 70, ORANGE, "创建", 32, border=(160, 90, 20, 255), radius=22)
    for game in GAME_IDS:
        name = GAME_NAMES.get(game, "游戏%d" % game)
        box(os.path.join(folder, "%d_1.png" % game), 150, 44, CLEAR, name, 26, (150, 80, 40), border=CLEAR)
        box(os.path.join(folder, "%d_2.png" % game), 150, 44, CLEAR, name, 26, (255, 240, 200), border=CLEAR)


def add_room_set():
    folder = os.path.join(OUT, "room")
    os.makedirs(folder, exist_ok=True)
    box(os.path.join(folder, "back.png"), 664, 466, CREAM, border=BROWN, radius=24, edge=6)
    box(os.path.join(folder, "title.png"), 240, 46, (200, 120, 60, 255), "我的房间", 30, border=DARK, radius=20)
    box(os.path.join(folder, "noroom.png"), 360, 120, PAPER, "暂时没有房间", 32, (180, 110, 60), border=TAN)
    box(os.path.join(folder, "item_room.png"), 600, 105, (245, 225, 190, 255), border=BROWN, radius=14)
    box(os.path.join(folder, "btn_enter.png"), 100, 56, GREEN, "进入", 28, border=(30, 110, 40, 255), radius=18)
    box(os.path.join(folder, "btn_dismiss.png"), 100, 56, RED, "解散", 28, border=(130, 40, 30, 255), radius=18)


def main():
    os.makedirs(OUT, exist_ok=True)
    add_entry_set()
    add_join_set()
    add_info_set()
    add_create_set()
    add_room_set()


if __name__ == "__main__":
    main()
