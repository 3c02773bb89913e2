#!/usr/bin/env python3
"""Draws the lobby notice package of the sample app (package 4107): its
"4000.json" and the notice banners it names, one banner per kind of filter
(feature words, games, a rule), a nameless element that the lobby posts as a
command at once, and a banner drawn by an armature ("ani").

Plain Python, shapes and the CJK font like make_7000.py; run with the other
generators (python3 assets/make_all.py, which also copies the package into
the bundled package server's folder with its version from
assets/sample_packages.py).
"""
import json
import os
import sys

from make_7000 import HERE, glow

sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import armature_document, captioned, rounded_box, write_png  # noqa: E402

OUT = os.path.join(HERE, "4107")

W, H = 254, 386

# (picture, caption, colour, filter members, command)
BANNERS = [
    ("notice_welfare.png", "福利中心", (200, 70, 60), {"authmask": 1}, "open:welfare"),
    ("notice_shop.png", "首充礼包", (220, 140, 40), {"modulemask1": 32}, "open:shop"),
    ("notice_task.png", "每日任务", (60, 130, 200), {"modulemask2": 256}, "open:task"),
    ("notice_pay.png", "超值特惠", (150, 70, 180), {"paymask": 1}, "open:shop"),
    ("notice_game.png", "斗地主", (60, 150, 90), {"games": [101]}, "game:101"),
    ("notice_rule.png", "新手专享", (40, 140, 150), {"luaresult": "result = gold >= 0 and &quot;a&quot; == &quot;a&quot;"},
     "open:activity"),
]


def banner(colour, caption):
    base = rounded_box(W, H, 28, colour + (255,), (250, 225, 150, 255), 5)
    return captioned(base, W, H, caption, 40)


def write_armature(path):
    """The animated banner: a plate with a turning glow behind its caption."""
    doc = armature_document([{
        "name": "notice_ani",
        "bones": [
            {"name": "glow", "x": 0, "y": 40, "z": -1, "displays": [{"image": "notice_ani/glow.png"}]},
            {"name": "plate", "x": 0, "y": 0, "displays": [{"image": "notice_ani/plate.png"}]},
        ],
        "animations": [{
            "name": "loop",
            "frames": 240,
            "loop": True,
            "bones": {
                "glow": [{"frame": 0, "rotation": 0}, {"frame": 240, "rotation": 360}],
                "plate": [{"frame": 0, "scaleX": 1, "scaleY": 1}, {"frame": 120, "scaleX": 1.04, "scaleY": 1.04},
                          {"frame": 240, "scaleX": 1, "scaleY": 1}],
            },
        }],
    }])
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=2)
        f.write("\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    notices = []
    for name, caption, colour, filters, command in BANNERS:
        write_png(os.path.join(OUT, name), W, H, banner(colour, caption))
        element = {"name": name, "text": command}
        element.update(filters)
        notices.append(element)
    notices.append({"name": "", "text": "open:5"})
    write_png(os.path.join(OUT, "notice_ani", "plate.png"), 220, 300,
              captioned(rounded_box(220, 300, 24, (200, 50, 90, 255), (255, 230, 160, 255), 4), 220, 300, "限时活动", 36))
    write_png(os.path.join(OUT, "notice_ani", "glow.png"), 240, 240, glow(240))
    write_armature(os.path.join(OUT, "notice_ani.json"))
    notices.append({"name": "notice_ani.png", "text": "open:activity", "ani": "notice_ani"})
    write_png(os.path.join(OUT, "notice_ani.png"), W, H, banner((200, 50, 90), "限时活动"))
    with open(os.path.join(OUT, "4000.json"), "w", encoding="utf-8") as f:
        json.dump({"notice": notices}, f, ensure_ascii=False, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
