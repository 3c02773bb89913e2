#!/usr/bin/env python3
"""Draws the pictures of the sample game 106 "比大小" (the card duel of the
bundled room server) into assets/packages/106/, next to its hand-written
main.lua; the bundled web server serves that folder (assets/make_all.py
points it there; the version is in assets/sample_packages.py).

Plain Python, shapes only, like make_7000.py (the card values and the
button captions are drawn by the script's labels); run with the other
generators: python3 assets/make_all.py
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import disc, rounded_box, write_png  # noqa: E402

OUT = os.path.join(HERE, "106")
PICTURES = ("table.png", "card_back.png", "card_face.png", "btn_green.png", "btn_orange.png", "btn_grey.png",
            "seat.png", "gold.png", "face_own.png", "face_other.png")
# The faces at the seats: side in pixels.
FACE_SIZE = 64


def table(w, h):
    """Green felt with a lighter oval in the middle and a wooden rim."""
    def pixel(x, y):
        dx = (x - w / 2.0) / (w * 0.46)
        dy = (y - h / 2.0) / (h * 0.40)
        d = math.hypot(dx, dy)
        if d > 1.08:
            shade = 0.85 + 0.15 * ((x // 8 + y // 8) % 2)
            return (70 * shade, 40 * shade, 25 * shade, 255)
        if d > 1.0:
            return (150, 100, 50, 255)
        light = 1.0 - 0.35 * d
        return (20 * light, 120 * light, 60 * light, 255)
    return pixel


def card_back(w, h):
    base = rounded_box(w, h, 12, (180, 30, 40, 255), (250, 250, 250, 255), 5)

    def pixel(x, y):
        p = base(x, y)
        if p[3] == 0 or p[:3] == (250, 250, 250):
            return p
        # A diamond lattice inside the white rim.
        if (x + y) % 14 < 2 or (x - y) % 14 < 2:
            return (230, 170, 60, 255)
        return p
    return pixel


def card_face(w, h):
    """The card's face without a suit: the script writes the suit and rank
    on it in the suit's colour."""
    base = rounded_box(w, h, 12, (252, 250, 240, 255), (90, 90, 90, 255), 3)
    inner = rounded_box(w - 16, h - 16, 8, (0, 0, 0, 0), (220, 200, 150, 255), 2)

    def pixel(x, y):
        p = base(x, y)
        if p[3] == 0 or not (8 <= x < w - 8 and 8 <= y < h - 8):
            return p
        q = inner(x - 8, y - 8)
        return q if q[3] else p
    return pixel


def face(size, skin, hair, shirt, ring):
    """A round head portrait inside a ring, for a seat."""
    r = size / 2.0

    def pixel(x, y):
        u, v = (x + 0.5) / size, (y + 0.5) / size
        d = math.hypot(u - 0.5, v - 0.5)
        if d > 0.5:
            return (0, 0, 0, 0)
        if d > 0.5 - 3.0 / r / 2:
            return ring
        if math.hypot(u - 0.5, v - 0.42) < 0.2:
            if v < 0.34 and math.hypot(u - 0.5, v - 0.38) > 0.11:
                return hair
            return skin
        if v > 0.66 and abs(u - 0.5) < 0.34 + (v - 0.66):
            return shirt
        return (200, 225, 240, 255)
    return pixel


def button(w, h, top, bottom):
    base = rounded_box(w, h, h // 2 - 2, (0, 0, 0, 255), (255, 240, 200, 255), 3)

    def pixel(x, y):
        p = base(x, y)
        if p[3] == 0 or p[:3] == (255, 240, 200):
            return p
        t = y / float(h - 1)
        return tuple(top[i] * (1 - t) + bottom[i] * t for i in range(3)) + (255,)
    return pixel


def main():
    for name in PICTURES:
        path = os.path.join(OUT, name)
        if os.path.exists(path):
            os.remove(path)
    write_png(os.path.join(OUT, "table.png"), 1280, 720, table(1280, 720))
    write_png(os.path.join(OUT, "card_back.png"), 120, 170, card_back(120, 170))
    write_png(os.path.join(OUT, "card_face.png"), 120, 170, card_face(120, 170))
    write_png(os.path.join(OUT, "btn_green.png"), 180, 64, button(180, 64, (90, 200, 90), (30, 120, 40)))
    write_png(os.path.join(OUT, "btn_orange.png"), 180, 64, button(180, 64, (250, 170, 60), (200, 100, 20)))
    write_png(os.path.join(OUT, "btn_grey.png"), 180, 64, button(180, 64, (160, 160, 170), (90, 90, 100)))
    write_png(os.path.join(OUT, "seat.png"), 260, 76,
              rounded_box(260, 76, 20, (10, 20, 30, 200), (230, 190, 90, 255), 2))
    write_png(os.path.join(OUT, "gold.png"), 28, 28, disc(28, (245, 200, 40, 255), (170, 120, 20, 255)))
    write_png(os.path.join(OUT, "face_own.png"), FACE_SIZE, FACE_SIZE,
              face(FACE_SIZE, (250, 210, 170, 255), (60, 40, 20, 255), (40, 110, 200, 255), (230, 190, 90, 255)))
    write_png(os.path.join(OUT, "face_other.png"), FACE_SIZE, FACE_SIZE,
              face(FACE_SIZE, (255, 220, 190, 255), (140, 60, 30, 255), (200, 80, 60, 255), (230, 190, 90, 255)))


if __name__ == "__main__":
    main()
