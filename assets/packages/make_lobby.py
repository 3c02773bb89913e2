#!/usr/bin/env python3
"""Draws the lobby's pictures of the common resource package 7000 (bars,
buttons, currency boxes, game icons and variant titles) into
assets/packages/7000/scene_room/.

Plain Python, shapes only, like make_7000.py:
python3 assets/packages/make_lobby.py
"""
import os
import sys

from make_7000 import OUT, face_frame

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from picture_kit import captioned, disc, outlined, rounded_box, write_png  # noqa: E402

ROOM = os.path.join(OUT, "scene_room")

# Game ids of the bundled login server's hall items and their variants.
GAMES = {101: (60, 150, 90), 102: (150, 70, 60), 103: (40, 140, 150), 104: (50, 110, 160), 105: (140, 120, 40),
         106: (90, 60, 140)}
# Their names, as the bundled game list gives them
# (devserver/data/config/2/gamelist.json): each icon carries its game's name.
NAMES = {101: "斗地主", 102: "四川麻将", 103: "跑得快", 104: "中国象棋", 105: "五子棋", 106: "比大小"}
# The character on each icon's disc.
EMBLEMS = {101: "斗", 102: "麻", 103: "跑", 104: "象", 105: "五", 106: "比"}
SITES = [101, 102, 103, 104, 105, 106, 107, 124]
# The title of each game's room list: the games' names, the hall's own
# list and the sample contest game's.
SITE_NAMES = {**NAMES, 107: "游戏大厅", 124: "比赛"}


def bar(w, h, top, bottom, line, foot=0, head=0):
    """A bar fading from top to bottom colour between two lines; the first
    head and the last foot rows stay clear (the bar then shows
    h - head - foot rows)."""
    shown = h - foot

    def pixel(x, y):
        if y >= shown or y < head:
            return (0, 0, 0, 0)
        t = (y - head) / float(shown - head - 1)
        c = tuple(top[i] * (1 - t) + bottom[i] * t for i in range(3))
        if y < head + 2 or y >= shown - 2:
            return line + (255,)
        return c + (235,)
    return pixel


# The lobby's top bar keeps its lowest rows clear: the bugle strip stands
# 120 below the screen's top and 40 high, so it reaches 20 into the bar's
# 100 rows, with its text up to 13 of them.
LOBBY_TOP_FOOT = 26

# The bottom bar keeps its highest rows clear: the red-packet countdown
# (50 high) stands with its middle 105 above the screen's bottom, so it
# reaches 20 into the bar's 100 rows, its text a dozen of them.
LOBBY_BOTTOM_HEAD = 26


def plate(w, h, fill, border, mark=None):
    base = rounded_box(w, h, min(w, h) // 4, fill, border, 3)

    def pixel(x, y):
        p = base(x, y)
        if mark is not None and p[3] > 0 and mark(x, y):
            return (255, 250, 230, 255)
        return p
    return pixel


def game_icon(w, h, game, disc_y, radius, name_y, name_px):
    """A game's icon: its plate with a light disc holding the game's
    emblem character, and the game's name on a darker band below it."""
    colour = GAMES[game]
    name = NAMES[game]
    disc_x = w // 2
    ring = lambda x, y: (x - disc_x) ** 2 + (y - disc_y) ** 2 < radius ** 2  # noqa: E731
    base = plate(w, h, colour + (255,), (250, 230, 160, 255), ring)
    dark = tuple(int(c * 0.55) for c in colour) + (255,)
    half = int(name_px * 0.8)

    def banded(x, y):
        p = base(x, y)
        if p[3] and p[:3] != (250, 230, 160) and abs(y - name_y) <= half and 6 <= x < w - 6:
            return dark
        return p

    emblem = captioned(banded, w, h, EMBLEMS[game], int(radius * 1.1), dark[:3], (disc_x, disc_y))
    return captioned(emblem, w, h, name, name_px, (255, 250, 230), (w // 2, name_y))


def bars_and_boxes():
    for name, w in (("top.png", 1300), ("top3.png", 1920), ("top1.png", 1300), ("top4.png", 1920)):
        lobby = name in ("top.png", "top3.png")
        dark = (30, 60, 110) if lobby else (70, 40, 100)
        write_png(os.path.join(ROOM, name), w, 100,
                  bar(w, 100, dark, (20, 30, 60), (230, 190, 90), LOBBY_TOP_FOOT if lobby else 0))
    write_png(os.path.join(ROOM, "bottom.png"), 1920, 100,
              bar(1920, 100, (25, 35, 70), (40, 60, 110), (230, 190, 90), head=LOBBY_BOTTOM_HEAD))
    # 150 wide: the coin sits at -62 and the plus sign at +60 of its middle,
    # and the narrow top bar puts two boxes 160 apart.
    write_png(os.path.join(ROOM, "info_back.png"), 150, 44,
              rounded_box(150, 44, 20, (10, 20, 40, 220), (200, 170, 90, 255), 2))
    write_png(os.path.join(ROOM, "gold.png"), 36, 36, disc(36, (245, 200, 40, 255), (170, 120, 20, 255)))
    write_png(os.path.join(ROOM, "ingot.png"), 36, 36, disc(36, (240, 120, 60, 255), (160, 60, 20, 255)))
    write_png(os.path.join(ROOM, "lotter.png"), 36, 36, disc(36, (220, 60, 90, 255), (130, 20, 40, 255)))
    write_png(os.path.join(ROOM, "btn_add.png"), 30, 30,
              plate(30, 30, (70, 170, 70, 255), (240, 240, 240, 255),
                    lambda x, y: (12 <= x <= 17 and 6 <= y <= 23) or (12 <= y <= 17 and 6 <= x <= 23)))
    # 240 wide: the countdown sits 18 right of the middle and "红包雨10:00后开始"
    # is about 170 wide, so it ends 103 right of the middle, inside the rim.
    write_png(os.path.join(ROOM, "redpacket_bg.png"), 240, 50,
              rounded_box(240, 50, 20, (200, 30, 30, 230), (250, 210, 90, 255), 3))


def buttons():
    arrow = lambda x, y: abs(y - 30) < (x - 14) * 0.9 and 14 < x < 40  # noqa: E731
    cross = lambda x, y: abs(x - y) < 4 or abs(x + y - 60) < 4  # noqa: E731
    write_png(os.path.join(ROOM, "btn_return.png"), 60, 60,
              plate(60, 60, (60, 120, 200, 255), (240, 220, 150, 255), lambda x, y: arrow(60 - x, y)))
    write_png(os.path.join(ROOM, "btn_close.png"), 60, 60,
              plate(60, 60, (190, 60, 60, 255), (240, 220, 150, 255), lambda x, y: 14 < x < 46 and 14 < y < 46 and cross(x, y)))
    # The top bar's round buttons carry their word on the disc.
    top = {"btn_setting.png": ((90, 90, 110), "设置"), "btn_notice.png": ((60, 130, 190), "公告"),
           "btn_package.png": ((160, 110, 50), "背包")}
    for name, (colour, words) in top.items():
        write_png(os.path.join(ROOM, name), 60, 60,
                  outlined(disc(60, colour + (255,), (240, 220, 150, 255)), 60, 60, words, 20,
                           (255, 250, 230), darker(colour)))
    write_png(os.path.join(ROOM, "btn_regression.png"), 80, 70,
              outlined(plate(80, 70, (200, 90, 140, 255), (250, 220, 150, 255)), 80, 70, "回归\n有礼", 22,
                       (255, 250, 230), darker((200, 90, 140))))
    # The bottom bar's buttons, like the game icons: an emblem on a light
    # disc and the button's word on a darker band below it.
    bottom = {"btn_activity.png": ((210, 80, 60), "活动", "★"), "btn_noble.png": ((150, 90, 200), "贵族", "♛"),
              "btn_exchange.png": ((60, 160, 120), "兑换", "⇄"), "btn_task.png": ((80, 130, 210), "任务", "✔"),
              "btn_customer.png": ((60, 170, 190), "客服", "☎"), "btn_bank.png": ((200, 160, 60), "银行", "¥"),
              "btn_contest.png": ((200, 60, 110), "比赛", "◎")}
    for name, (colour, words, emblem) in bottom.items():
        write_png(os.path.join(ROOM, name), 76, 76, bar_button(76, colour, words, emblem))
    # The start buttons: the rule start's title label sits 20 below its
    # centre, so its words stand higher.
    start = {"btn_site_start.png": ((240, 150, 30), "快速开始", 40), "btn_rule_start.png": ((240, 120, 40), "开始游戏", 28),
             "btn_more_game.png": ((90, 170, 60), "更多游戏", 40)}
    for name, (colour, words, y) in start.items():
        write_png(os.path.join(ROOM, name), 200, 80,
                  outlined(plate(200, 80, colour + (255,), (255, 240, 180, 255)), 200, 80, words, 34,
                           (255, 252, 235), darker(colour), (100, y), 3))


def darker(colour):
    return tuple(int(c * 0.5) for c in colour)


def bar_button(size, colour, words, emblem):
    """A bottom bar button: its plate, a light disc with the emblem and the
    word on a darker band, as the game icons show their names."""
    disc_x, disc_y, radius = size // 2, size * 0.38, size * 0.25
    ring = lambda x, y: (x - disc_x) ** 2 + (y - disc_y) ** 2 < radius ** 2  # noqa: E731
    base = plate(size, size, colour + (255,), (250, 230, 160, 255), ring)
    dark = darker(colour) + (255,)
    name_y = int(size * 0.78)

    def banded(x, y):
        p = base(x, y)
        if p[3] and p[:3] != (250, 230, 160) and abs(y - name_y) <= 10 and 4 <= x < size - 4:
            return dark
        return p

    marked = captioned(banded, size, size, emblem, int(radius * 1.3), dark[:3], (disc_x, int(disc_y)))
    return captioned(marked, size, size, words, 18, (255, 250, 230), (size // 2, name_y))


def icons():
    for game in GAMES:
        write_png(os.path.join(ROOM, "icons", "games", "%d.png" % game), 200, 250,
                  game_icon(200, 250, game, 110, 55, 200, 34))
    # A game's room list is titled by its site picture: the plate carries the
    # game's name.
    for site in SITES:
        plate = rounded_box(160, 50, 12, (240, 220, 150, 255), (120, 70, 20, 255), 3)
        write_png(os.path.join(ROOM, "icons", "sites", "%d.png" % site), 160, 50,
                  captioned(plate, 160, 50, SITE_NAMES[site], 26, (110, 55, 20)))


def game_list():
    write_png(os.path.join(ROOM, "btn_awardcenter.png"), 84, 84,
              outlined(disc(84, (230, 90, 60, 255), (250, 220, 130, 255)), 84, 84, "福利", 28,
                       (255, 250, 230), darker((230, 90, 60))))


def more_games():
    write_png(os.path.join(ROOM, "moregame.png"), 1920, 90, bar(1920, 90, (70, 40, 100), (30, 20, 60), (230, 190, 90)))
    write_png(os.path.join(ROOM, "download", "back.png"), 160, 16,
              rounded_box(160, 16, 7, (20, 20, 30, 220), (200, 200, 200, 255), 1))
    write_png(os.path.join(ROOM, "download", "progress.png"), 160, 16,
              rounded_box(160, 16, 7, (80, 200, 90, 255), (200, 240, 200, 255), 1))
    write_png(os.path.join(ROOM, "icons", "game", "mask_first.png"), 244, 360,
              rounded_box(244, 360, 40, (0, 0, 0, 150), (0, 0, 0, 150), 1))
    write_png(os.path.join(ROOM, "icons", "game", "mask.png"), 216, 180,
              rounded_box(216, 180, 30, (0, 0, 0, 150), (0, 0, 0, 150), 1))
    for game in sorted(GAMES):
        # Every group can lead the list (the bundled items start with 106).
        write_png(os.path.join(ROOM, "icons", "game", "%d_first.png" % game), 244, 360,
                  game_icon(244, 360, game, 140, 70, 275, 42))
        write_png(os.path.join(ROOM, "icons", "game", "%d.png" % game), 216, 180,
                  game_icon(216, 180, game, 66, 40, 140, 30))


def features():
    """The growth-fund button, the contest view's title and a second face frame."""
    arrow = lambda x, y: abs(x - 47) < (y - 20) * 0.6 and 20 < y < 60  # noqa: E731
    write_png(os.path.join(OUT, "common", "growthfund", "icon.png"), 94, 92,
              plate(94, 92, (60, 170, 90, 255), (250, 230, 150, 255), lambda x, y: arrow(x, y)))
    write_png(os.path.join(OUT, "common", "contest", "img_title.png"), 240, 60,
              captioned(rounded_box(240, 60, 26, (170, 40, 70, 240), (250, 210, 120, 255), 3), 240, 60, "比赛", 34))
    write_png(os.path.join(OUT, "face", "facebox", "box3001.png"), 120, 120, face_frame(120, (80, 180, 230, 255)))


def main():
    import sys
    if sys.argv[1:] == ["more_games"]:
        more_games()
        game_list()
        return
    if sys.argv[1:] == ["features"]:
        features()
        return
    bars_and_boxes()
    buttons()
    icons()
    more_games()
    game_list()
    features()


if __name__ == "__main__":
    main()
