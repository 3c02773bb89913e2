"""The pictures of the shop's month-card page (common/shop/monthshop/) and
of the bank (common/bank/): the bank popup with its tabs, quick amounts and
confirm buttons, its help overlay and gold font, and the bank hint. Drawn by
make_shop.py into the sample package 7000.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import disc, outlined, rounded_box, write_png  # noqa: E402

import make_fnt  # noqa: E402

BANK = os.path.join(HERE, "7000", "common", "bank")

CREAM = (250, 236, 200, 255)
BROWN = (160, 100, 50, 255)
ORANGE = (250, 150, 40, 255)
DARK_ORANGE = (170, 80, 20, 255)
GREY = (170, 160, 150, 255)
DARK_GREY = (110, 100, 90, 255)
WHITE_TEXT = (255, 250, 235)
EDGE = (110, 45, 15)
# Glyphs of the gold labels: grouped digits.
GOLD_GLYPHS = "0123456789,-"


def button(w, h, text, size, fill=ORANGE, border=DARK_ORANGE):
    return outlined(rounded_box(w, h, h // 3, fill, border, 3), w, h, text, size, WHITE_TEXT, EDGE)


def put(name, w, h, pixel):
    write_png(os.path.join(BANK, name), w, h, pixel)


def add_bank_set():
    put("back.png", 600, 494, rounded_box(600, 494, 28, CREAM, BROWN, 5))
    put("title.png", 220, 56, button(220, 56, "银行", 34, (200, 80, 40, 255), (120, 40, 20, 255)))
    put("gold.png", 100, 40, button(100, 40, "携带", 24, (240, 190, 60, 255), (170, 110, 20, 255)))
    put("bank.png", 100, 40, button(100, 40, "银行", 24, (120, 170, 230, 255), (40, 90, 150, 255)))
    put("img_question.png", 40, 40, outlined(disc(40, (120, 170, 230, 255), (40, 90, 150, 255)), 40, 40, "?", 28))
    # The help stands 189 points right of the bank's centre: 220 wide, it
    # keeps inside the bank's right edge.
    put("img_help.png", 220, 210,
        outlined(rounded_box(220, 210, 20, (255, 250, 235, 245), BROWN, 3), 220, 210,
                 "取出：\n银行金币转入携带\n存入：\n携带金币转入银行\n贵族等级越高，\n存款上限越高", 20,
                 WHITE_TEXT, EDGE))
    put("btn_noble.png", 120, 40, button(120, 40, "提升上限", 22, (200, 120, 220, 255), (120, 50, 140, 255)))
    put("img_option_back.png", 520, 250, rounded_box(520, 250, 20, (240, 220, 185, 255), BROWN, 3))
    for key, word in (("out", "取出"), ("in", "存入")):
        put("tab_%s_1.png" % key, 220, 56, button(220, 56, word, 30, GREY, DARK_GREY))
        put("tab_%s_2.png" % key, 220, 56, button(220, 56, word, 30))
        put("btn_%s.png" % key, 200, 70, button(200, 70, "确认" + word, 30, (90, 180, 90, 255), (40, 110, 40, 255)))
        put("btn_dis%s.png" % key, 200, 70, button(200, 70, "确认" + word, 30, GREY, DARK_GREY))
    for n, word in ((1, "+1万"), (2, "+10万"), (3, "+100万"), (4, "+1000万")):
        put("btn_quick_%d.png" % n, 140, 70, button(140, 70, word, 28, (240, 190, 60, 255), (170, 110, 20, 255)))
    # The gold digits stand on the cream panel: dark brown reads there.
    make_fnt.make_font(os.path.join(BANK, "fnt_bank.fnt"), GOLD_GLYPHS, 32, (150, 75, 20), None, write_png)


def add_bank_hint_set():
    put("back_hint_bg.png", 720, 476,
        outlined(rounded_box(720, 476, 28, CREAM, BROWN, 5), 720, 476,
                 "成为贵族即可开通银行\n安全存取金币", 40, WHITE_TEXT, EDGE))
    put("btn_hint_close.png", 56, 56,
        outlined(disc(56, (200, 60, 50, 255), (120, 30, 20, 255)), 56, 56, "×", 34, (255, 255, 255), (120, 30, 20)))
    # 190 wide: the test popup stands three of them 200 apart.
    put("btn_buy.png", 190, 76, button(190, 76, "成为贵族", 32))


MONTH = os.path.join(HERE, "7000", "common", "shop", "monthshop")
# The four cards: product id, name, colour.
MONTH_CARDS = ((3041, "月卡", (230, 150, 40, 255)), (3042, "周卡", (90, 170, 220, 255)),
               (3043, "季卡", (170, 110, 210, 255)), (3044, "年卡", (220, 80, 70, 255)))
MONTH_CARD_SIZE = (176, 420)
MONTH_NAME_CENTRE = (88, 106)
MONTH_OFFER_CENTRE = (88, 250)
MONTH_PRICE_GLYPHS = "0123456789元宝"


def add_month_set():
    w, h = MONTH_CARD_SIZE
    # The flag lies 50 points above the card's centre and the renew button
    # near its top: the name stands between them, the offer below the flag.
    for pid, name, colour in MONTH_CARDS:
        card = outlined(rounded_box(w, h, 20, colour, (255, 240, 200, 255), 4), w, h, name, 30, WHITE_TEXT, EDGE,
                        centre=MONTH_NAME_CENTRE)
        write_png(os.path.join(MONTH, "prop_%d.png" % pid), w, h,
                  outlined(card, w, h, "每日领取\n金币", 30, WHITE_TEXT, EDGE, centre=MONTH_OFFER_CENTRE))
    write_png(os.path.join(MONTH, "img_flag_1.png"), 110, 32,
              rounded_box(110, 32, 10, (255, 236, 190, 255), BROWN, 2))
    write_png(os.path.join(MONTH, "img_flag_2.png"), 110, 32,
              rounded_box(110, 32, 10, (200, 60, 50, 255), (120, 30, 20, 255), 2))
    # The white price stands on the buy plate: a deep orange.
    write_png(os.path.join(MONTH, "btn_buy.png"), 150, 56,
              rounded_box(150, 56, 18, (130, 65, 10, 255), (80, 40, 5, 255), 3))
    write_png(os.path.join(MONTH, "btn_renew.png"), 64, 34, button(64, 34, "续费", 20, (90, 180, 90, 255),
                                                                    (40, 110, 40, 255)))
    write_png(os.path.join(MONTH, "btn_award.png"), 150, 56, button(150, 56, "领取", 28))
    write_png(os.path.join(MONTH, "btn_disaward.png"), 150, 56, button(150, 56, "已领取", 28, GREY, DARK_GREY))
    make_fnt.make_font(os.path.join(MONTH, "fnt_price.fnt"), MONTH_PRICE_GLYPHS, 26, (255, 255, 255), None,
                       write_png)


def add_all():
    add_month_set()
    add_bank_set()
    add_bank_hint_set()
