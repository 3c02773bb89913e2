#!/usr/bin/env python3
"""Draws the prop package 5000 (assets/packages/5000/): the pictures of the
gold, the ingots and the sample timed rights, "prop_{ID}.png" and
"status_{ID}.png", as the award's items and the bag show them (about the
size of the award's 130 x 130 item plate, whose icon shows at 0.9).

Plain Python, shapes only: python3 assets/packages/make_props.py
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import disc, outlined, rounded_box, write_png  # noqa: E402

OUT = os.path.join(HERE, "5000")
# The side of every prop picture.
SIZE = 100
# Timed rights of the samples: id -> (word, colour).
STATUSES = {1: ("VIP", (150, 90, 200)), 7: ("双倍", (60, 150, 200))}
# Props that sample rewards hand out: id -> (word, colour).
PROPS = {1006: ("代金", (60, 140, 110)), 1061: ("特券", (200, 60, 120)), 1276: ("兑换券", (230, 120, 50))}


def coins(size):
    """Three gold coins, one on top of the other two."""
    r = size * 0.3
    centres = [(size * 0.32, size * 0.62), (size * 0.68, size * 0.62), (size * 0.5, size * 0.38)]
    coin = disc(int(2 * r), (250, 205, 50, 255), (170, 110, 20, 255))

    def pixel(x, y):
        for cx, cy in reversed(centres):
            u, v = int(x - cx + r), int(y - cy + r)
            if 0 <= u < 2 * r and 0 <= v < 2 * r:
                c = coin(u, v)
                if c[3]:
                    d = math.hypot(u - r, v - r)
                    if r * 0.55 < d < r * 0.55 + 2:
                        return (200, 140, 30, 255)
                    return c
        return (0, 0, 0, 0)
    return pixel


def ingot(size):
    """A boat-shaped ingot with a raised middle."""
    def pixel(x, y):
        u = (x + 0.5) / size - 0.5
        v = (y + 0.5) / size
        # The raised middle: a dome over the boat.
        if 0.25 <= v <= 0.55 and u * u + ((v - 0.55) / 1.2) ** 2 < 0.04:
            return (255, 200, 90, 255)
        # The boat: wide at the top rim, narrower at the foot.
        if 0.45 <= v <= 0.8:
            half = 0.46 - (v - 0.45) * 0.6
            if abs(u) < half:
                edge = abs(u) > half - 0.03 or v > 0.77 or v < 0.48
                return (170, 90, 20, 255) if edge else (240, 150, 50, 255)
        return (0, 0, 0, 0)
    return pixel


def status(word, colour):
    base = rounded_box(SIZE, SIZE, 22, colour + (255,), (255, 236, 170, 255), 4)
    return outlined(base, SIZE, SIZE, word, 30, (255, 252, 235), (40, 30, 60))


def main():
    write_png(os.path.join(OUT, "prop_1.png"), SIZE, SIZE, coins(SIZE))
    write_png(os.path.join(OUT, "prop_2.png"), SIZE, SIZE, ingot(SIZE))
    for status_id, (word, colour) in sorted(STATUSES.items()):
        write_png(os.path.join(OUT, "status_%d.png" % status_id), SIZE, SIZE, status(word, colour))
    for prop_id, (word, colour) in sorted(PROPS.items()):
        write_png(os.path.join(OUT, "prop_%d.png" % prop_id), SIZE, SIZE, status(word, colour))


if __name__ == "__main__":
    main()
