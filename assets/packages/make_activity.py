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
    # The days stand 130 apart and an award text up to 115 wide (at size 20)
    # is centred 5 left of a day's middle: a day is 126 wide, its outline
    # clear of the text. Day 7 stands 135 right of day 3 with its text 14
    # left of its middle: 144 wide, it meets day 3's edge.
    write_png(out(base + "item_bg.png"), 126, 150, panel(126, 150, (255, 248, 228), (214, 150, 90), 16, 3))
    # The day that can be signed is marked by its orange border; every fill
    # stays light enough for the orange award texts (3:1 and more).
    write_png(out(base + "item_bg_2.png"), 126, 150, panel(126, 150, (255, 250, 222), (240, 120, 30), 16, 4))
    write_png(out(base + "item.png"), 144, 300, panel(144, 300, (255, 252, 240), (214, 150, 90), 20, 4))
    write_png(out(base + "item_2.png"), 144, 300, panel(144, 300, (255, 250, 222), (240, 120, 30), 20, 6))

    def mark(size):
        return outlined(disc(size, (80, 170, 80, 220), (40, 110, 40, 255)), size, size, "已签", size // 3,
                        (255, 255, 255), (30, 90, 30))

    write_png(out(base + "status_1.png"), 84, 84, mark(84))
    write_png(out(base + "status_2.png"), 120, 120, mark(120))
    # A dark brown: the thin glyphs read on the light day backgrounds.
    make_fnt.make_font(out(base + "fnt_day.fnt"), DAY_GLYPHS, 26, (110, 45, 15), None, write_png)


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


# ---- piggy banks -----------------------------------------------------------------

MONEY_BOX_BROWN = (156, 52, 42)
# The pig's height above the armature's origin.
PIG_Y = 150


def pig_body(size, fill, edge):
    """A round pink pig seen from the front: body, ears, snout and eyes."""
    r = size / 2.0
    ears = [(size * 0.27, size * 0.16), (size * 0.73, size * 0.16)]

    def pixel(x, y):
        dx, dy = x + 0.5 - r, y + 0.5 - r * 1.08
        d = math.hypot(dx / 0.98, dy / 0.86)
        sx, sy = x + 0.5 - r, y + 0.5 - r * 1.2
        if math.hypot(sx / 1.5, sy) < size * 0.1:
            hole = min(math.hypot(sx - size * 0.05, sy), math.hypot(sx + size * 0.05, sy))
            return (150, 60, 70, 255) if hole < size * 0.025 else (240, 140, 160, 255)
        for ex in (size * 0.35, size * 0.65):
            if math.hypot(x + 0.5 - ex, y + 0.5 - size * 0.42) < size * 0.04:
                return (60, 30, 30, 255)
        if size * 0.37 < x < size * 0.63 and size * 0.2 < y < size * 0.24:
            return (120, 50, 40, 255)
        if d < r * 0.82:
            return fill + (255,)
        if d < r * 0.88:
            return edge + (255,)
        for ex, ey in ears:
            if math.hypot(x + 0.5 - ex, y + 0.5 - ey) < size * 0.11:
                return fill + (255,) if math.hypot(x + 0.5 - ex, y + 0.5 - ey) < size * 0.085 else edge + (255,)
        return (0, 0, 0, 0)

    return pixel


def coin(size):
    return outlined(disc(size, (250, 200, 50, 255), (190, 120, 20, 255)), size, size, "金", size // 2,
                    (255, 250, 210), (170, 100, 10), thickness=1)


def write_pig_armature(folder):
    """The pig: hall_pig_1 (full: it bounces and coins spring up) and
    hall_pig_2 (filling: it breathes, a coin drops in). The armature's
    origin is below the pig, so that it stands above the bank's labels."""
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "pig.png"), 160, 160, pig_body(160, (250, 170, 185), (200, 100, 120)))
    write_png(os.path.join(folder, "coin.png"), 44, 44, coin(44))
    doc = picture_kit.armature_document([{
        "name": "hall_pig",
        "bones": [
            {"name": "body", "y": PIG_Y, "displays": [{"image": "pig.png"}]},
            {"name": "coin", "x": 0, "y": PIG_Y + 90, "displays": [{"image": "coin.png"}], "z": 1},
        ],
        "animations": [
            {"name": "hall_pig_1", "frames": 60, "loop": True, "bones": {
                "body": [{"frame": 0, "y": PIG_Y, "scaleX": 1, "scaleY": 1},
                         {"frame": 15, "y": PIG_Y + 10, "scaleX": 0.96, "scaleY": 1.05},
                         {"frame": 30, "y": PIG_Y, "scaleX": 1.04, "scaleY": 0.96}, {"frame": 60, "y": PIG_Y}],
                "coin": [{"frame": 0, "y": PIG_Y + 40, "opacity": 0}, {"frame": 20, "y": PIG_Y + 90, "opacity": 255},
                         {"frame": 60, "y": PIG_Y + 110, "opacity": 0}]}},
            {"name": "hall_pig_2", "frames": 90, "loop": True, "bones": {
                "body": [{"frame": 0, "scaleX": 1, "scaleY": 1}, {"frame": 45, "scaleX": 1.03, "scaleY": 1.03},
                         {"frame": 90, "scaleX": 1, "scaleY": 1}],
                "coin": [{"frame": 0, "y": PIG_Y + 110, "opacity": 255}, {"frame": 40, "y": PIG_Y + 50, "opacity": 255},
                         {"frame": 50, "y": PIG_Y + 40, "opacity": 0}, {"frame": 90, "y": PIG_Y + 110, "opacity": 0}]}},
        ],
    }])
    import json
    with open(os.path.join(folder, "hall_pig.json"), "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=2)
        f.write("\n")


def add_money_box():
    base = "common/moneybox/"
    w, h = 685, 483
    back = banded(w, h, (255, 244, 222), (252, 214, 170), (170, 84, 44))
    write_png(out(base + "bg.png"), w, h, back)
    # The close button shows at 1.5 times its size at (300, 220), the help
    # button at (259, 171): small enough that the two stand apart.
    write_png(out(base + "btn_close.png"), 36, 36, outlined(disc(36, (220, 80, 50, 255), (120, 30, 20, 255)), 36, 36,
                                                             "×", 26, (255, 255, 255), (120, 30, 20)))
    write_png(out(base + "progress_back.png"), 262, 50, panel(262, 50, (120, 60, 40), (90, 40, 20), 22, 4))
    # Deep enough that the white amount and the light caption stay legible.
    write_png(out(base + "progress.png"), 246, 38, panel(246, 38, (185, 105, 15), (150, 80, 10), 18, 2))
    write_png(out(base + "btn_buy.png"), 250, 84, panel(250, 84, (185, 70, 20), (130, 45, 10), 30, 4))
    write_png(out(base + "img_hint.png"), 96, 44,
              outlined(panel(96, 44, (230, 40, 40), (150, 20, 20), 20, 3), 96, 44, "超值", 24,
                       (255, 250, 200), (130, 20, 10)))
    write_png(out(base + "btn_help.png"), 40, 40,
              outlined(disc(40, (250, 200, 80, 255), (170, 84, 44, 255)), 40, 40, "?", 28, (255, 255, 255),
                       (170, 84, 44)))
    write_png(out(base + "help_back.png"), 533, 551,
              outlined(banded(533, 551, (255, 244, 222), (252, 214, 170), (170, 84, 44)), 533, 551, "储蓄罐说明",
                       34, (255, 240, 200), (170, 60, 20), centre=(266, 30)))
    rules = ("1. 对局即可为储蓄罐累积金币\n2. 存满后可购买开启，获得全部金币\n3. 存满后限时开启，超时清零\n"
             "4. 每周最多可开启五档\n5. 档位越高，累积越多")
    write_png(out(base + "img_help.png"), 509, 528,
              outlined(lambda x, y: (0, 0, 0, 0), 509, 528, rules, 24, MONEY_BOX_BROWN, (255, 244, 222)))
    make_fnt.make_font(out(base + "wz2.fnt"), "0123456789元宝开启", 34, (255, 255, 255), None, write_png)
    make_fnt.make_font(out(base + "fnt_price.fnt"), "0123456789元开启", 34, (255, 255, 255), None, write_png)
    write_pig_armature(out("ani/hall_pig"))


# ---- cornucopia and fortune draws ------------------------------------------------

def write_armature(path, name, bones, animations):
    import json
    os.makedirs(os.path.dirname(path), exist_ok=True)
    doc = picture_kit.armature_document([{"name": name, "bones": bones, "animations": animations}])
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=2)
        f.write("\n")


def pot(w, h, fill, edge, text):
    """A round-bellied treasure pot with a word on it."""
    def pixel(x, y):
        cx, cy = w / 2.0, h * 0.58
        if abs(x + 0.5 - cx) < w * 0.36 and h * 0.1 < y < h * 0.22:
            return edge + (255,)
        d = math.hypot((x + 0.5 - cx) / (w * 0.46), (y + 0.5 - cy) / (h * 0.4))
        if d < 0.92:
            return fill + (255,)
        if d < 1.0:
            return edge + (255,)
        return (0, 0, 0, 0)
    return outlined(pixel, w, h, text, w // 4, (255, 240, 150), edge, centre=(w // 2, int(h * 0.6)))


def write_cornucopia_armature(folder, number, colour):
    name = "hall_jubaopen_%d" % number
    write_png(os.path.join(folder, "pot.png"), 220, 220, pot(220, 220, colour, (150, 70, 10), "聚宝"))
    write_png(os.path.join(folder, "gold.png"), 48, 48, coin(48))
    write_armature(os.path.join(folder, name + ".json"), name, [
        {"name": "pot", "displays": [{"image": "pot.png"}]},
        {"name": "gold", "y": 90, "z": 1, "displays": [{"image": "gold.png"}]},
    ], [
        {"name": "jubaopen_%d_standby" % number, "frames": 90, "loop": True, "bones": {
            "pot": [{"frame": 0, "scaleX": 1, "scaleY": 1}, {"frame": 45, "scaleX": 1.03, "scaleY": 1.03},
                    {"frame": 90, "scaleX": 1, "scaleY": 1}],
            "gold": [{"frame": 0, "y": 90, "opacity": 255}, {"frame": 45, "y": 100, "opacity": 200},
                     {"frame": 90, "y": 90, "opacity": 255}]}},
        {"name": "jubaopen_%d_start" % number, "frames": 60, "loop": False, "bones": {
            "pot": [{"frame": 0, "rotation": 0}, {"frame": 10, "rotation": -8}, {"frame": 20, "rotation": 8},
                    {"frame": 30, "rotation": -8}, {"frame": 40, "rotation": 0}, {"frame": 60, "rotation": 0}],
            "gold": [{"frame": 0, "y": 90, "opacity": 255}, {"frame": 40, "y": 190, "opacity": 255},
                     {"frame": 60, "y": 220, "opacity": 0}]}},
    ])


def add_cornucopia():
    base = "common/cornucopia/"
    w, h = 928, 404
    back = banded(w, h, (140, 30, 30), (90, 15, 20), (230, 180, 80))
    write_png(out(base + "back.png"), w, h, back)
    close_button(out(base + "btn_close.png"))
    write_png(out(base + "title.png"), 360, 70,
              outlined(lambda x, y: (0, 0, 0, 0), 360, 70, "聚宝盆 财运滚滚", 40, (255, 220, 90), (120, 30, 10)))
    for name, text in (("hint_one_low.png", "低倍聚宝\n最高3倍"), ("hint_one_height.png", "高倍聚宝\n最高5倍")):
        write_png(out(base + name), 150, 90,
                  outlined(panel(150, 90, (250, 210, 80), (170, 90, 20), 20, 3), 150, 90, text, 24,
                           (200, 40, 20), (255, 245, 210), thickness=1))
    write_png(out(base + "hint_two.png"), 150, 90, panel(150, 90, (250, 210, 80), (170, 90, 20), 20, 3))
    # The hints right of the gold stand 430 right of the frame's centre, 34
    # inside its edge: two short lines keep them on the frame.
    write_png(out(base + "right_hint_one.png"), 64, 60,
              outlined(lambda x, y: (0, 0, 0, 0), 64, 60, "剩余\n次数", 22, (255, 230, 150), (120, 30, 10)))
    write_png(out(base + "right_hint_two.png"), 64, 60,
              outlined(lambda x, y: (0, 0, 0, 0), 64, 60, "已\n购买", 22, (200, 200, 200), (80, 30, 20)))
    write_png(out(base + "btn_help.png"), 52, 52,
              outlined(disc(52, (250, 200, 80, 255), (150, 70, 10, 255)), 52, 52, "?", 34))
    write_png(out(base + "btn_get_again.png"), 190, 76, button(190, 76, "再聚一次", 32, (240, 150, 40), (150, 80, 10)))
    write_png(out(base + "btn_first_get.png"), 230, 76, button(230, 76, "聚宝", 34, (240, 150, 40), (150, 80, 10)))
    # The list price sits on the upper half of the buy buttons.
    for name, fill, border in (("btn_buy_1.png", (90, 200, 80), (30, 110, 30)),
                               ("btn_buy_2.png", (80, 170, 230), (30, 80, 150))):
        write_png(out(base + name), 220, 80,
                  outlined(panel(220, 80, fill, border, 24, 3), 220, 80, "立即购买", 26, (255, 255, 255), border,
                           centre=(110, 58)))
    write_png(out(base + "btn_one_to_two.png"), 200, 70, button(200, 70, "去高倍盆", 30, (200, 80, 60), (120, 30, 20)))
    write_png(out(base + "btn_two_to_one.png"), 200, 70, button(200, 70, "去低倍盆", 30, (200, 80, 60), (120, 30, 20)))
    write_png(out(base + "btn_albuy.png"), 200, 76, button(200, 76, "已购买", 32, (170, 170, 170), (100, 100, 100)))
    write_png(out(base + "line.png"), 120, 4, lambda x, y: (25, 102, 29, 255))
    write_png(out(base + "help_back.png"), 533, 551,
              outlined(banded(533, 551, (255, 244, 222), (252, 214, 170), (170, 84, 44)), 533, 551, "聚宝盆说明",
                       34, (255, 240, 200), (170, 60, 20), centre=(266, 30)))
    rules = ("1. 每个聚宝盆每天可购买一次\n2. 聚宝可得随机倍数，可以再聚\n3. 购买得金币：基础金币乘以倍数\n"
             "4. 低倍盆2880元宝，高倍盆6480元宝")
    write_png(out(base + "help_hint.png"), 509, 528,
              outlined(lambda x, y: (0, 0, 0, 0), 509, 528, rules, 24, (156, 52, 42), (255, 244, 222)))
    make_fnt.make_font(out(base + "34.fnt"), "0123456789.倍", 30, (200, 40, 20), None, write_png)
    make_fnt.make_font(out(base + "60-1.fnt"), "0123456789", 56, (255, 220, 90), None, write_png)
    make_fnt.make_font(out(base + "36.fnt"), "万金币", 34, (255, 220, 90), None, write_png)
    make_fnt.make_font(out(base + "30.fnt"), "0123456789", 28, (255, 230, 150), None, write_png)
    make_fnt.make_font(out(base + "120-1.fnt"), "0123456789", 100, (255, 230, 120), None, write_png)
    write_cornucopia_armature(out("ani/ani_cornucopia_one"), 1, (230, 170, 40))
    write_cornucopia_armature(out("ani/ani_cornucopia_two"), 2, (240, 120, 40))


ORACLE_RESULTS = {"daji": "大吉", "zhongji": "中吉", "xiaoji": "小吉"}


def add_oracle():
    base = "common/oracle/"
    close_button(out(base + "btn_close.png"))
    # The draw button stands 217 below the centre of the 500 high frame: 66
    # high at most, it stays on the frame.
    write_png(out(base + "btn_ask.png"), 230, 64, button(230, 64, "求签", 34, (220, 60, 40), (120, 20, 10)))
    write_png(out(base + "btn_ask_again_1.png"), 200, 76, button(200, 76, "再求一次", 32, (220, 60, 40), (120, 20, 10)))
    write_png(out(base + "btn_ask_again_2.png"), 200, 76,
              button(200, 76, "再求一次", 32, (170, 170, 170), (100, 100, 100), edge=(70, 70, 70)))
    write_png(out(base + "btn_buy.png"), 200, 76, button(200, 76, "领取好运", 32, (240, 160, 40), (150, 80, 10)))
    write_png(out(base + "btn_buy_new.png"), 200, 76, button(200, 76, "购买好运", 32, (240, 160, 40), (150, 80, 10)))
    write_png(out(base + "img_award.png"), 120, 120,
              outlined(disc(120, (250, 210, 80, 255), (170, 90, 20, 255)), 120, 120, "今日\n奖励", 30,
                       (200, 40, 20), (255, 245, 210)))
    write_png(out(base + "img_hint.png"), 320, 50,
              outlined(panel(320, 50, (120, 40, 30), (80, 20, 10), 22, 3), 320, 50, "今日已求签，明日再来", 26,
                       (255, 240, 200), (80, 20, 10)))
    # The prize panel holds its amount 46 and its count 90 below its centre:
    # 230 high, the red count stands on the panel, not on the red pot.
    write_png(out(base + "img_get.png"), 300, 230,
              outlined(panel(300, 230, (255, 244, 222), (200, 120, 60), 20, 4), 300, 230, "今日好运", 30,
                       (192, 69, 60), (255, 244, 222), centre=(150, 30)))
    write_png(out(base + "img_count.png"), 100, 34,
              outlined(lambda x, y: (0, 0, 0, 0), 100, 34, "剩余次数", 22, (192, 69, 60), (255, 244, 222)))
    folder = out("ani/hall_chouqian")
    write_png(os.path.join(folder, "tube.png"), 200, 260, pot(200, 260, (200, 60, 40), (110, 20, 10), "签"))
    write_png(os.path.join(folder, "stick.png"), 24, 150, panel(24, 150, (240, 200, 120), (150, 90, 30), 8, 2))
    results = []
    for movement, word in ORACLE_RESULTS.items():
        write_png(os.path.join(folder, movement + ".png"), 220, 220,
                  outlined(disc(220, (250, 220, 120, 255), (200, 60, 40, 255)), 220, 220, word, 80, (200, 40, 20),
                           (255, 245, 210)))
    displays = [{"image": "tube.png"}] + [{"image": m + ".png"} for m in ORACLE_RESULTS]
    still = lambda frames, loop: {"frames": frames, "loop": loop}
    animations = [dict(still(60, True), name="daiji", bones={
        "stick": [{"frame": 0, "y": 120}, {"frame": 30, "y": 128}, {"frame": 60, "y": 120}]})]
    animations.append(dict(still(90, False), name="yao", bones={
        "tube": [{"frame": f, "rotation": r} for f, r in ((0, 0), (15, -15), (30, 15), (45, -15), (60, 15),
                                                           (75, -10), (90, 0))],
        "stick": [{"frame": 0, "y": 120}, {"frame": 70, "y": 130}, {"frame": 90, "y": 200}]}))
    for index, movement in enumerate(ORACLE_RESULTS, 1):
        animations.append(dict(still(60, False), name=movement, bones={
            "tube": [{"frame": 0, "display": index, "scaleX": 0.3, "scaleY": 0.3},
                     {"frame": 20, "display": index, "scaleX": 1.1, "scaleY": 1.1},
                     {"frame": 30, "display": index, "scaleX": 1, "scaleY": 1}],
            "stick": [{"frame": 0, "display": -1}]}))
    for movement, size in (("huode_xiao", 0.9), ("huode_zhong", 1.0), ("huode_da", 1.1)):
        animations.append(dict(still(60, True), name=movement, bones={
            "tube": [{"frame": 0, "scaleX": size, "scaleY": size}, {"frame": 30, "scaleX": size * 1.04,
                                                                  "scaleY": size * 1.04},
                     {"frame": 60, "scaleX": size, "scaleY": size}],
            "stick": [{"frame": 0, "y": 130}]}))
    write_armature(os.path.join(folder, "hall_chouqian.json"), "hall_chouqian", [
        {"name": "tube", "displays": displays},
        {"name": "stick", "y": 120, "z": -1, "displays": [{"image": "stick.png"}]},
    ], animations)


def main():
    activity_script_art.add_all()
    add_regression()
    add_lottery()
    add_invite()
    add_course()
    add_award_centre()
    add_share_files()
    add_money_box()
    add_cornucopia()
    add_oracle()


if __name__ == "__main__":
    main()
