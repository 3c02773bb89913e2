#!/usr/bin/env python3
"""Draws the armatures of the lobby's bar buttons and feature buttons into
the common resource package 7000 (assets/packages/7000/ani/...): the shop,
first-charge, cornucopia, newbie-task and noble badges of the bars, the
start glow over the bottom bar's start buttons, and the feature page's
invite, luck wheel, month task, fortune draw, money box and month card
buttons; the red-packet countdown's bitmap font, the noble banner's plates
and level badges, the rules button's picture and the update popup's back.
Each button's picture is a badge with its word; movement 0 breathes, a
second movement (where the lobby plays one) shines.

Plain Python, shapes only (run it after make_7000.py, which empties the
folder): python3 assets/packages/make_lobby_badges.py
"""
import json
import math
import os
import sys

from make_7000 import OUT
import make_fnt

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import armature_document, outlined, rounded_box, write_png  # noqa: E402

# (folder, file, armature name, word, fill colour, badge size, movements)
# under ani/. The badges stay inside their buttons: 80 x 80 for the bar
# promotions and feature buttons, 100 x 100 for the shop.
BREATHE = "breathe"
SHINE = "shine"
BADGES = [
    ("ani_shop", "ani_shop", "ani_shop", "商城", (220, 120, 40), 96, [BREATHE]),
    ("ani_shop_first", "ani_shop_first", "ani_shop_first", "首充", (210, 50, 60), 76, [BREATHE]),
    ("ani_cornucopia", "hall_jubaopen", "hall_jubaopen", "聚宝", (200, 150, 30), 76, [BREATHE]),
    ("ani_newbie_task", "ani_newbie_task", "ani_newbie_task", "新手", (60, 150, 90), 76, [BREATHE]),
    ("ani_noble0", "ani_noble0", "ani_noble0", "贵族", (120, 80, 170), 76, [BREATHE, SHINE]),
    ("ani_invite", "ani_invite", "ani_invite", "邀请", (60, 130, 200), 76, [BREATHE]),
    ("ani_sign", "ani_sign", "ani_sign", "转盘", (220, 90, 60), 76, [BREATHE]),
    ("ani_month_task", "ani_month_task", "ani_month_task", "月令", (70, 110, 190), 76, [BREATHE]),
    ("ani_month_card", "ani_month_card", "ani_month_card", "月卡", (50, 140, 150), 76, [BREATHE]),
]
# The piggy bank and the fortune draw share one armature, named alike in
# both folders (the armature store keeps one per name): movement 0 shows
# "存钱", movement 1 "求签".
SHARED_FOLDERS = ("hall_qiuqian", "hall_chixuguan")
SHARED_ARMATURE = "hall_chixuguan_qiuqian"
SHARED_WORDS = (("存钱", (200, 120, 150)), ("求签", (170, 60, 60)))
SHARED_SIZE = 76
# The start buttons' glow: a light band that sweeps over the 200 x 80
# button picture (movement 1), movement 0 still.
START_FOLDER = "ani_start_game"
START_SIZE = (200, 80)
GLOW_WIDTH = 40
# Frames of one pass of each movement (60 frames a second).
BREATHE_FRAMES = 90
SHINE_FRAMES = 60
SWEEP_FRAMES = 120
# The red-packet countdown: its template's words and the clock's digits.
REDPACKET_FONT = "scene_room/fnt_redpacket.fnt"
REDPACKET_CHARS = "0123456789:红包雨后开始分秒"
REDPACKET_SIZE = 20
# The noble banner: its plate (as large as the banner), the level from which
# each level has its own plate, the highest level, the badge's side and the
# plates' edge colours from the shared level up.
NOBLE_PLATE = (303, 50)
NOBLE_SHARED_LEVEL = 6
NOBLE_LEVELS = 10
NOBLE_BADGE = 44
NOBLE_EDGES = [(230, 190, 90), (240, 150, 80), (230, 110, 110), (200, 120, 230), (120, 200, 250)]
# The rules button's picture and the update popup's back.
RULES_BUTTON = (60, 60)
UPDATE_BACK = (580, 296)


def text_file(rel, text):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def badge(size, fill, word):
    base = rounded_box(size, size, size // 4, fill + (255,), (255, 236, 170, 255), 3)
    return outlined(base, size, size, word, size // 3, (255, 252, 235), (60, 30, 10))


def shine(size):
    """A soft white ring the size of the badge, for the shine movement."""
    r = size / 2.0

    def pixel(x, y):
        d = math.hypot(x + 0.5 - r, y + 0.5 - r)
        if r - 6 <= d <= r - 1:
            return (255, 255, 230, 160)
        return (0, 0, 0, 0)
    return pixel


def glow(w, h):
    def pixel(x, y):
        a = max(0.0, 1.0 - abs(x + 0.5 - w / 2.0) / (w / 2.0))
        return (255, 255, 230, int(140 * a))
    return pixel


def movement(kind):
    if kind == BREATHE:
        return {"name": BREATHE, "frames": BREATHE_FRAMES, "loop": True, "bones": {"badge": [
            {"frame": 0, "scaleX": 1, "scaleY": 1},
            {"frame": BREATHE_FRAMES // 2, "scaleX": 1.05, "scaleY": 1.05},
            {"frame": BREATHE_FRAMES, "scaleX": 1, "scaleY": 1}]}}
    return {"name": SHINE, "frames": SHINE_FRAMES, "loop": True, "bones": {
        "badge": [{"frame": 0}],
        "ring": [{"frame": 0, "opacity": 0}, {"frame": SHINE_FRAMES // 2, "opacity": 255},
                 {"frame": SHINE_FRAMES, "opacity": 0}]}}


def badges():
    for folder, name, armature, word, fill, size, kinds in BADGES:
        write_png(os.path.join(OUT, "ani", folder, "badge.png"), size, size, badge(size, fill, word))
        bones = [{"name": "badge", "displays": [{"image": "badge.png"}]}]
        if SHINE in kinds:
            write_png(os.path.join(OUT, "ani", folder, "ring.png"), size, size, shine(size))
            bones.append({"name": "ring", "z": 1, "opacity": 0, "displays": [{"image": "ring.png"}]})
        doc = armature_document([{"name": armature, "bones": bones, "animations": [movement(k) for k in kinds]}])
        text_file("ani/%s/%s.json" % (folder, name), json.dumps(doc, indent=2, ensure_ascii=False) + "\n")


def shared_badges():
    size = SHARED_SIZE
    for folder in SHARED_FOLDERS:
        for index, (word, fill) in enumerate(SHARED_WORDS):
            write_png(os.path.join(OUT, "ani", folder, "badge%d.png" % index), size, size, badge(size, fill, word))
        write_png(os.path.join(OUT, "ani", folder, "ring.png"), size, size, shine(size))
        bones = [{"name": "badge", "displays": [{"image": "badge0.png"}, {"image": "badge1.png"}]},
                 {"name": "ring", "z": 1, "opacity": 0, "displays": [{"image": "ring.png"}]}]
        saving = movement(BREATHE)
        saving["bones"]["badge"][0]["display"] = 0
        drawing = movement(SHINE)
        drawing["bones"]["badge"][0]["display"] = 1
        doc = armature_document([{"name": SHARED_ARMATURE, "bones": bones, "animations": [saving, drawing]}])
        text_file("ani/%s/%s.json" % (folder, SHARED_ARMATURE), json.dumps(doc, indent=2, ensure_ascii=False) + "\n")


def start_glow():
    w, h = START_SIZE
    write_png(os.path.join(OUT, "ani", START_FOLDER, "glow.png"), GLOW_WIDTH, h, glow(GLOW_WIDTH, h))
    left, right = -(w - GLOW_WIDTH) / 2.0, (w - GLOW_WIDTH) / 2.0
    doc = armature_document([{
        "name": "ani_start_game",
        "bones": [{"name": "glow", "opacity": 0, "displays": [{"image": "glow.png"}]}],
        "animations": [
            {"name": "still", "frames": 1, "loop": True, "bones": {"glow": [{"frame": 0, "opacity": 0}]}},
            {"name": "sweep", "frames": SWEEP_FRAMES, "loop": True, "bones": {"glow": [
                {"frame": 0, "x": left, "opacity": 0},
                {"frame": SWEEP_FRAMES // 6, "x": left + (right - left) / 6, "opacity": 255},
                {"frame": SWEEP_FRAMES // 2, "x": right, "opacity": 0},
                {"frame": SWEEP_FRAMES, "x": right, "opacity": 0}]}},
        ],
    }])
    text_file("ani/%s/ani_start_game.json" % START_FOLDER, json.dumps(doc, indent=2, ensure_ascii=False) + "\n")


def redpacket_font():
    make_fnt.make_font(os.path.join(OUT, REDPACKET_FONT), REDPACKET_CHARS, REDPACKET_SIZE, (255, 240, 150), None,
                       write_png)


def noble_banner():
    """The banner's plate (levels up to the shared one use its picture, the
    higher levels their own), stretched in width to the player's name; and a
    level badge per level, at the plate's left end."""
    w, h = NOBLE_PLATE
    for level in range(NOBLE_SHARED_LEVEL, NOBLE_LEVELS + 1):
        edge = NOBLE_EDGES[min(level - NOBLE_SHARED_LEVEL, len(NOBLE_EDGES) - 1)]
        write_png(os.path.join(OUT, "scene_room", "noble_enter_back%d.png" % level), w, h,
                  rounded_box(w, h, h // 2, (40, 20, 60, 235), edge + (255,), 3))
    for level in range(1, NOBLE_LEVELS + 1):
        size = NOBLE_BADGE
        write_png(os.path.join(OUT, "scene_room", "noble%d.png" % level), size, size,
                  outlined(rounded_box(size, size, size // 2, (150, 90, 200, 255), (255, 220, 120, 255), 3),
                           size, size, "V%d" % level, size // 2 - 2, (255, 250, 220), (60, 20, 80)))


def other_pictures():
    w, h = RULES_BUTTON
    write_png(os.path.join(OUT, "scene_room", "rule.png"), w, h,
              outlined(rounded_box(w, h, 14, (70, 130, 90, 255), (250, 230, 160, 255), 3), w, h, "规则", 22,
                       (255, 252, 235), (30, 60, 30)))
    w, h = UPDATE_BACK
    write_png(os.path.join(OUT, "common", "gameupdate", "back.png"), w, h,
              rounded_box(w, h, 24, (250, 244, 228, 255), (200, 150, 80, 255), 4))


def main():
    badges()
    shared_badges()
    start_glow()
    redpacket_font()
    noble_banner()
    other_pictures()


if __name__ == "__main__":
    main()
