#!/usr/bin/env python3
"""Draws the prop package 5000 (assets/packages/5000/): the pictures of the
gold, the ingots and the sample timed rights, "prop_{ID}.png" and
"status_{ID}.png", as the award's items and the bag show them (about the
size of the award's 130 x 130 item plate, whose icon shows at 0.9).

Every other prop picture comes from the sample prop table, the "prop_data"
of the bundled login server's configuration (devserver/data/config/0/1.json):
each record's "picture" names its style ("plate": a rounded plate with the
word, "disc": a disc with the word, "ticket": the lottery ticket), its word
and its colour, so that a prop named there has its picture here and no
picture here lacks its name.

Plain Python, shapes only: python3 assets/packages/make_props.py
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
from make_account_pictures import draw_words, words  # noqa: E402
from picture_kit import disc, outlined, pixel_rows, rounded_box, write_png, write_png_rows  # noqa: E402

OUT = os.path.join(HERE, "5000")
# The sample configuration that holds the prop table.
CONFIG = os.path.join(HERE, "..", "..", "devserver", "data", "config", "0", "1.json")
# The side of every prop picture.
SIZE = 100
# Timed rights of the samples: id -> (word, colour).
STATUSES = {1: ("VIP", (150, 90, 200)), 7: ("双倍", (60, 150, 200))}


def prop_table():
    """The records of the configuration's "prop_data" (whole-line //
    comments left out)."""
    with open(CONFIG, encoding="utf-8") as f:
        text = "".join(line for line in f if not line.lstrip().startswith("//"))
    return json.loads(text)["prop_data"]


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


def disc_rows(word, colour, name):
    back = disc(SIZE, colour + (255,), (90, 50, 20, 255))
    return draw_words(name, pixel_rows(SIZE, SIZE, back), SIZE, SIZE, [words(word, 30, (255, 255, 255))])


def ticket(word, colour):
    """A red ticket with a perforated stub, drawn large."""
    w, h = 92, 62
    top = (SIZE - h) // 2
    dark = (110, 60, 25, 255)
    body = rounded_box(w, h, 12, colour + (255,), dark, 4)

    def pixel(x, y):
        u, v = x - (SIZE - w) // 2, y - top
        if not (0 <= u < w and 0 <= v < h):
            return (0, 0, 0, 0)
        # The stub's perforation: a dashed line across the ticket.
        if abs(u - 28) < 1.5 and 8 < v < h - 8 and (v // 5) % 2 == 0:
            return dark
        return body(u, v)
    return outlined(pixel, SIZE, SIZE, word, 36, (255, 255, 255), (110, 30, 15), centre=(62, 50))


def draw_prop(record):
    picture = record["picture"]
    word, colour = picture["word"], tuple(picture["colour"])
    name = "prop_%d.png" % record["id"]
    path = os.path.join(OUT, name)
    if picture["style"] == "disc":
        write_png_rows(path, SIZE, SIZE, disc_rows(word, colour, name))
    elif picture["style"] == "ticket":
        write_png(path, SIZE, SIZE, ticket(word, colour))
    elif picture["style"] == "plate":
        write_png(path, SIZE, SIZE, status(word, colour))
    else:
        raise ValueError("prop %d: unknown picture style %r" % (record["id"], picture["style"]))


def main():
    write_png(os.path.join(OUT, "prop_1.png"), SIZE, SIZE, coins(SIZE))
    write_png(os.path.join(OUT, "prop_2.png"), SIZE, SIZE, ingot(SIZE))
    for status_id, (word, colour) in sorted(STATUSES.items()):
        write_png(os.path.join(OUT, "status_%d.png" % status_id), SIZE, SIZE, status(word, colour))
    for record in prop_table():
        if "picture" in record:
            draw_prop(record)


if __name__ == "__main__":
    main()
