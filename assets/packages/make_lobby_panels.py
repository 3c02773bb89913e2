#!/usr/bin/env python3
"""Draws the pictures and armatures of the lobby's game page into the common
resource package 7000 (assets/packages/7000/): the variant tiles and their
masks, the site buttons, the page's side buttons, the mascot's two figures
and their speech bubbles. The bundled web server serves them from this
folder (devserver/data/packages/7000/SOURCE).

Plain Python, shapes only, like make_7000.py (run it after make_7000.py and
make_lobby.py, which it does not touch):
python3 assets/packages/make_lobby_panels.py
"""
import json
import os
import sys

from make_7000 import OUT

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import armature_document, disc, outlined, rounded_box, write_png  # noqa: E402

ROOM = "scene_room"

# Variants of the bundled multi-variant groups: group -> variant ids.
GROUPS = {102: [102, 103]}
# Tile sizes by count and n (1-based), as the variant mosaic lays them out.
TILES = {
    2: [(220, 360), (220, 360)],
    3: [(220, 360), (210, 180), (220, 180)],
    4: [(220, 180), (210, 180), (210, 180), (220, 180)],
}
TILE_COLOURS = [(70, 130, 200), (200, 110, 60), (90, 160, 90), (160, 90, 170)]
# Site pictures: by game id (101) and by game type (the fallback folders).
SITES_BY_GAME = {101: [100, 200, 300]}
SITES_BY_TYPE = {1: [100, 200, 300, 400, 500], 2: [100, 200, 400], 3: [100]}
SITE_COLOURS = {100: (80, 150, 90), 200: (70, 120, 190), 300: (170, 90, 60), 400: (150, 70, 150),
                500: (120, 120, 120)}


def png(rel, w, h, pixel):
    write_png(os.path.join(OUT, rel), w, h, pixel)


def text_file(rel, text):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def tile(w, h, colour, n):
    """A rounded tile with n stripes near its top, so tiles tell apart."""
    base = rounded_box(w, h, 22, colour + (255,), (250, 230, 160, 255), 4)

    def pixel(x, y):
        p = base(x, y)
        if p[3] and 24 <= y < 24 + 10 * n and (y - 24) % 10 < 6 and 24 <= x < w - 24:
            return (255, 250, 230, 255)
        return p
    return pixel


def site_button(colour, rank):
    base = rounded_box(362, 104, 24, colour + (255,), (250, 230, 160, 255), 4)

    def pixel(x, y):
        p = base(x, y)
        # rank stars along the right half
        for k in range(rank):
            cx, cy = 200 + 30 * k, 30
            if (x - cx) ** 2 + (y - cy) ** 2 < 10 ** 2:
                return (255, 220, 90, 255)
        return p
    return pixel


def armature(name, image, animations):
    """A one-bone armature whose animations move the bone: (name, frames,
    loop, keyframes)."""
    doc = armature_document([{
        "name": name,
        "bones": [{"name": "body", "displays": [{"image": image}]}],
        "animations": [{"name": a, "frames": f, "loop": loop, "bones": {"body": keys}}
                       for (a, f, loop, keys) in animations],
    }])
    return json.dumps(doc, indent=2, ensure_ascii=False) + "\n"


def figure(size, body, belly):
    r = size / 2.0

    def pixel(x, y):
        d2 = (x - r) ** 2 + (y - r * 1.1) ** 2
        if d2 < (r * 0.35) ** 2:
            return belly + (255,)
        if d2 < (r * 0.8) ** 2:
            return body + (255,)
        for ex in (r * 0.7, r * 1.3):  # eyes
            if (x - ex) ** 2 + (y - r * 0.55) ** 2 < (size * 0.06) ** 2:
                return (30, 30, 30, 255)
        if (x - r) ** 2 + (y - r * 0.55) ** 2 < (r * 0.6) ** 2:
            return body + (255,)
        return (0, 0, 0, 0)
    return pixel


def variants():
    for count, sizes in TILES.items():
        for n, (w, h) in enumerate(sizes, 1):
            png("%s/icons/rule/%d/mask_%d.png" % (ROOM, count, n), w, h,
                rounded_box(w, h, 22, (0, 0, 0, 150), (0, 0, 0, 150), 1))
    for group, ids in GROUPS.items():
        count = len(ids)
        for n, variant in enumerate(ids, 1):
            w, h = TILES[count][n - 1]
            png("%s/icons/rule/%d/%d_%d.png" % (ROOM, count, variant, n), w, h,
                tile(w, h, TILE_COLOURS[(n - 1) % 4], n))
    # A glow over the first tile of group 102: file by count, variant, n;
    # armature by variant, count, n.
    folder = "%s/icons/rule/2" % ROOM
    png(folder + "/rule_glow.png", 120, 120, disc(120, (255, 240, 160, 110), (255, 255, 255, 0)))
    text_file(folder + "/102_1_rule_ani.json",
              armature("102_2_1_rule_ani", "rule_glow.png",
                       [("shine", 90, True, [{"frame": 0, "opacity": 60}, {"frame": 45, "opacity": 255},
                                             {"frame": 90, "opacity": 60}])]))


# The sample games' friend rooms are their sites 400 (rooms 401). A
# friend-room card shows none of the site labels, so its picture carries
# its own caption; game 106's other sites take their type's pictures.
FRIEND_SITES_BY_GAME = {101: 400, 106: 400}


def sites():
    for folder, ids in list(SITES_BY_GAME.items()) + list(SITES_BY_TYPE.items()):
        for site in ids:
            png("%s/icons/sites/%d/%d.png" % (ROOM, folder, site), 362, 104,
                site_button(SITE_COLOURS[site], site // 100))
    for game, site in FRIEND_SITES_BY_GAME.items():
        png("%s/icons/sites/%d/%d.png" % (ROOM, game, site), 362, 104,
            outlined(site_button((200, 110, 40), 0), 362, 104, "好友房", 40, (255, 250, 235), (110, 60, 20)))
    png("%s/icons/sites/gold.png" % ROOM, 28, 28, disc(28, (245, 200, 40, 255), (170, 120, 20, 255)))


def page_buttons():
    # Upright buttons: their words stand one character above the other.
    png("%s/btn_ranking.png" % ROOM, 72, 100,
        outlined(rounded_box(72, 100, 16, (220, 160, 40, 255), (255, 240, 180, 255), 3), 72, 100, "排\n行", 30,
                 (255, 252, 235), (110, 80, 20)))
    png("%s/btn_record.png" % ROOM, 72, 100,
        outlined(rounded_box(72, 100, 16, (70, 140, 200, 255), (255, 240, 180, 255), 3), 72, 100, "战\n绩", 30,
                 (255, 252, 235), (35, 70, 100)))


def bubble(w, h, fill, edge):
    body_h = h - 14
    box = rounded_box(w, body_h, 16, fill + (255,), edge + (255,), 3)

    def pixel(x, y):
        if y < body_h:
            return box(x, y)
        depth = y - body_h
        if abs(x - w / 2.0) < 12 - depth * 0.85:
            return fill + (255,)
        return (0, 0, 0, 0)
    return pixel


def mascot():
    png("%s/pets_tips.png" % ROOM, 230, 110, bubble(230, 110, (255, 248, 225), (150, 95, 45)))
    png("%s/pets_match_tips.png" % ROOM, 240, 120, bubble(240, 120, (255, 240, 215), (232, 101, 43)))
    png("ani/ani_pet/pet.png", 130, 130, figure(130, (240, 170, 70), (255, 230, 190)))
    # Animations 0 to 3: still, idle bob, hop, turn.
    text_file("ani/ani_pet/ani_pet.json", armature("ani_pet", "pet.png", [
        ("stand", 30, True, [{"frame": 0}]),
        ("idle", 60, True, [{"frame": 0, "y": 0}, {"frame": 30, "y": 6}, {"frame": 60, "y": 0}]),
        ("hop", 40, False, [{"frame": 0, "y": 0}, {"frame": 20, "y": 30}, {"frame": 40, "y": 0}]),
        ("turn", 40, False, [{"frame": 0, "rotation": 0}, {"frame": 20, "rotation": 15},
                             {"frame": 40, "rotation": 0}]),
    ]))
    png("ani/ani_match/mascot.png", 150, 150, figure(150, (230, 90, 60), (255, 220, 120)))
    text_file("ani/ani_match/jixiangwu.json", armature("jixiangwu", "mascot.png", [
        ("wave", 60, True, [{"frame": 0, "rotation": -6}, {"frame": 30, "rotation": 6},
                            {"frame": 60, "rotation": -6}]),
    ]))


def main():
    variants()
    sites()
    page_buttons()
    mascot()


if __name__ == "__main__":
    main()
