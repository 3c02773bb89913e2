#!/usr/bin/env python3
"""Draws the pictures of welfare and tasks's popups into the sample packages
(assets/packages/7000/ for the common ones, assets/packages/5000/ for the
task pictures): the task popup ("common/task/"), the node task list
("scene_room/nodetask/"), the month token and its help and hint
("common/monthtoken/"), the guide row ("common/guide/"), the growth fund
and its purchase view with the period files ("common/growthfund/") and the
welfare centre with its hot-games file ("common/welfarecenter/"). Run by
assets/make_all.py after make_7000.py; deletes nothing.

Plain Python, shapes only: python3 assets/packages/make_welfare.py
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import captioned, disc, outlined, rounded_box, write_png  # noqa: E402

import make_fnt  # noqa: E402
import make_newbie  # noqa: E402
from make_newbie import banded  # noqa: E402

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
    # The bottom row (counters, bag button, the panels' near-white reset
    # text) stands on a dark band, rows 520 to 572 from the top.
    png(t + "back.png", 906, 582, banded(box(906, 582, CREAM, BROWN, 26, 6), 520, 572, (150, 95, 55, 255)))
    png(t + "title.png", 260, 56, outlined(box(260, 56, (240, 140, 50, 255), DARK, 20, 3), 260, 56, "任务", 34))
    # The counter boxes and the bag button share the bottom row: narrow
    # enough that the bag button (at 120) clears the ticket box (at -10).
    png(t + "info_back.png", 150, 44, box(150, 44, (120, 70, 40, 255), DARK, 20, 2))
    png(t + "img_gold.png", 40, 40, disc(40, (250, 205, 50, 255), (170, 110, 20, 255)))
    png(t + "img_lottery.png", 40, 40, box(40, 40, (230, 80, 80, 255), (150, 40, 40, 255), 6, 2))
    button(t + "btn_package.png", 100, 56, (90, 160, 90, 255), "背包", 28)
    png(t + "panel_back_2.png", 720, 440, box(720, 440, (245, 225, 185, 255), (200, 150, 90, 255), 18, 3))
    png(t + "hint_img.png", 120, 90, outlined(box(120, 90, (230, 210, 170, 255), (200, 150, 90, 255), 20, 3),
                                               120, 90, "空", 40))
    for label, caption in TASK_GROUPS.items():
        png(t + "hint_%d.png" % label, 320, 40, captioned(clear, 320, 40, "暂无%s任务" % caption, 26, (150, 90, 40)))
        png(t + "img_item_%d_2.png" % label, 150, 50, captioned(clear, 150, 50, caption, 26))
        png(t + "img_item_%d_1.png" % label, 150, 50, outlined(clear, 150, 50, caption, 28))
    # White, so that the orange award text keeps its contrast.
    png(t + "item_back.png", 710, 110, box(710, 110, (255, 255, 255, 255), (210, 160, 100, 255), 14, 2))
    # The picture of a task that names none of its own.
    png(t + "type.png", 90, 90, outlined(disc(90, (240, 180, 80, 255), (170, 110, 20, 255)), 90, 90, "任", 40))
    png(t + "progress_back.png", 354, 22, bar(354, 22, (120, 80, 50, 255)))
    png(t + "progress.png", 354, 22, bar(354, 22, (35, 125, 50, 255)))
    button(t + "btn_task.png", 150, 60, (30, 90, 165, 255))
    button(t + "btn_award.png", 150, 60, (240, 140, 40, 255), "领取", 30)
    button(t + "btn_alaward.png", 150, 60, (170, 170, 170, 255), "已领取", 28)
    make_font(t + "task_btn.fnt", "去完成前往对局登录充值", 28, (255, 255, 255))
    # The task pictures of the prop package that the sample tasks name: wins,
    # rounds, the login.
    png("task/logo_1.png", 90, 90, outlined(disc(90, (90, 170, 220, 255), (40, 90, 150, 255)), 90, 90, "赢", 40),
        PROPS)
    png("task/logo_2.png", 90, 90, outlined(disc(90, (120, 190, 90, 255), (50, 110, 40, 255)), 90, 90, "局", 40),
        PROPS)
    png("task/logo_3.png", 90, 90, outlined(disc(90, (230, 120, 90, 255), (150, 60, 40, 255)), 90, 90, "登", 40),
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
    # A level column is 82 wide: on its 116 pitch the track's cut fourth
    # column ends before the preview column beside the track begins. The
    # white count stands on a dark band at the column's foot (rows 116 to
    # 158); the shade of a level not reached only dims, so that what it
    # covers stays legible.
    for module in range(4):
        token = module >= 2
        fill = (230, 200, 240, 255) if token else (255, 240, 210, 255)
        foot = (120, 80, 140, 255) if token else (150, 95, 55, 255)
        png(m + "item_bg_%d.png" % module, 82, 160,
            banded(box(82, 160, fill, (200, 150, 90, 255), 12, 2), 116, 158, foot, fill))
        png(m + "icon_bg_%d.png" % module, 80, 80, disc(80, (255, 250, 235, 255), (200, 150, 90, 255)))
        png(m + "img_shade_%d.png" % module, 82, 160, box(82, 160, (40, 30, 30, 50), (40, 30, 30, 50), 12, 0))
    png(m + "type_1.png", 40, 40, outlined(disc(40, (90, 180, 90, 255), (40, 110, 40, 255)), 40, 40, "已", 22))
    png(m + "img_lock_small.png", 28, 32, box(28, 32, (150, 150, 160, 255), (80, 80, 90, 255), 6, 2))
    png(m + "title_award.png", 180, 40, outlined(clear, 180, 40, "可领取奖励", 26))
    png(m + "award_bg.png", 190, 170, box(190, 170, (255, 246, 225, 255), (210, 160, 100, 255), 14, 2))
    png(m + "img_no_award.png", 150, 40, captioned(clear, 150, 40, "暂无奖励", 24, (150, 90, 40)))
    button(m + "btn_award.png", 120, 44, (240, 140, 40, 255), "一键领取", 22)
    png(m + "award_shade.png", 190, 170, box(190, 170, (40, 30, 30, 50), (40, 30, 30, 50), 14, 0))
    png(m + "prop_common_bg.png", 48, 48, disc(48, (255, 240, 210, 255), (200, 150, 90, 255)))
    png(m + "prop_token_bg.png", 48, 48, disc(48, (230, 200, 240, 255), (150, 90, 170, 255)))
    # Dark glyphs: the fonts stand on light plates and on the gold crown.
    make_font(m + "fnt_award.fnt", "x0123456789天", 22, (50, 20, 0))
    make_font(m + "fnt_exp.fnt", "0123456789", 30, (100, 45, 10))
    make_font(m + "fnt_level_1.fnt", "0123456789级", 20, (40, 15, 0))
    make_font(m + "fnt_level_2.fnt", "0123456789级", 20, (110, 20, 5))
    # A dark band under the white and yellow lines of the help (rows 112 to
    # 176 from the top).
    png(m + "help_bg.png", 650, 448, banded(box(650, 448, CREAM, BROWN, 24, 5), 112, 176, (150, 95, 55, 255)))
    button(m + "btn_play.png", 130, 56, (90, 160, 90, 255), "去对局", 26)
    png(m + "tokenhint_bg.png", 739, 457, box(739, 457, CREAM, BROWN, 24, 5))
    # The hint's items stand 155 apart; "金币x10.5万" at size 24 is 131 wide.
    png(m + "tokenhint_item.png", 148, 110, box(148, 110, (255, 246, 225, 255), (210, 160, 100, 255), 14, 2))
    button(m + "btn_pay.png", 200, 60, (240, 140, 40, 255), "去充值", 30)


def write_json(rel, value):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=1)
        f.write("\n")


GOLD = (250, 205, 50, 255)
GOLD_EDGE = (170, 110, 20, 255)
PURPLE = (150, 100, 210, 255)
PURPLE_DARK = (90, 50, 150, 255)


def fund_period(period):
    """A period of 30 levels: the low tier gold (two integers), the high
    tier ingots and tickets (four), every fifth level more."""
    awards = []
    for level in range(1, 31):
        extra = 2 if level % 5 == 0 else 1
        low = [1, 1000 * level * period * extra]
        high = [2, 5 * level * extra, 1002, level * extra] if level % 3 else [1, 5000 * level * period]
        awards.append({"award_low": low, "award_height": high})
    return {"config": {"nil_award_low": [], "nil_award_height": []}, "award": awards}


def add_growth_fund_set():
    """The growth fund: frame, titles, level badge and bar, level rows, lock,
    task rows; the purchase view's panels and buttons; the period files."""
    f = "common/growthfund/"
    png(f + "back.png", 982, 585, banded(box(982, 585, CREAM, BROWN, 26, 6), 10, 96, (150, 95, 55, 255)))
    png(f + "close_btn.png", 56, 56, outlined(disc(56, (200, 80, 60, 255), (120, 40, 20, 255)), 56, 56, "X", 30))
    png(f + "low_title.png", 200, 40, outlined(box(200, 40, (240, 150, 60, 255), DARK, 16, 2), 200, 40, "普通奖励", 24))
    png(f + "height_title.png", 200, 40, outlined(box(200, 40, PURPLE, PURPLE_DARK, 16, 2), 200, 40, "高级奖励", 24))
    png(f + "award_title.png", 110, 36, captioned(clear, 110, 36, "成长基金", 24, (160, 80, 30)))
    png(f + "back2.png", 930, 320, box(930, 320, (245, 225, 185, 255), (200, 150, 90, 255), 18, 3))
    png(f + "level.png", 70, 60, box(70, 60, GOLD, GOLD_EDGE, 20, 3))
    png(f + "progress_back.png", 260, 22, bar(260, 22, (120, 80, 50, 255)))
    png(f + "progress.png", 260, 22, bar(260, 22, (100, 200, 90, 255)))
    # The lock over the high tier's column: a faint wash in a frame, so that
    # the awards it locks stay readable under it, and narrow enough (390 at
    # x 240) to leave the claim buttons on the rows' centres free.
    png(f + "lock.png", 390, 300, box(390, 300, (60, 40, 80, 8), (90, 60, 130, 200), 14, 3))
    png(f + "low_item_back.png", 440, 64, box(440, 64, (255, 246, 225, 255), (210, 160, 100, 255), 12, 2))
    # Light enough that the brown award texts keep their contrast under the
    # lock and the masks.
    png(f + "height_item_back.png", 440, 64, box(440, 64, (250, 245, 255, 255), (160, 120, 210, 255), 12, 2))
    png(f + "height_item_back2.png", 440, 64, box(440, 64, (240, 230, 255, 255), PURPLE, 12, 3))
    png(f + "low_prop_back.png", 52, 52, disc(52, (255, 240, 210, 255), (200, 150, 90, 255)))
    png(f + "height_prop_back.png", 52, 52, disc(52, (240, 225, 255, 255), PURPLE))
    png(f + "height_prop_back2.png", 52, 52, disc(52, (200, 195, 210, 255), (140, 130, 150, 255)))
    png(f + "item_back_award.png", 76, 40, outlined(box(76, 40, (200, 60, 50, 255), (130, 30, 20, 255), 10, 2),
                                                    76, 40, "已领取", 20))
    png(f + "item_level_back.png", 56, 56, disc(56, GOLD, GOLD_EDGE))
    # The masks of the levels not reached only dim what they cover.
    png(f + "item_mask.png", 440, 64, box(440, 64, (40, 30, 60, 20), (40, 30, 60, 20), 12, 0))
    png(f + "item_mask2.png", 440, 64, box(440, 64, (40, 30, 30, 20), (40, 30, 30, 20), 12, 0))
    button(f + "brn_get_award.png", 90, 44, (240, 140, 40, 255), "领取", 24)
    button(f + "btn_get_all_award.png", 90, 44, (220, 90, 60, 255), "全部领取", 20)
    png(f + "task_back.png", 280, 100, box(280, 100, (150, 95, 55, 255), (110, 60, 25, 255), 12, 2))
    png(f + "task_progress_back.png", 150, 18, bar(150, 18, (120, 80, 50, 255)))
    png(f + "task_progress.png", 150, 18, bar(150, 18, (35, 125, 50, 255)))
    button(f + "task_btn_can_get.png", 90, 40, (240, 140, 40, 255), "领取", 22)
    button(f + "task_btn_can_not_get.png", 90, 40, (170, 170, 170, 255), "未完成", 20)
    button(f + "task_btn_has_get.png", 90, 40, (150, 150, 150, 255), "已领取", 20)
    # Dark digits on the gold level badges.
    make_font(f + "font/level.fnt", "0123456789", 30, (100, 45, 10))
    make_font(f + "font/item_level.fnt", "0123456789", 24, (30, 10, 0))
    # The purchase view.
    png(f + "low_help_back.png", 1000, 200, box(1000, 200, (255, 240, 210, 255), BROWN, 24, 5))
    png(f + "height_help_back.png", 1000, 200, box(1000, 200, (235, 220, 255, 255), PURPLE_DARK, 24, 5))
    png(f + "light.png", 700, 24, bar(700, 24, (255, 240, 150, 200)))
    png(f + "btn_help_close.png", 56, 56, outlined(disc(56, (200, 80, 60, 255), (120, 40, 20, 255)), 56, 56, "X", 30))
    button(f + "btn_buy_back.png", 170, 76, (240, 140, 40, 255))
    png(f + "al_buy.png", 80, 28, outlined(clear, 80, 28, "购买", 24))
    png(f + "s2001.png", 64, 64, disc(64, (240, 150, 50, 255), (170, 90, 20, 255)))
    png(f + "help_item_back.png", 110, 110, box(110, 110, (240, 240, 255, 255), (87, 84, 175, 255), 14, 2))
    png(f + "help_item_back2.png", 110, 110, box(110, 110, (255, 240, 220, 255), (166, 89, 48, 255), 14, 2))
    make_font(f + "font/price.fnt", "0123456789元宝", 24, (255, 255, 255))
    for period in (1, 2):
        write_json(f + "growthfund_%d.json" % period, fund_period(period))


# Entry backgrounds of the welfare centre: file -> (caption, colour).
WELFARE_ENTRIES = {
    "money_box.png": ("存钱罐", (230, 120, 60)),
    "lottery.png": ("幸运转盘", (200, 90, 150)),
    "oracle.png": ("每日求签", (160, 90, 200)),
    "month_token.png": ("月任务", (90, 160, 90)),
    "growth_fund.png": ("成长基金", (240, 140, 40)),
    "task.png": ("任务", (70, 140, 210)),
    "invite.png": ("邀请好友", (60, 170, 170)),
    "cornucopia.png": ("聚宝盆", (220, 170, 40)),
    "flash_sale.png": ("限时特惠", (220, 80, 70)),
    "first_shop.png": ("首充礼包", (230, 100, 120)),
    "official.png": ("公众号", (90, 170, 90)),
    "game_101.png": ("斗地主", (200, 110, 60)),
    "game_102.png": ("四川麻将", (70, 150, 110)),
    "game_103.png": ("跑得快", (110, 110, 200)),
    "game_106.png": ("比大小", (180, 80, 160)),
}
WELFARE_LABELS = {
    "get.png": "领取", "alget.png": "已领取", "buy.png": "购买", "albuy.png": "已购买",
    "playgame.png": "去玩", "cannot.png": "未达成", "completion_get.png": "完成领取",
    "enough.png": "已满", "nextday.png": "明日再来", "nextweek.png": "下周再来",
}


def add_welfare_center_set():
    """The welfare centre: frame, tab buttons and labels, entry backgrounds,
    badges and labels; the hot-games file of the sample games."""
    w = "common/welfarecenter/"
    png(w + "back.png", 947, 512, box(947, 512, CREAM, BROWN, 26, 6))
    png(w + "btn_close.png", 56, 56, outlined(disc(56, (200, 80, 60, 255), (120, 40, 20, 255)), 56, 56, "X", 30))
    png(w + "btn_grey.png", 200, 48, box(200, 48, (90, 90, 90, 200), (90, 90, 90, 200), 14, 0))
    button(w + "select_btn.png", 170, 64, (240, 140, 40, 255))
    button(w + "unselect_btn.png", 170, 64, (200, 170, 130, 255))
    for name, caption in (("free_glod", "免费金币"), ("discount_benefits", "优惠福利"), ("hot_game", "热门游戏")):
        png(w + name + "_two.png", 140, 40, outlined(clear, 140, 40, caption, 28))
        png(w + name + "_one.png", 140, 40, captioned(clear, 140, 40, caption, 26, (110, 60, 25)))
    for name, (caption, colour) in WELFARE_ENTRIES.items():
        png(w + name, 230, 390, outlined(box(230, 390, colour + (255,), DARK, 20, 4), 230, 390, caption, 36,
                                         centre=(115, 150)))
    for name, (caption, colour) in {"hot.png": ("热门", (230, 60, 50)), "worth.png": ("超值", (240, 140, 40)),
                                    "can_get.png": ("可领", (90, 170, 80))}.items():
        png(w + name, 70, 44, outlined(box(70, 44, colour + (255,), DARK, 12, 2), 70, 44, caption, 22))
    for name, caption in WELFARE_LABELS.items():
        png(w + name, 190, 48, outlined(box(190, 48, (255, 210, 90, 255), DARK, 16, 2), 190, 48, caption, 26))
    write_json(w + "welfarecenter.json", {
        "recommon": [
            {"areaid": 1, "channelid": 1, "appid": 107, "game_lists": [101, 102, 109, 103, 106]},
            {"areaid": 0, "channelid": 0, "appid": 0, "game_lists": [101, 106]},
        ],
        "gamelists": [
            {"game_id": 101, "rule": "result = gold >= 0", "icon": "game_101.png", "hint": 1,
             "do_common": "game:101"},
            {"game_id": 102, "rule": "result = false", "icon": "game_102.png", "hint": 2, "do_common": "game:102"},
            {"game_id": 103, "rule": "result = (&quot;hot&quot; == &quot;hot&quot;)", "icon": "game_103.png",
             "hint": 2, "do_common": "game:103"},
            {"game_id": 106, "icon": "game_106.png", "hint": 0, "do_common": "game:106"},
        ],
    })


def make_font(rel, chars, size, colour):
    make_fnt.make_font(os.path.join(OUT, rel), chars, size, colour)


def main():
    add_task_set()
    add_node_task_set()
    add_guide_set()
    add_month_token_set()
    add_growth_fund_set()
    add_welfare_center_set()
    make_newbie.main()


if __name__ == "__main__":
    main()
