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
import json  # noqa: E402
import math  # noqa: E402

import make_fnt  # noqa: E402
import make_user_pages  # noqa: E402
import picture_kit  # noqa: E402,F401
from make_account_pictures import (BUTTON_GREEN, CLEAR, FIELD, PANEL, TITLE,  # noqa: E402
                                   BROWN, INK, box, caption, draw_words, words)
from picture_kit import write_png_rows as write_png  # noqa: E402

OUT = os.path.join(HERE, "7000")

HOOK = (220, 70, 40, 255)
NOBLE_PANEL = (70, 40, 100, 255)
NOBLE_GOLD = (230, 180, 70, 255)
NOBLE_DARK = (50, 30, 70, 255)
NOBLE_LIGHT = (120, 80, 160, 255)
# Deep enough for the white progress text drawn over it.
NOBLE_BAR = (180, 100, 20, 255)
# The selected level button: the gold deepened for its cream caption.
NOBLE_GOLD_DEEP = (105, 70, 14, 255)
# The progress box: dark, for the light digits of the level font and the
# orange words of the progress line alike.
NOBLE_BOX = (40, 22, 58, 255)
NOBLE_BAR_BACK = (40, 20, 50, 255)
NOBLE_CREAM = (255, 246, 220)
# One colour per noble level, 1 to 8.
LEVEL_COLOURS = [(150, 110, 80), (170, 170, 180), (220, 170, 50), (120, 190, 200),
                 (90, 150, 240), (200, 90, 200), (230, 90, 60), (250, 210, 80)]
PRIVILEGES = ["每日签到金币加成", "专属贵族头像框", "专属入场提示", "银行手续费减免",
              "每日免费抽奖一次", "专属客服通道", "贵族专属比赛", "全部特权"]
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

PICTURES.update({
    "noble/back.png": (862, 564, NOBLE_PANEL),
    "noble/btn_close.png": (56, 56, (200, 70, 60, 255)),
    "noble/btn_help.png": (46, 46, NOBLE_LIGHT),
    "noble/btn_check.png": (34, 34, FIELD),
    "noble/img_check.png": (24, 24, HOOK),
    "noble/img_level_bg.png": (600, 150, NOBLE_BOX),
    "noble/img_bra_back.png": (400, 30, NOBLE_BAR_BACK),
    "noble/img_bar.png": (396, 26, NOBLE_BAR),
    "noble/btn_buy.png": (140, 60, BUTTON_GREEN),
    "noble/item_back.png": (96, 50, NOBLE_GOLD_DEEP),
    "noble/item_back2.png": (96, 50, NOBLE_DARK),
    "noble/layout_hint.png": (736, 388, NOBLE_PANEL),
})
UC = "usercenter/"
UI = UC + "userinfo/"
TAB = (240, 200, 150, 255)
TAB_ON = (235, 150, 60, 255)
PICTURES.update({
    UC + "back.png": (906, 582, PANEL),
    UC + "title.png": (220, 50, TITLE),
    UI + "img_disbale.png": (80, 30, (150, 150, 150, 255)),
    UI + "btn_go_right_1.png": (30, 40, NOBLE_GOLD),
    UI + "btn_go_right_2.png": (30, 40, (180, 160, 140, 255)),
    UI + "btn_realname_info.png": (200, 64, BUTTON_GREEN),
    UI + "btn_realname_alter.png": (200, 64, (235, 150, 60, 255)),
    UI + "btn_change_password.png": (200, 64, (90, 150, 230, 255)),
    UI + "img_line.png": (4, 460, (200, 170, 130, 255)),
    UI + "label_nickname.png": (90, 40, CLEAR),
    UI + "back_nickname.png": (280, 50, FIELD),
    UI + "img_boy.png": (30, 30, BOY),
    UI + "img_girl.png": (30, 30, GIRL),
    UI + "image_edit.png": (34, 34, (235, 150, 60, 255)),
    UI + "label_gold.png": (90, 40, CLEAR),
    UI + "label_ingot.png": (90, 40, CLEAR),
    UI + "label_lottery.png": (90, 40, CLEAR),
    UI + "back_gold.png": (220, 46, FIELD),
    UI + "image_gold.png": (36, 36, NOBLE_GOLD),
    UI + "image_ingot.png": (36, 36, (230, 90, 90, 255)),
    UI + "img_lottery.png": (36, 36, (150, 90, 200, 255)),
    UI + "btn_add.png": (36, 36, BUTTON_GREEN),
    UI + "btn_lottery.png": (36, 36, (235, 150, 60, 255)),
    UI + "label_charm.png": (90, 40, CLEAR),
    UI + "img_praise.png": (30, 30, GIRL),
    UI + "label_praise.png": (90, 40, CLEAR),
    UI + "image_praise.png": (30, 30, (235, 150, 60, 255)),
    UI + "label_phone.png": (90, 40, CLEAR),
    UI + "label_wechat.png": (90, 40, CLEAR),
    UI + "btn_bind_1.png": (110, 46, BUTTON_GREEN),
    UI + "btn_bind_2.png": (110, 46, (90, 150, 230, 255)),
})
TAB_CAPTIONS = {"info": "个人信息", "right": "我的特权", "prop": "我的道具", "head": "头像装扮"}
for tab in TAB_CAPTIONS:
    PICTURES[UC + "btn_%s_1.png" % tab] = (130, 44, CLEAR)
    PICTURES[UC + "btn_%s_2.png" % tab] = (130, 44, CLEAR)

LU = "noble/levelup/"
PICTURES.update({
    LU + "back.png": (744, 440, NOBLE_PANEL),
    LU + "btn_noble.png": (220, 74, NOBLE_GOLD),
    LU + "btn_dress.png": (220, 74, BUTTON_GREEN),
})
for level in range(1, 9):
    PICTURES[LU + "level_%d.png" % level] = (360, 60, CLEAR)

for level in range(1, 9):
    PICTURES["noble/noble_big_%d.png" % level] = (150, 110, LEVEL_COLOURS[level - 1] + (255,))
    PICTURES["noble/panel_noble_%d.png" % level] = (600, 260, NOBLE_DARK)

TEXTS = {
    "changename/title.png": caption("修改昵称", 30),
    "changename/img_hint1.png": caption("昵称最多8个汉字或24个字母、数字", 22, INK),
    "changename/label_nickname.png": caption("昵称", 28, BROWN),
    "changename/label_sex.png": caption("性别", 28, BROWN),
    "changename/img_boy.png": caption("♂", 26),
    "changename/img_girl.png": caption("♀", 26),
    "changename/btn_ok.png": caption("确定", 36),
    "changename/img_hint2.png": caption("首次修改免费，之后需使用改名卡", 20, INK),
    "noble/btn_close.png": caption("X", 28),
    "noble/btn_help.png": caption("?", 28),
    "noble/btn_buy.png": caption("充值", 30),
    "noble/layout_hint.png": [words("贵族说明", 32, NOBLE_CREAM, centre=(368, 50)),
                              words("1. 累计充值达到对应金额即可成为相应等级的贵族；\n"
                                    "2. 贵族特权在贵族状态生效期间享有；\n"
                                    "3. 贵族状态失效后，充值任意金额即可恢复；\n"
                                    "4. 每个贵族等级拥有一款专属头像框。", 22, NOBLE_CREAM, left=(60, 100), width=620)],
}
for level in range(1, 9):
    TEXTS["noble/noble_big_%d.png" % level] = caption("V%d" % level, 56)
    TEXTS["noble/panel_noble_%d.png" % level] = [
        words("贵族%d特权" % level, 28, NOBLE_CREAM, centre=(300, 40)),
        words("、".join(PRIVILEGES[:level]), 20, NOBLE_CREAM, left=(40, 80), width=520)]

TEXTS.update({
    UC + "title.png": caption("个人中心", 30),
    UI + "img_disbale.png": caption("未激活", 20),
    UI + "btn_go_right_1.png": caption(">", 28),
    UI + "btn_go_right_2.png": caption(">", 28),
    UI + "btn_realname_info.png": caption("实名信息", 28),
    UI + "btn_realname_alter.png": caption("实名认证", 28),
    UI + "btn_change_password.png": caption("修改密码", 28),
    UI + "label_nickname.png": caption("昵称：", 24, BROWN),
    UI + "image_edit.png": caption("改", 22),
    UI + "label_gold.png": caption("金币：", 24, BROWN),
    UI + "label_ingot.png": caption("元宝：", 24, BROWN),
    UI + "label_lottery.png": caption("奖券：", 24, BROWN),
    UI + "btn_add.png": caption("+", 26),
    UI + "btn_lottery.png": caption("兑", 22),
    UI + "label_charm.png": caption("魅力：", 24, BROWN),
    UI + "label_praise.png": caption("点赞：", 24, BROWN),
    UI + "label_phone.png": caption("手机：", 24, BROWN),
    UI + "label_wechat.png": caption("微信：", 24, BROWN),
    UI + "btn_bind_1.png": caption("绑定", 26),
    UI + "btn_bind_2.png": caption("更换", 26),
})
for tab, text in TAB_CAPTIONS.items():
    TEXTS[UC + "btn_%s_1.png" % tab] = caption(text, 26, BROWN)
    TEXTS[UC + "btn_%s_2.png" % tab] = caption(text, 26)

TEXTS.update({
    LU + "back.png": [words("恭喜您的贵族等级提升", 32, NOBLE_CREAM, centre=(372, 40))],
    LU + "btn_noble.png": caption("查看特权", 30),
    LU + "btn_dress.png": caption("佩戴头像框", 30),
})
for level in range(1, 9):
    TEXTS[LU + "level_%d.png" % level] = caption("成为贵族%d" % level, 36, (255, 220, 120))

# Bitmap fonts (below common/) -> (glyphs, size, colour).
FONTS = {
    "noble/fnt_noble_level.fnt": ("贵族0123456789元-/", 30, (255, 220, 120)),
    "noble/fnt_btn.fnt": ("贵族0123456789专属头像框", 24, (255, 246, 220)),
    "noble/fnt_noble_desc.fnt": ("贵族0123456789", 24, (200, 170, 230)),
    UI + "fnt_noble.fnt": ("贵族0123456789", 22, (60, 25, 5)),
}
# Head frames of the noble levels (below face/facebox/) that no other
# generator draws.
FRAME_LEVELS = [2, 3, 4, 6, 7, 8]


def frame_ring(size, colour):
    """A square frame: a ring of colour 10 pixels wide, clear inside."""
    ring = bytes(colour) + b""
    clear = bytes(4)
    rows = []
    for y in range(size):
        if y < 10 or y >= size - 10:
            rows.append(ring * size)
        else:
            rows.append(ring * 10 + clear * (size - 20) + ring * 10)
    return rows


def light(size):
    """Twelve soft rays around the centre, so that the turn shows."""
    r = size / 2.0

    def pixel(x, y):
        dx, dy = x + 0.5 - r, y + 0.5 - r
        d = math.hypot(dx, dy)
        if d > r:
            return (0, 0, 0, 0)
        ray = (math.cos(math.atan2(dy, dx) * 12) + 1) / 2
        a = int(170 * ray * (1 - d / r))
        return (255, 230, 140, a)
    return pixel


def spark(size):
    r = size / 2.0

    def pixel(x, y):
        d = math.hypot(x + 0.5 - r, y + 0.5 - r)
        return (255, 250, 210, int(255 * max(0.0, 1 - d / r)))
    return pixel


def write_text(rel, text):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


# The particle effect over the new level: sparks rising from the picture.
PARTICLES = [("maxParticles", "integer", 40), ("duration", "real", -1), ("emitterType", "integer", 0),
             ("particleLifespan", "real", 1.2), ("particleLifespanVariance", "real", 0.4),
             ("angle", "real", 90), ("angleVariance", "real", 60), ("speed", "real", 60),
             ("speedVariance", "real", 20), ("gravityx", "real", 0), ("gravityy", "real", -20),
             ("sourcePositionVariancex", "real", 60), ("sourcePositionVariancey", "real", 30),
             ("startParticleSize", "real", 14), ("startParticleSizeVariance", "real", 6),
             ("finishParticleSize", "real", 4), ("startColorRed", "real", 1), ("startColorGreen", "real", 0.9),
             ("startColorBlue", "real", 0.5), ("startColorAlpha", "real", 1), ("finishColorRed", "real", 1),
             ("finishColorGreen", "real", 0.8), ("finishColorBlue", "real", 0.3), ("finishColorAlpha", "real", 0)]


def level_up_effects():
    # 180 wide: turning, its corners still stay on the panel above the new
    # level's picture.
    write_png(os.path.join(OUT, "common", LU, "light.png"), 180, 180, picture_kit.pixel_rows(180, 180, light(180)))
    write_png(os.path.join(OUT, "common", LU, "spark.png"), 16, 16, picture_kit.pixel_rows(16, 16, spark(16)))
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]
    for key, kind, value in PARTICLES:
        lines.append("<key>%s</key><%s>%s</%s>" % (key, kind, value, kind))
    lines += ["<key>textureFileName</key><string>spark.png</string>", "</dict>", "</plist>"]
    write_text("common/" + LU + "lobby_vip_shengji_lizi.plist", "\n".join(lines) + "\n")
    # The celebration armature: a crown that swells and settles.
    size = 120
    write_png(os.path.join(OUT, "ani", "ani_level_up", "crown.png"), size, size,
              picture_kit.pixel_rows(size, size, picture_kit.outlined(
                  picture_kit.rounded_box(size, size, 30, (230, 180, 70, 255), (255, 240, 180, 255), 4),
                  size, size, "贵", 56, (255, 252, 235), (90, 50, 10))))
    doc = picture_kit.armature_document([{
        "name": "lobby_guizu",
        "bones": [{"name": "crown", "displays": [{"image": "crown.png"}]}],
        "animations": [{"name": "show", "frames": 60, "loop": True, "bones": {"crown": [
            {"frame": 0, "scaleX": 0.8, "scaleY": 0.8}, {"frame": 30, "scaleX": 1.1, "scaleY": 1.1},
            {"frame": 60, "scaleX": 0.8, "scaleY": 0.8}]}}],
    }])
    write_text("ani/ani_level_up/lobby_guizu.json", json.dumps(doc, indent=2, ensure_ascii=False) + "\n")


def noble_armatures():
    """The profile's noble badge of levels 1 to 8: movement 0 lit (breathing),
    movement 1 unlit (grey, still)."""
    size = 76
    for level in range(1, 9):
        folder = "ani_noble%d" % level
        for name, fill in (("lit.png", LEVEL_COLOURS[level - 1]), ("unlit.png", (140, 140, 140))):
            write_png(os.path.join(OUT, "ani", folder, name), size, size,
                      picture_kit.pixel_rows(size, size, picture_kit.outlined(
                          picture_kit.rounded_box(size, size, 19, fill + (255,), (255, 236, 170, 255), 3),
                          size, size, "V%d" % level, 30, (255, 252, 235), (60, 30, 10))))
        doc = picture_kit.armature_document([{
            "name": folder,
            "bones": [{"name": "badge", "displays": [{"image": "lit.png"}, {"image": "unlit.png"}]}],
            "animations": [
                {"name": "lit", "frames": 90, "loop": True, "bones": {"badge": [
                    {"frame": 0, "display": 0, "scaleX": 1, "scaleY": 1},
                    {"frame": 45, "display": 0, "scaleX": 1.05, "scaleY": 1.05},
                    {"frame": 90, "display": 0, "scaleX": 1, "scaleY": 1}]}},
                {"name": "unlit", "frames": 1, "loop": True, "bones": {"badge": [{"frame": 0, "display": 1}]}},
            ],
        }])
        write_text("ani/%s/%s.json" % (folder, folder), json.dumps(doc, indent=2, ensure_ascii=False) + "\n")


# The built-in head pictures of the dress page (face/big_head_{N}.png, 240 x
# 240): skin, hair and shirt of each; 100 is the upload entry's picture.
BUILT_IN_HEADS = [
    ((250, 210, 170, 255), (40, 30, 20, 255), (230, 120, 40, 255)),
    ((255, 220, 195, 255), (150, 70, 30, 255), (230, 90, 150, 255)),
    ((225, 180, 140, 255), (90, 90, 90, 255), (60, 120, 90, 255)),
    ((250, 215, 180, 255), (220, 170, 40, 255), (80, 110, 220, 255)),
    ((245, 200, 165, 255), (20, 20, 20, 255), (200, 60, 60, 255)),
]
HEAD_SIDE = 240


def head_plate(size, skin, hair, shirt):
    """A head portrait on a round plate, clear outside the circle."""
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            if math.hypot(u - 0.5, v - 0.5) > 0.5:
                colour = (0, 0, 0, 0)
            elif math.hypot(u - 0.5, v - 0.42) < 0.22:
                colour = hair if v < 0.34 and math.hypot(u - 0.5, v - 0.38) > 0.12 else skin
            elif v > 0.66 and abs(u - 0.5) < 0.36 + (v - 0.66):
                colour = shirt
            else:
                colour = (200, 225, 240, 255)
            row += bytes(colour)
        rows.append(bytes(row))
    return rows


def upload_plate(size):
    """The upload entry: a light plate with a plus sign."""
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            d = math.hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0)
            bar = abs(x + 0.5 - size / 2.0) < size * 0.05 or abs(y + 0.5 - size / 2.0) < size * 0.05
            inside = abs(x + 0.5 - size / 2.0) < size * 0.25 and abs(y + 0.5 - size / 2.0) < size * 0.25
            if d > size / 2.0:
                colour = (0, 0, 0, 0)
            elif bar and inside:
                colour = (150, 110, 80, 255)
            else:
                colour = (235, 225, 205, 255)
            row += bytes(colour)
        rows.append(bytes(row))
    return rows


def built_in_heads():
    for n, (skin, hair, shirt) in enumerate(BUILT_IN_HEADS, start=1):
        write_png(os.path.join(OUT, "face", "big_head_%d.png" % n), HEAD_SIDE, HEAD_SIDE,
                  head_plate(HEAD_SIDE, skin, hair, shirt))
    write_png(os.path.join(OUT, "face", "big_head_100.png"), HEAD_SIDE, HEAD_SIDE, upload_plate(HEAD_SIDE))


# The sample rights of the user centre's pages (package 5000,
# "status_{ID}.png", 100 x 100 like the prop pictures): id -> (word, colour).
PROP_PACKAGE = os.path.join(HERE, "5000")
SAMPLE_PICTURE_SIDE = 100
SAMPLE_STATUSES = {1071: ("积分", (70, 140, 210)), 1072: ("补助", (90, 170, 90)),
                   1073: ("表情", (220, 130, 60)), 1074: ("隐身", (120, 110, 140))}
# The renewal list's sample products (product icons of the common package,
# 110 x 110 like the shop's): a gift pack and the month card that renews the
# card rights.
SAMPLE_PRODUCTS = [("products/icon/s3031.png", 110, "礼包", (230, 120, 60)),
                   ("products/icon/s3042.png", 110, "月卡", (200, 80, 60))]


def sample_plate(side, word, colour):
    base = picture_kit.rounded_box(side, side, side // 5, colour + (255,), (255, 236, 170, 255), 4)
    return picture_kit.outlined(base, side, side, word, 30, (255, 252, 235), (40, 30, 60))


def sample_records():
    side = SAMPLE_PICTURE_SIDE
    for status_id, (word, colour) in sorted(SAMPLE_STATUSES.items()):
        picture_kit.write_png(os.path.join(PROP_PACKAGE, "status_%d.png" % status_id), side, side,
                              sample_plate(side, word, colour))
    for name, side, word, colour in SAMPLE_PRODUCTS:
        picture_kit.write_png(os.path.join(OUT, name), side, side, sample_plate(side, word, colour))


def main():
    PICTURES.update(make_user_pages.PICTURES)
    TEXTS.update(make_user_pages.TEXTS)
    FONTS.update(make_user_pages.FONTS)
    unknown = sorted(set(TEXTS) - set(PICTURES))
    if unknown:
        raise ValueError("texts for pictures that are not drawn: %s" % ", ".join(unknown))
    for name, (w, h, colour) in sorted(PICTURES.items()):
        rows = draw_words(name, box(w, h, colour, radius=min(10, w // 4, h // 4)), w, h, TEXTS.get(name, []))
        write_png(os.path.join(OUT, "common", name), w, h, rows)
    for name, (chars, size, colour) in sorted(FONTS.items()):
        make_fnt.make_font(os.path.join(OUT, "common", name), chars, size, colour)
    level_up_effects()
    noble_armatures()
    built_in_heads()
    sample_records()
    for level in FRAME_LEVELS:
        write_png(os.path.join(OUT, "face", "facebox", "box%d.png" % (3000 + level)), 120, 120,
                  frame_ring(120, LEVEL_COLOURS[level - 1] + (255,)))


if __name__ == "__main__":
    main()
