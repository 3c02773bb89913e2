#!/usr/bin/env python3
"""Draws the pictures of user centre's popups into the sample packages
(assets/packages/7000/ for the common ones, devserver/data/packages/5000/ or
the game packages for the rest). Run by assets/make_all.py after make_7000.py;
deletes nothing.

Each picture is a rounded box of its own colour carrying the words the player
reads on it, drawn with the account pictures' helpers:
python3 assets/packages/make_user.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
import picture_kit  # noqa: E402,F401
from make_account_pictures import (BUTTON_GREEN, CLEAR, FIELD, PANEL, PICTURE, TITLE,  # noqa: E402
                                   BROWN, INK, box, caption, draw_words, words)
from picture_kit import write_png_rows as write_png  # noqa: E402

OUT = os.path.join(HERE, "7000")

HOOK = (220, 70, 40, 255)
BOY = (90, 150, 230, 255)
GIRL = (235, 120, 160, 255)

# name (below common/) -> (width, height, colour)
PICTURES = {
    "changename/title.png": (220, 50, TITLE),
    "changename/img_hint1.png": (520, 40, CLEAR),
    "changename/label_nickname.png": (100, 40, CLEAR),
    "changename/edit_back.png": (490, 60, FIELD),
    "changename/label_sex.png": (100, 40, CLEAR),
    "changename/check_back.png": (40, 40, FIELD),
    "changename/check_hook.png": (26, 26, HOOK),
    "changename/img_boy.png": (36, 36, BOY),
    "changename/img_girl.png": (36, 36, GIRL),
    "changename/btn_ok.png": (220, 74, BUTTON_GREEN),
    "changename/img_hint2.png": (520, 34, CLEAR),
}

TEXTS = {
    "changename/title.png": caption("修改昵称", 30),
    "changename/img_hint1.png": caption("昵称最多8个汉字或24个字母、数字", 22, INK),
    "changename/label_nickname.png": caption("昵称", 28, BROWN),
    "changename/label_sex.png": caption("性别", 28, BROWN),
    "changename/img_boy.png": caption("♂", 26),
    "changename/img_girl.png": caption("♀", 26),
    "changename/btn_ok.png": caption("确定", 36),
    "changename/img_hint2.png": caption("首次修改免费，之后需使用改名卡", 20, INK),
}


def main():
    unknown = sorted(set(TEXTS) - set(PICTURES))
    if unknown:
        raise ValueError("texts for pictures that are not drawn: %s" % ", ".join(unknown))
    for name, (w, h, colour) in sorted(PICTURES.items()):
        rows = draw_words(name, box(w, h, colour, radius=min(10, w // 4, h // 4)), w, h, TEXTS.get(name, []))
        write_png(os.path.join(OUT, "common", name), w, h, rows)


if __name__ == "__main__":
    main()
