"""The pictures of the bankrupt-relief offer (common/fightfail/): the offer
with its buy button and price font, the ingot top-up hint, and the
"hall_pochan" armature (ani/hall_pochan/): an emptied purse with a
"破产" stamp that drops on it and wobbles. Drawn by make_shop.py into the
sample package 7000.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import armature_document, disc, outlined, rounded_box, write_png  # noqa: E402

import make_fnt  # noqa: E402

PACKAGE = os.path.join(HERE, "7000")
FIGHTFAIL = os.path.join(PACKAGE, "common", "fightfail")
POCHAN = os.path.join(PACKAGE, "ani", "hall_pochan")

PANEL = (120, 45, 35, 255)
PANEL_EDGE = (250, 200, 110, 255)
HINT = (255, 243, 220, 255)
HINT_EDGE = (200, 120, 60, 255)
ORANGE = (250, 150, 40, 255)
DARK_ORANGE = (170, 80, 20, 255)
RED = (210, 50, 40, 255)
DARK_RED = (120, 25, 20, 255)
PURSE = (170, 120, 70, 255)
PURSE_EDGE = (90, 55, 25, 255)
LIGHT = (255, 250, 235)
EDGE = (110, 45, 15)
PRICE_GLYPHS = "0123456789元宝"


def put(folder, name, w, h, pixel):
    write_png(os.path.join(folder, name), w, h, pixel)


def add_offer_set():
    put(FIGHTFAIL, "back.png", 616, 421,
        outlined(rounded_box(616, 421, 30, PANEL, PANEL_EDGE, 6), 616, 421, "破产补助\n\n\n\n\n", 44,
                 (255, 230, 120), EDGE))
    # The white price stands on the buy plate: a deep orange.
    put(FIGHTFAIL, "btn_buy.png", 240, 78, rounded_box(240, 78, 26, (170, 95, 20, 255), (100, 50, 10, 255), 3))
    make_fnt.make_font(os.path.join(FIGHTFAIL, "fnt_price.fnt"), PRICE_GLYPHS, 34, (255, 255, 255), None, write_png)


def add_hint_set():
    put(FIGHTFAIL, "ingot_hint.png", 498, 366,
        outlined(rounded_box(498, 366, 26, HINT, HINT_EDGE, 5), 498, 366, "元宝不足\n\n\n\n\n", 36, LIGHT, EDGE))
    put(FIGHTFAIL, "ingot_close.png", 52, 52, outlined(disc(52, RED, DARK_RED), 52, 52, "×", 32, LIGHT, DARK_RED[:3]))
    put(FIGHTFAIL, "ingot_btn.png", 220, 70,
        outlined(rounded_box(220, 70, 22, (90, 180, 90, 255), (40, 110, 40, 255), 3), 220, 70, "立即充值", 30,
                 LIGHT, (40, 110, 40)))


def add_armature():
    put(POCHAN, "purse.png", 120, 100, outlined(rounded_box(120, 100, 40, PURSE, PURSE_EDGE, 4), 120, 100, "空", 40,
                                               LIGHT, PURSE_EDGE[:3]))
    put(POCHAN, "stamp.png", 110, 56, outlined(rounded_box(110, 56, 10, (0, 0, 0, 0), RED, 5), 110, 56, "破产", 32,
                                               RED[:3], LIGHT))
    doc = armature_document([{
        "name": "hall_pochan",
        "bones": [
            {"name": "purse", "x": 0, "y": 0, "displays": [{"image": "purse.png"}]},
            {"name": "stamp", "x": 10, "y": 10, "rotation": -15, "z": 1, "displays": [{"image": "stamp.png"}]},
        ],
        "animations": [{
            "name": "play",
            "frames": 120,
            "loop": True,
            "bones": {
                "purse": [{"frame": 0, "rotation": 0}, {"frame": 30, "rotation": -6}, {"frame": 60, "rotation": 6},
                          {"frame": 90, "rotation": -6}, {"frame": 120, "rotation": 0}],
                "stamp": [{"frame": 0, "scaleX": 1.6, "scaleY": 1.6, "opacity": 0},
                          {"frame": 12, "scaleX": 1, "scaleY": 1, "opacity": 255},
                          {"frame": 120, "scaleX": 1, "scaleY": 1, "opacity": 255}],
            },
        }],
    }])
    with open(os.path.join(POCHAN, "hall_pochan.json"), "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=2)
        f.write("\n")


def add_all():
    os.makedirs(FIGHTFAIL, exist_ok=True)
    os.makedirs(POCHAN, exist_ok=True)
    add_offer_set()
    add_hint_set()
    add_armature()
