#!/usr/bin/env python3
"""Draws the pictures of social and messages's popups into the sample packages
(assets/packages/7000/ for the common ones, assets/packages/5000/ for the prop
icons they show). Run by assets/make_all.py after make_7000.py; deletes
nothing.

The notice and mail popup (common/systemnotice/, common/notice/,
common/mail/), the glow of their selected rows
(ani/ani_button_light/xinbandt_xuanzhonganniu2.json) with the bitmap fonts of
their buttons and attachment counts, and the official-account popup
(common/official/) with the icons of its three rewards in package 5000.
The bugle strips' bar and blinking horn (common/lobbybugle/, shared by the
lobby's and the game's strip) and the broadcast history popup
(common/broadcast/).

Plain Python, shapes and the CJK font like make_7000.py: each picture is a
rounded box of its own colour carrying the words the player reads on it.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
import make_fnt  # noqa: E402
import make_friendsite  # noqa: E402
from picture_kit import armature_header_text, disc, glyph, outlined, rounded_box  # noqa: E402
from picture_kit import write_png, write_png_rows  # noqa: E402

OUT = os.path.join(HERE, "7000")

CLEAR = (0, 0, 0, 0)
CREAM = (250, 236, 210, 255)
PAPER = (255, 248, 232, 255)
BROWN = (150, 90, 45, 255)
DARK = (110, 60, 25, 255)
ORANGE = (240, 150, 50, 255)
GREEN = (90, 180, 90, 255)
RED = (210, 70, 50, 255)
TAN = (235, 205, 160, 255)
GOLD = (255, 215, 110, 255)


def box_rows(width, height, fill, border=BROWN, radius=14, edge=4):
    """A rounded box as PNG rows, span by span (fast enough for the frames)."""
    clear = bytes(4)
    fill_px = bytes(fill)
    border_px = bytes(border)
    rows = []
    for y in range(height):
        dy = max(radius - y, y - (height - 1 - radius), 0)
        inset = radius - int((radius * radius - dy * dy) ** 0.5) if dy > 0 else 0
        if inset * 2 >= width:
            rows.append(clear * width)
            continue
        inner = width - 2 * inset
        if y < edge or y >= height - edge:
            mid = border_px * inner
        else:
            e = min(edge, inner // 2)
            mid = border_px * e + fill_px * (inner - 2 * e) + border_px * e
        rows.append(bytearray(clear * inset + mid + clear * inset))
    return rows


def put_text(rows, width, height, text, size, colour, centre):
    """Draws text onto rows (bytearrays) centred on centre = (x, y)."""
    gw, gh, glyph_rows = glyph(text, size, colour)
    x0, y0 = centre[0] - gw // 2, centre[1] - gh // 2
    for gy in range(gh):
        y = y0 + gy
        if not 0 <= y < height:
            continue
        row = rows[y]
        for gx in range(gw):
            x = x0 + gx
            g = glyph_rows[gy][gx]
            if not 0 <= x < width or g[3] == 0:
                continue
            a = g[3] / 255.0
            at = 4 * x
            for i in range(3):
                row[at + i] = int(row[at + i] * (1 - a) + g[i] * a)
            row[at + 3] = max(row[at + 3], g[3])


def frame(path, width, height, title=None, fill=CREAM, border=BROWN):
    rows = box_rows(width, height, fill, border, 24, 6)
    if title:
        put_text(rows, width, height, title, 30, (150, 70, 30), (width // 2, 28))
    write_png_rows(path, width, height, rows)


def plate(path, width, height, fill, text=None, size=28, colour=(255, 255, 255), border=DARK, radius=16):
    base = rounded_box(width, height, radius, fill, border, 3)
    if text:
        base = outlined(base, width, height, text, size, colour, (70, 35, 10))
    write_png(path, width, height, base)


def envelope(open_flap):
    """A small envelope, closed (flap down) or open (flap up, a letter out)."""
    w, h = 44, 34

    def pixel(x, y):
        if open_flap and 4 <= x < w - 4 and 0 <= y < 14:
            return (255, 255, 255, 255) if 2 < y < 13 and 6 <= x < w - 6 else (180, 180, 180, 255)
        if 10 <= y < h:
            u = x - w / 2.0
            v = y - 10
            if not open_flap and abs(u) * 0.6 + 1 >= v and abs(u) * 0.6 - 1 <= v:
                return DARK
            if y in (10, h - 1) or x in (0, w - 1):
                return DARK
            return (250, 200, 120, 255) if not open_flap else (240, 225, 190, 255)
        return CLEAR

    return w, h, pixel


def gift(size):
    def pixel(x, y):
        u, v = x - size / 2.0, y - size / 2.0
        if abs(u) < 3 or abs(v - 4) < 3:
            return (250, 220, 80, 255)
        if -size / 2.0 + 2 < u < size / 2.0 - 2 and -2 < v < size / 2.0 - 1:
            return (220, 60, 60, 255)
        if -size / 2.0 + 1 < u < size / 2.0 - 1 and -6 < v <= -2:
            return (240, 90, 80, 255)
        return CLEAR

    return pixel


def marker(read):
    size = 30
    colour = (160, 160, 160, 255) if read else (230, 60, 50, 255)
    return size, disc(size, colour, (255, 255, 255, 255))


def stamp(size):
    ring = disc(size, CLEAR, (200, 40, 40, 230))

    def base(x, y):
        c = ring(x, y)
        d = ((x - size / 2.0) ** 2 + (y - size / 2.0) ** 2) ** 0.5
        if size / 2.0 - 12 < d < size / 2.0 - 9:
            return (200, 40, 40, 230)
        return c

    return outlined(base, size, size, "已领取", 26, (200, 40, 40), (255, 240, 230))


def qr_like(size):
    """A square of dark and light cells with three corner marks, the way an
    account's code looks (it encodes nothing)."""
    cell = size // 15

    def pixel(x, y):
        u, v = x // cell, y // cell
        if u >= 15 or v >= 15:
            return (255, 255, 255, 255)
        for cu, cv in ((0, 0), (10, 0), (0, 10)):
            if cu <= u < cu + 5 and cv <= v < cv + 5:
                edge = u in (cu, cu + 4) or v in (cv, cv + 4)
                centre = cu + 2 == u and cv + 2 == v
                return (40, 30, 20, 255) if edge or centre else (255, 255, 255, 255)
        dark = (u * 7 + v * 13 + u * v) % 3 == 0
        return (40, 30, 20, 255) if dark else (255, 255, 255, 255)

    return pixel


def write_glow_armature(path):
    """The selected row's glow: a frame that pulses round the row."""
    text = armature_header_text() + """  "armatures": [
    {
      "name": "xinbandt_xuanzhonganniu2",
      "bones": [{"name": "glow", "displays": [{"image": "glow.png"}]}],
      "animations": [
        {
          "name": "loop",
          "frames": 60,
          "loop": true,
          "bones": {
            "glow": [{"frame": 0, "opacity": 110}, {"frame": 30, "opacity": 255}, {"frame": 60, "opacity": 110}]
          }
        }
      ]
    }
  ]
}
"""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


# The captions the sample notices and mails put on their buttons, and the
# signs of the attachment counts.
BUTTON_CHARS = "我知道了去看看领取前往查看确定"
COUNT_CHARS = "x0123456789,.万亿天"

ROW_W, ROW_H = 210, 84


def add_system_notice_set():
    folder = os.path.join(OUT, "common/systemnotice")
    frame(os.path.join(folder, "back.png"), 906, 582)
    for name, caption in (("mail", "邮件"), ("notice", "公告")):
        plate(os.path.join(folder, "title_%s_1.png" % name), 200, 56, TAN, caption, 28, (255, 255, 255))
        plate(os.path.join(folder, "title_%s_2.png" % name), 200, 56, ORANGE, caption, 30, (255, 250, 220))


def add_page_pictures(folder, empty_text):
    """What both pages draw alike: the rows, the empty picture, the panel's
    title bar and text back."""
    plate(os.path.join(folder, "btn_item.png"), ROW_W, ROW_H, (245, 225, 190, 255), border=BROWN, radius=12)
    plate(os.path.join(folder, "btn_item_disabled.png"), ROW_W, ROW_H, (255, 205, 120, 255), border=ORANGE,
          radius=12)
    plate(os.path.join(folder, "im_meinv1.png"), 360, 240, PAPER, empty_text, 34, (180, 110, 60), border=TAN,
          radius=30)
    plate(os.path.join(folder, "title_bg.png"), 560, 54, (200, 120, 60, 255), border=DARK, radius=20)


def add_notice_set():
    folder = os.path.join(OUT, "common/notice")
    add_page_pictures(folder, "暂时没有公告")
    for read in (False, True):
        size, pixel = marker(read)
        write_png(os.path.join(folder, "read.png" if read else "unread.png"), size, size, pixel)
    write_png_rows(os.path.join(folder, "info_back.png"), 640, 260, box_rows(640, 260, PAPER, TAN, 16, 3))
    plate(os.path.join(folder, "btn_ok.png"), 220, 70, GREEN, border=(30, 110, 40, 255), radius=22)
    make_fnt.make_font(os.path.join(folder, "fnt_text.fnt"), BUTTON_CHARS, 30, (255, 255, 255), None, write_png)


def add_mail_set():
    folder = os.path.join(OUT, "common/mail")
    add_page_pictures(folder, "暂时没有邮件")
    # Light enough for the panel's brown time text.
    write_png_rows(os.path.join(folder, "img_back.png"), 666, 500, box_rows(666, 500, (255, 250, 242, 255), TAN, 18, 4))
    write_png_rows(os.path.join(folder, "panel_back.png"), 666, 500, box_rows(666, 500, CLEAR, CLEAR, 18, 0))
    write_png_rows(os.path.join(folder, "info_back.png"), 640, 250, box_rows(640, 250, PAPER, TAN, 16, 3))
    for name, open_flap in (("img_mail_close.png", False), ("img_mail_open.png", True)):
        w, h, pixel = envelope(open_flap)
        write_png(os.path.join(folder, name), w, h, pixel)
    write_png(os.path.join(folder, "img_gift.png"), 26, 26, gift(26))
    plate(os.path.join(folder, "img_award_bg.png"), 96, 96, (120, 70, 40, 230), border=GOLD, radius=16)
    write_png(os.path.join(folder, "im_zhang.png"), 130, 130, stamp(130))
    # Deep orange under the white caption of the action button.
    plate(os.path.join(folder, "bt_duihuan.png"), 190, 66, (180, 85, 20, 255), border=(120, 55, 10, 255), radius=22)
    plate(os.path.join(folder, "bt_shanchu.png"), 150, 66, RED, "删除", 30, border=(130, 40, 30, 255), radius=22)
    plate(os.path.join(folder, "bt_lingqu.png"), 150, 66, GREEN, "领取", 30, border=(30, 110, 40, 255), radius=22)
    make_fnt.make_font(os.path.join(folder, "anniu.fnt"), BUTTON_CHARS, 30, (255, 255, 255), None, write_png)
    make_fnt.make_font(os.path.join(folder, "fnt_award.fnt"), COUNT_CHARS, 24, (255, 235, 140), None, write_png)


def add_glow():
    ani = os.path.join(OUT, "ani/ani_button_light")
    write_glow_armature(os.path.join(ani, "xinbandt_xuanzhonganniu2.json"))
    write_png(os.path.join(ani, "glow.png"), ROW_W + 12, ROW_H + 12,
              rounded_box(ROW_W + 12, ROW_H + 12, 16, CLEAR, (255, 240, 150, 255), 5))


def add_official_set():
    folder = os.path.join(OUT, "common/official")
    # Near white, for the rewards' orange labels.
    rows = box_rows(716, 339, (255, 252, 245, 255), BROWN, 24, 6)
    put_text(rows, 716, 339, "关注公众号 每日领好礼", 34, (170, 70, 30), (358, 50))
    # The account's code on the left, the rewards and the button on the right.
    code = qr_like(150)
    for y in range(150):
        for x in range(150):
            c = code(x, y)
            at = 4 * (70 + x)
            rows[95 + y][at:at + 4] = bytes(c)
    put_text(rows, 716, 339, "扫码关注公众号", 22, (130, 90, 60), (145, 270))
    write_png_rows(os.path.join(folder, "back.png"), 716, 339, rows)
    close = disc(52, (200, 80, 50, 255), (255, 240, 220, 255))
    write_png(os.path.join(folder, "btn_close.png"), 52, 52, outlined(close, 52, 52, "X", 28, (255, 255, 255)))
    plate(os.path.join(folder, "btn_get_award.png"), 220, 70, ORANGE, "领取奖励", 30, border=(160, 90, 20, 255),
          radius=24)
    plate(os.path.join(folder, "award_end.png"), 220, 70, (170, 170, 170, 255), "今日已领取", 30,
          border=(110, 110, 110, 255), radius=24)


def horn(index, size=30):
    """A small golden horn pointing right with index + 1 sound waves."""
    import math
    waves = index + 1

    def pixel(x, y):
        cx, cy = x - 4, y - size / 2.0 + 0.5
        # The horn: a short handle widening into a bell.
        if 0 <= cx <= 14 and abs(cy) <= 3 + cx * 0.5:
            return GOLD if abs(cy) < 1 + cx * 0.5 else ORANGE
        r = math.hypot(cx - 14, cy)
        for w in range(waves):
            if abs(r - (5 + 4 * w)) < 1.0 and cx > 15 and abs(cy) < r * 0.7:
                return (255, 255, 255, 255)
        return CLEAR
    return pixel


def add_bugle_set():
    folder = os.path.join(OUT, "common", "lobbybugle")
    os.makedirs(folder, exist_ok=True)
    write_png_rows(os.path.join(folder, "back.png"), 560, 40,
                   box_rows(560, 40, (40, 25, 15, 170), (200, 150, 70, 220), 18, 2))
    for i in range(3):
        write_png(os.path.join(folder, "bugle%d.png" % i), 30, 30, horn(i))


def add_broadcast_set():
    folder = os.path.join(OUT, "common", "broadcast")
    os.makedirs(folder, exist_ok=True)
    rows = box_rows(876, 580, CREAM, BROWN, 24, 6)
    inner = box_rows(806, 446, PAPER, TAN, 12, 2)
    for y in range(446):
        row, source = rows[92 + y], inner[y]
        for x in range(806):
            if source[4 * x + 3]:
                at = 4 * (35 + x)
                row[at:at + 4] = source[4 * x:4 * x + 4]
    write_png_rows(os.path.join(folder, "back.png"), 876, 580, rows)
    plate(os.path.join(folder, "title.png"), 260, 50, (200, 120, 60, 255), "喇叭广播", 30, border=DARK, radius=20)


def main():
    add_system_notice_set()
    add_notice_set()
    add_mail_set()
    add_glow()
    add_official_set()
    add_bugle_set()
    add_broadcast_set()
    make_friendsite.main()


if __name__ == "__main__":
    main()
