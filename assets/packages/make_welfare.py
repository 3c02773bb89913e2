#!/usr/bin/env python3
"""Draws the pictures of welfare and tasks's popups into the sample packages
(assets/packages/7000/ for the common ones, assets/packages/5000/ for the
task pictures): the task popup ("common/task/"), the node task list
("scene_room/nodetask/"), the month token and its help and hint
("common/monthtoken/") and the guide row ("common/guide/"). Run by
assets/make_all.py after make_7000.py; deletes nothing.

Plain Python, shapes only: python3 assets/packages/make_welfare.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import captioned, disc, outlined, rounded_box, write_png  # noqa: E402

import make_fnt  # noqa: E402
import make_newbie  # noqa: E402

OUT = os.path.join(HERE, "7000")
PROPS = os.path.join(HERE, "5000")

CLEAR = (0, 0, 0, 0)
CREAM = (250, 236, 200, 255)
BROWN = (160, 100, 50, 255)
DARK = (110, 60, 25, 255)

# Task groups of the sample task list: label -> tab caption.
TASK_GROUPS = {0: "其他", 1: "成长", 2: "每日", 4: "每周", 8: "活跃"}


def png(rel, w, h, pixel, root=OUT):
    write_png(os.path.join(root, rel), w, h, pixel)


def clear(x, y):
    return CLEAR


def box(w, h, fill, border=BROWN, radius=16, edge=3):
    return rounded_box(w, h, radius, fill, border, edge)


def button(rel, w, h, fill, text=None, size=28):
    base = box(w, h, fill, DARK, 18, 3)
    png(rel, w, h, outlined(base, w, h, text, size) if text else base)


def bar(w, h, fill):
    return rounded_box(w, h, h // 2, fill, fill, 0)


def add_task_set():
    """The task popup: frame, title, counters, tabs, panel and rows."""
    t = "common/task/"
    png(t + "back.png", 906, 582, box(906, 582, CREAM, BROWN, 26, 6))
    png(t + "title.png", 260, 56, outlined(box(260, 56, (240, 140, 50, 255), DARK, 20, 3), 260, 56, "任务", 34))
    png(t + "info_back.png", 180, 44, box(180, 44, (120, 70, 40, 255), DARK, 20, 2))
    png(t + "img_gold.png", 40, 40, disc(40, (250, 205, 50, 255), (170, 110, 20, 255)))
    png(t + "img_lottery.png", 40, 40, box(40, 40, (230, 80, 80, 255), (150, 40, 40, 255), 6, 2))
    button(t + "btn_package.png", 150, 56, (90, 160, 90, 255), "背包", 28)
    png(t + "panel_back_2.png", 720, 440, box(720, 440, (245, 225, 185, 255), (200, 150, 90, 255), 18, 3))
    png(t + "hint_img.png", 120, 90, outlined(box(120, 90, (230, 210, 170, 255), (200, 150, 90, 255), 20, 3),
                                               120, 90, "空", 40))
    for label, caption in TASK_GROUPS.items():
        png(t + "hint_%d.png" % label, 320, 40, captioned(clear, 320, 40, "暂无%s任务" % caption, 26, (150, 90, 40)))
        png(t + "img_item_%d_2.png" % label, 150, 50, captioned(clear, 150, 50, caption, 26))
        png(t + "img_item_%d_1.png" % label, 150, 50, outlined(clear, 150, 50, caption, 28))
    png(t + "item_back.png", 710, 110, box(710, 110, (255, 246, 225, 255), (210, 160, 100, 255), 14, 2))
    png(t + "type.png", 90, 90, disc(90, (240, 180, 80, 255), (170, 110, 20, 255)))
    png(t + "progress_back.png", 354, 22, bar(354, 22, (120, 80, 50, 255)))
    png(t + "progress.png", 354, 22, bar(354, 22, (100, 200, 90, 255)))
    button(t + "btn_task.png", 150, 60, (70, 140, 210, 255))
    button(t + "btn_award.png", 150, 60, (240, 140, 40, 255), "领取", 30)
    button(t + "btn_alaward.png", 150, 60, (170, 170, 170, 255), "已领取", 28)
    make_font(t + "task_btn.fnt", "去完成前往对局登录充值", 28, (255, 255, 255))
    # A task picture of the prop package, named by a sample task.
    png("task/logo_1.png", 90, 90, outlined(disc(90, (90, 170, 220, 255), (40, 90, 150, 255)), 90, 90, "赢", 40),
        PROPS)


def add_node_task_set():
    """The lobby page's task list: back, empty hint, rows and award icons."""
    n = "scene_room/nodetask/"
    png(n + "back.png", 120, 120, box(120, 120, (60, 40, 30, 200), (200, 150, 90, 255), 18, 3))
    png(n + "hint.png", 240, 60, captioned(clear, 240, 60, "暂无任务", 28, (250, 230, 180)))
    png(n + "item.png", 330, 76, box(330, 76, (255, 246, 225, 255), (210, 160, 100, 255), 12, 2))
    png(n + "progress_label.png", 60, 22, captioned(clear, 60, 22, "进度", 18, (141, 60, 20)))
    png(n + "progress_back.png", 90, 16, bar(90, 16, (120, 80, 50, 255)))
    png(n + "progress.png", 90, 16, bar(90, 16, (100, 200, 90, 255)))
    button(n + "btn_award.png", 90, 40, (240, 140, 40, 255), "领取", 22)
    button(n + "btn_awarding.png", 90, 40, (170, 170, 170, 255), "领取中", 20)
    png(n + "status.png", 80, 40, outlined(box(80, 40, (200, 60, 50, 255), (130, 30, 20, 255), 10, 2), 80, 40,
                                           "已领取", 20))
    png(n + "prop_1.png", 28, 28, disc(28, (250, 205, 50, 255), (170, 110, 20, 255)))
    png(n + "prop_2.png", 28, 28, disc(28, (240, 150, 50, 255), (170, 90, 20, 255)))
    png(n + "prop_1002.png", 28, 28, box(28, 28, (230, 80, 80, 255), (150, 40, 40, 255), 5, 2))


# Guide pictures of the sample guides: id -> (width, height, caption, colour).
GUIDES = {
    1: (160, 96, "新手金币", (90, 160, 90)),
    2: (100, 96, "充值", (240, 140, 40)),
    3: (100, 50, "任务", (70, 140, 210)),
    4: (120, 96, "比赛", (160, 90, 200)),
    5: (200, 96, "每日签到", (200, 90, 150)),
}


def add_guide_set():
    """The guide row: its back, its empty hint and one picture per guide."""
    g = "common/guide/"
    png(g + "back.png", 80, 80, box(80, 80, (240, 225, 190, 255), (200, 150, 90, 255), 14, 2))
    png(g + "hint.png", 300, 50, captioned(clear, 300, 50, "暂无推荐", 28, (150, 90, 40)))
    for gid, (w, h, caption, colour) in GUIDES.items():
        png(g + "%d.png" % gid, w, h, outlined(box(w, h, colour + (255,), DARK, 14, 3), w, h, caption,
                                               min(28, h - 16)))


def add_month_token_set():
    """The month token, its help and its unlock hint."""
    m = "common/monthtoken/"
    gold = (250, 205, 50, 255)
    png(m + "back.png", 900, 480, box(900, 480, CREAM, BROWN, 26, 6))
    png(m + "btn_close.png", 56, 56, outlined(disc(56, (200, 80, 60, 255), (120, 40, 20, 255)), 56, 56, "X", 30))
    png(m + "title.png", 300, 64, outlined(box(300, 64, (240, 140, 50, 255), DARK, 22, 3), 300, 64, "月任务", 36))
    png(m + "img_bar_bg.png", 360, 28, bar(360, 28, (120, 80, 50, 255)))
    png(m + "img_bar.png", 350, 20, bar(350, 20, (100, 200, 90, 255)))
    png(m + "img_crown.png", 80, 80, disc(80, gold, (170, 110, 20, 255)))
    button(m + "btn_get_exp.png", 150, 50, (90, 160, 90, 255), "获取经验", 24)
    button(m + "btn_common.png", 100, 150, (200, 150, 90, 255), "普通", 28)
    button(m + "btn_token.png", 100, 150, (170, 90, 170, 255), "令牌", 28)
    png(m + "img_unlock.png", 90, 30, captioned(clear, 90, 30, "未解锁", 20, (255, 240, 200)))
    png(m + "img_lock_big.png", 50, 56, box(50, 56, (150, 150, 160, 255), (80, 80, 90, 255), 10, 3))
    png(m + "pay_hint_bg.png", 210, 48, box(210, 48, (255, 250, 230, 255), BROWN, 16, 2))
    for module in range(4):
        token = module >= 2
        fill = (230, 200, 240, 255) if token else (255, 240, 210, 255)
        png(m + "item_bg_%d.png" % module, 110, 160, box(110, 160, fill, (200, 150, 90, 255), 12, 2))
        png(m + "icon_bg_%d.png" % module, 80, 80, disc(80, (255, 250, 235, 255), (200, 150, 90, 255)))
        png(m + "img_shade_%d.png" % module, 110, 160, box(110, 160, (40, 30, 30, 140), (40, 30, 30, 140), 12, 0))
    png(m + "type_1.png", 40, 40, outlined(disc(40, (90, 180, 90, 255), (40, 110, 40, 255)), 40, 40, "已", 22))
    png(m + "img_lock_small.png", 28, 32, box(28, 32, (150, 150, 160, 255), (80, 80, 90, 255), 6, 2))
    png(m + "title_award.png", 180, 40, outlined(clear, 180, 40, "可领取奖励", 26))
    png(m + "award_bg.png", 190, 170, box(190, 170, (255, 246, 225, 255), (210, 160, 100, 255), 14, 2))
    png(m + "img_no_award.png", 150, 40, captioned(clear, 150, 40, "暂无奖励", 24, (150, 90, 40)))
    button(m + "btn_award.png", 120, 44, (240, 140, 40, 255), "一键领取", 22)
    png(m + "award_shade.png", 190, 170, box(190, 170, (40, 30, 30, 150), (40, 30, 30, 150), 14, 0))
    png(m + "prop_common_bg.png", 48, 48, disc(48, (255, 240, 210, 255), (200, 150, 90, 255)))
    png(m + "prop_token_bg.png", 48, 48, disc(48, (230, 200, 240, 255), (150, 90, 170, 255)))
    make_font(m + "fnt_award.fnt", "x0123456789天", 22, (160, 80, 30))
    make_font(m + "fnt_exp.fnt", "0123456789", 30, (255, 255, 255))
    make_font(m + "fnt_level_1.fnt", "0123456789级", 20, (141, 60, 20))
    make_font(m + "fnt_level_2.fnt", "0123456789级", 20, (200, 80, 40))
    png(m + "help_bg.png", 650, 448, box(650, 448, CREAM, BROWN, 24, 5))
    button(m + "btn_play.png", 130, 56, (90, 160, 90, 255), "去对局", 26)
    png(m + "tokenhint_bg.png", 739, 457, box(739, 457, CREAM, BROWN, 24, 5))
    png(m + "tokenhint_item.png", 130, 110, box(130, 110, (255, 246, 225, 255), (210, 160, 100, 255), 14, 2))
    button(m + "btn_pay.png", 200, 60, (240, 140, 40, 255), "去充值", 30)


def make_font(rel, chars, size, colour):
    make_fnt.make_font(os.path.join(OUT, rel), chars, size, colour)


def main():
    add_task_set()
    add_node_task_set()
    add_guide_set()
    add_month_token_set()
    make_newbie.main()


if __name__ == "__main__":
    main()
