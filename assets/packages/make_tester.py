#!/usr/bin/env python3
"""Draws the pictures of tester tools's popups into the sample packages
(assets/packages/7000/ for the common ones, devserver/data/packages/5000/ or
the game packages for the rest). Run by assets/make_all.py after make_7000.py;
deletes nothing.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import armature_document, captioned, disc, outlined, rounded_box, write_png  # noqa: E402

OUT = os.path.join(HERE, "7000")
ROOM = os.path.join(OUT, "scene_room")
BETA = os.path.join(OUT, "common", "beta")
INFO = os.path.join(OUT, "common", "info")
# The test popup's armature (scene_room/ani_shop_first.json): a first-charge
# badge that breathes, 76 x 76 as the lobby's, over 90 frames.
TEST_ARMATURE = "ani_shop_first"
TEST_BADGE_SIDE = 76
TEST_BREATHE_FRAMES = 90


def console_button():
    """The test-server console's floating button: a round badge with its word."""
    write_png(os.path.join(ROOM, "btn_rule.png"), 72, 72,
              outlined(disc(72, (40, 140, 120, 255), (240, 220, 150, 255)), 72, 72, "规则", 22,
                       (255, 250, 230), (20, 70, 60)))


def tester_panel():
    """The tester panel: its back, divider, edit field, buttons and switch."""
    write_png(os.path.join(BETA, "back.png"), 850, 530,
              rounded_box(850, 530, 24, (250, 236, 214, 255), (150, 96, 60, 255), 5))
    write_png(os.path.join(BETA, "line.png"), 4, 380, lambda x, y: (190, 150, 120, 255))
    write_png(os.path.join(BETA, "edit_back.png"), 60, 50,
              rounded_box(60, 50, 10, (255, 250, 240, 255), (200, 160, 130, 255), 2))
    write_png(os.path.join(BETA, "image_edit.png"), 24, 24,
              lambda x, y: (160, 100, 70, 255) if abs(x - y) < 3 and 3 < x < 21 else (0, 0, 0, 0))
    write_png(os.path.join(BETA, "btn_item.png"), 140, 56,
              rounded_box(140, 56, 14, (214, 120, 60, 255), (150, 70, 30, 255), 3))
    write_png(os.path.join(BETA, "btn_item1.png"), 116, 50,
              rounded_box(116, 50, 14, (70, 150, 90, 255), (30, 90, 50, 255), 3))
    write_png(os.path.join(BETA, "btn_on.png"), 100, 44,
              captioned(rounded_box(100, 44, 20, (80, 170, 90, 255), (40, 100, 50, 255), 2), 100, 44, "开", 24))
    write_png(os.path.join(BETA, "btn_off.png"), 100, 44,
              captioned(rounded_box(100, 44, 20, (160, 150, 145, 255), (100, 90, 85, 255), 2), 100, 44, "关", 24))


def info_viewer():
    """The text viewer's copy button."""
    write_png(os.path.join(INFO, "btn_save.png"), 160, 56,
              captioned(rounded_box(160, 56, 14, (70, 130, 200, 255), (30, 70, 130, 255), 3), 160, 56, "复制", 26))


def test_armature():
    """The armature the test popup registers for its life."""
    side = TEST_BADGE_SIDE
    picture = TEST_ARMATURE + ".png"
    base = rounded_box(side, side, side // 4, (210, 50, 60, 255), (255, 236, 170, 255), 3)
    write_png(os.path.join(ROOM, picture), side, side,
              outlined(base, side, side, "首充", side // 3, (255, 252, 235), (60, 30, 10)))
    frames = TEST_BREATHE_FRAMES
    doc = armature_document([{
        "name": TEST_ARMATURE,
        "bones": [{"name": "badge", "displays": [{"image": picture}]}],
        "animations": [{"name": "breathe", "frames": frames, "loop": True, "bones": {"badge": [
            {"frame": 0, "scaleX": 1, "scaleY": 1},
            {"frame": frames // 2, "scaleX": 1.05, "scaleY": 1.05},
            {"frame": frames, "scaleX": 1, "scaleY": 1}]}}],
    }])
    with open(os.path.join(ROOM, TEST_ARMATURE + ".json"), "w", encoding="utf-8") as f:
        f.write(json.dumps(doc, indent=2, ensure_ascii=False) + "\n")


def main():
    for folder in (ROOM, BETA, INFO):
        os.makedirs(folder, exist_ok=True)
    console_button()
    tester_panel()
    info_viewer()
    test_armature()


if __name__ == "__main__":
    main()
