#!/usr/bin/env python3
"""Draws the placeholder pictures and the code-button bitmap font of the
account popups (login forms, phone popups, password, agreement, permissions,
update hint) into assets/packages/7000/common/.

Plain Python (zlib only), each picture a rounded box of its own colour, so
the files are the project's own and can be drawn again at any time:
python3 assets/packages/make_account_pictures.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "7000", "common")
sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import write_png_rows as write_png  # noqa: E402


def box(width, height, fill, border=(90, 50, 20, 255), radius=10, edge=3):
    """A rounded box: rows built span by span (fast enough for panels)."""
    clear = bytes(4)
    fill_px = bytes(fill)
    border_px = bytes(border)
    rows = []
    for y in range(height):
        dy = max(radius - y, y - (height - 1 - radius), 0)
        inset = 0
        if dy > 0:
            inset = radius - int((radius * radius - dy * dy) ** 0.5)
        if inset * 2 >= width:
            rows.append(clear * width)
            continue
        inner = width - 2 * inset
        if y < edge or y >= height - edge:
            mid = border_px * inner
        else:
            e = min(edge, inner // 2)
            mid = border_px * e + fill_px * (inner - 2 * e) + border_px * e
        rows.append(clear * inset + mid + clear * inset)
    return rows


PANEL = (250, 236, 210, 255)
BUTTON_GREEN = (90, 180, 90, 255)
BUTTON_ORANGE = (235, 150, 60, 255)
BUTTON_GREY = (160, 160, 160, 255)
FIELD = (255, 255, 255, 255)
LABEL = (200, 120, 60, 255)
TITLE = (190, 70, 40, 255)
PICTURE = (230, 210, 170, 255)

# name -> (width, height, colour)
PICTURES = {
    "logon/back.png": (664, 466, PANEL),
    "logon/title.png": (220, 50, TITLE),
    "logon/label_account.png": (100, 40, LABEL),
    "logon/label_password.png": (100, 40, LABEL),
    "logon/edit_back.png": (420, 64, FIELD),
    "logon/img_hint.png": (260, 36, PICTURE),
    "logon/btn_customer.png": (160, 56, BUTTON_ORANGE),
    "logon/btn_ok.png": (220, 74, BUTTON_GREEN),
    "accountlist/title.png": (220, 50, TITLE),
    "accountlist/list_bg.png": (620, 320, PICTURE),
    "accountlist/item_bg1.png": (609, 70, (245, 230, 200, 255)),
    "accountlist/item_bg2.png": (609, 70, (235, 215, 180, 255)),
    "accountlist/btn_delete.png": (90, 50, BUTTON_GREY),
    "accountlist/btn_account.png": (100, 50, BUTTON_GREEN),
    "phone/back.png": (666, 468, PANEL),
    "changepassword/back.png": (666, 468, PANEL),
    "changepassword/title.png": (220, 50, TITLE),
    "changepassword/new_password.png": (120, 40, LABEL),
    "changepassword/again_password.png": (120, 40, LABEL),
    "changepassword/edit_back.png": (390, 60, FIELD),
    "changepassword/btn_ok.png": (220, 74, BUTTON_GREEN),
    "agreement2/back.png": (784, 584, PANEL),
    "agreement2/title.png": (260, 50, TITLE),
    "agreement2/message.png": (672, 640, PICTURE),
    "agreement2/message1.png": (672, 640, (225, 215, 180, 255)),
    "agreement2/message2.png": (672, 640, (215, 225, 180, 255)),
    "agreement2/message3.png": (672, 640, (225, 205, 200, 255)),
    "agreement2/btn_data1.png": (150, 36, (80, 120, 200, 255)),
    "agreement2/btn_data2.png": (150, 36, (80, 120, 200, 255)),
    "agreement2/btn_ok.png": (220, 74, BUTTON_GREEN),
    "agreement2/btn_cancel.png": (220, 74, BUTTON_GREY),
    "permissions/back.png": (594, 392, PANEL),
    "permissions/title_request.png": (220, 50, TITLE),
    "permissions/permissions_phone.png": (500, 180, PICTURE),
    "permissions/permissions_head.png": (500, 180, (215, 225, 180, 255)),
    "permissions/permissions_head_cus.png": (500, 180, (225, 205, 200, 255)),
    "permissions/permissions_file_save.png": (500, 180, (205, 215, 230, 255)),
    "permissions/btn_ok.png": (200, 70, BUTTON_GREEN),
    "permissions/btn_cancel.png": (200, 70, BUTTON_GREY),
    "updatehint/back.png": (592, 391, PANEL),
    "updatehint/title.png": (220, 50, TITLE),
    "updatehint/btn_ok.png": (200, 70, BUTTON_GREEN),
    "updatehint/btn_cancel.png": (200, 70, BUTTON_GREY),
    "realname/back.png": (660, 500, PANEL),
    "realname/title.png": (220, 50, TITLE),
    "realname/hint.png": (560, 90, PICTURE),
    "realname/edit_back.png": (490, 60, FIELD),
    "realname/btn_ok.png": (220, 74, BUTTON_GREEN),
    "realname/img_hint.png": (560, 80, PICTURE),
    "realname/identity_back.png": (520, 150, (240, 225, 195, 255)),
    "realname/label_name.png": (90, 34, LABEL),
    "realname/label_id.png": (90, 34, LABEL),
    "realname/btn_true.png": (220, 74, BUTTON_GREEN),
    "realname/btn_real_name.png": (220, 74, BUTTON_ORANGE),
    "realnamehint/title.png": (220, 50, TITLE),
    "realnamehint/img_adult.png": (120, 100, PICTURE),
    "realnamehint/identity_back.png": (560, 120, (240, 225, 195, 255)),
    "realnamehint/hint2.png": (520, 80, PICTURE),
    "realnamehint/btn_exit.png": (220, 74, BUTTON_GREY),
    "realnamehint/btn_real_name.png": (220, 74, BUTTON_ORANGE),
    "setting/personal_back.png": (908, 569, PANEL),
    "setting/title_thirdpard.png": (240, 50, TITLE),
    "setting/img_thirdpard.png": (842, 700, PICTURE),
    "setting/btn_more.png": (200, 30, (80, 120, 200, 255)),
    "setting/title_personal_info.png": (240, 50, TITLE),
    "setting/img_personal_info.png": (842, 800, (225, 215, 180, 255)),
    "setting/title_power.png": (220, 50, TITLE),
    "setting/img_power_phone.png": (40, 40, LABEL),
    "setting/img_power_save.png": (40, 40, LABEL),
    "setting/btn_use_hint.png": (40, 40, (80, 120, 200, 255)),
    "setting/img_show_phone.png": (300, 70, (255, 250, 230, 255)),
    "setting/img_show_save.png": (300, 70, (255, 250, 230, 255)),
    "setting/status_open.png": (90, 40, BUTTON_GREEN),
    "setting/status_close.png": (90, 40, BUTTON_GREY),
    "setting/btn_system_set.png": (240, 70, BUTTON_ORANGE),
    "setting/back.png": (748, 535, PANEL),
    "setting/back2.png": (664, 466, PANEL),
    "setting/title.png": (220, 50, TITLE),
    "setting/btn_account.png": (160, 56, BUTTON_ORANGE),
    "setting/btn_on.png": (110, 48, BUTTON_GREEN),
    "setting/btn_off.png": (110, 48, BUTTON_GREY),
    "setting/btn_help.png": (40, 40, (80, 120, 200, 255)),
    "setting/img_help.png": (260, 60, (255, 250, 230, 255)),
    "setting/btn_cache.png": (110, 48, BUTTON_ORANGE),
    "setting/btn_destroy.png": (150, 40, BUTTON_GREY),
    "setting/btn_privacy_power.png": (150, 40, (80, 120, 200, 255)),
    "setting/btn_privacy_policy.png": (150, 40, (80, 120, 200, 255)),
    "setting/btn_user_agreement.png": (150, 40, (80, 120, 200, 255)),
    "setting/btn_personal_info.png": (220, 34, (80, 120, 200, 255)),
    "setting/btn_thirdpart_info.png": (220, 34, (80, 120, 200, 255)),
    "accountdestroy/back.png": (748, 535, PANEL),
    "accountdestroy/title.png": (220, 50, TITLE),
    "accountdestroy/message.png": (620, 280, PICTURE),
    "accountdestroy/btn_ok.png": (220, 74, BUTTON_ORANGE),
    "accountrestart/back.png": (528, 358, PANEL),
    "accountrestart/title.png": (220, 50, TITLE),
    "accountrestart/btn_ok.png": (200, 70, BUTTON_GREEN),
    "accountrestart/btn_cancel.png": (200, 70, BUTTON_GREY),
}

for folder, labels in (("logon", ["label_phone", "label_code"]), ("bind", ["label_phone", "label_code"]),
                       ("change", ["label_oldphone", "label_phone", "label_code"])):
    base = "phone/%s/" % folder
    PICTURES[base + "title.png"] = (220, 50, TITLE)
    for name in labels:
        PICTURES[base + name + ".png"] = (110, 40, LABEL)
    PICTURES[base + "edit_back.png"] = (300, 60, FIELD)
    PICTURES[base + "btn_code.png"] = (170, 64, BUTTON_ORANGE)
    PICTURES[base + "btn_code_disabled.png"] = (170, 64, BUTTON_GREY)
    PICTURES[base + "btn_ok.png"] = (220, 74, BUTTON_GREEN)

# Seven-segment glyphs of the countdown font: digits and brackets.
SEGMENTS = {
    "0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg", "5": "acdfg",
    "6": "acdefg", "7": "abc", "8": "abcdefg", "9": "abcdfg",
}
GLYPH_W, GLYPH_H = 18, 30


def glyph_pixels(ch):
    on = set()
    t = 3
    segs = SEGMENTS.get(ch, "")
    w, h = GLYPH_W - 4, GLYPH_H - 4
    rects = {
        "a": (0, 0, w, t), "d": (0, h - t, w, h), "g": (0, h // 2 - 1, w, h // 2 + 2),
        "f": (0, 0, t, h // 2 + 1), "b": (w - t, 0, w, h // 2 + 1),
        "e": (0, h // 2, t, h), "c": (w - t, h // 2, w, h),
    }
    for s in segs:
        x0, y0, x1, y1 = rects[s]
        for y in range(y0, y1):
            for x in range(x0, x1):
                on.add((x + 2, y + 2))
    if ch == "(":
        for y in range(4, GLYPH_H - 4):
            on.add((8 if 8 < y < GLYPH_H - 9 else 10, y))
    if ch == ")":
        for y in range(4, GLYPH_H - 4):
            on.add((9 if 8 < y < GLYPH_H - 9 else 7, y))
    return on


def write_font(folder):
    chars = "0123456789()"
    width = GLYPH_W * len(chars)
    pixels = [bytearray(width * 4) for _ in range(GLYPH_H)]
    for i, ch in enumerate(chars):
        for (x, y) in glyph_pixels(ch):
            px = (i * GLYPH_W + x) * 4
            pixels[y][px:px + 4] = bytes((255, 255, 255, 255))
    base = os.path.join(OUT, "phone", folder)
    write_png(os.path.join(base, "fnt_code.png"), width, GLYPH_H, [bytes(r) for r in pixels])
    lines = ['info face="code" size=30', "common lineHeight=%d base=26 pages=1" % GLYPH_H,
             'page id=0 file="fnt_code.png"', "chars count=%d" % len(chars)]
    for i, ch in enumerate(chars):
        lines.append("char id=%d x=%d y=0 width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0"
                     % (ord(ch), i * GLYPH_W, GLYPH_W, GLYPH_H, GLYPH_W))
    with open(os.path.join(base, "fnt_code.fnt"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    for name, (w, h, colour) in sorted(PICTURES.items()):
        write_png(os.path.join(OUT, name), w, h, box(w, h, colour))
    for folder in ("logon", "bind", "change"):
        write_font(folder)


if __name__ == "__main__":
    main()
