#!/usr/bin/env python3
"""Draws the pictures of tester tools's popups into the sample packages
(assets/packages/7000/ for the common ones, devserver/data/packages/5000/ or
the game packages for the rest). Run by assets/make_all.py after make_7000.py;
deletes nothing.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import disc, outlined, write_png  # noqa: E402

OUT = os.path.join(HERE, "7000")
ROOM = os.path.join(OUT, "scene_room")


def console_button():
    """The test-server console's floating button: a round badge with its word."""
    write_png(os.path.join(ROOM, "btn_rule.png"), 72, 72,
              outlined(disc(72, (40, 140, 120, 255), (240, 220, 150, 255)), 72, 72, "规则", 22,
                       (255, 250, 230), (20, 70, 60)))


def main():
    os.makedirs(ROOM, exist_ok=True)
    console_button()


if __name__ == "__main__":
    main()
