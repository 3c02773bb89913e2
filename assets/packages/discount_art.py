"""The pictures of the shop's discount page (common/shop/discount/): the
pack pictures of the sample packs, the luck bag with its hint and claim
buttons, the flash-sale title, the masks, the help panel and the gift price
font; and of the discount details (common/shop/discountdetails/). Drawn by
make_shop.py into the sample package 7000.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import disc, outlined, rounded_box, write_png  # noqa: E402

import make_fnt  # noqa: E402

DISCOUNT = os.path.join(HERE, "7000", "common", "shop", "discount")
PROPS = os.path.join(HERE, "5000")
DETAILS = os.path.join(HERE, "7000", "common", "shop", "discountdetails")

CREAM = (250, 236, 200, 255)
BROWN = (160, 100, 50, 255)
ORANGE = (250, 150, 40, 255)
DARK_ORANGE = (170, 80, 20, 255)
RED = (220, 70, 50, 255)
DARK_RED = (130, 30, 20, 255)
GREY = (170, 160, 150, 255)
DARK_GREY = (110, 100, 90, 255)
WHITE_TEXT = (255, 250, 235)
EDGE = (110, 45, 15)
SHADE = (40, 30, 20, 150)

# The sample packs: id -> (name, colour). 3031 to 3034 are the gift packs of
# the week, 3035 to 3040 the flash-sale packs.
PACKS = {
    3031: ("金币礼包", (240, 180, 50, 255)),
    3032: ("元宝礼包", (230, 110, 140, 255)),
    3033: ("贵族礼包", (170, 110, 210, 255)),
    3034: ("记牌礼包", (90, 170, 220, 255)),
    3035: ("新人抢购", (230, 90, 60, 255)),
    3036: ("限时金币", (240, 160, 40, 255)),
    3037: ("限时元宝", (220, 100, 150, 255)),
    3038: ("限时喇叭", (100, 160, 90, 255)),
    3039: ("限时记牌", (80, 140, 200, 255)),
    3040: ("限时改名", (150, 100, 200, 255)),
}
GIFT_SIZE = (366, 152)
CARD_SIZE = (136, 240)
PRICE_GLYPHS = "0123456789元宝"


def button(w, h, text, size, fill=ORANGE, border=DARK_ORANGE):
    return outlined(rounded_box(w, h, h // 3, fill, border, 3), w, h, text, size, WHITE_TEXT, EDGE)


def put(folder, name, w, h, pixel):
    write_png(os.path.join(folder, name), w, h, pixel)


def over(base, plate, x0, y0, pw, ph):
    """base with the picture plate (pw x ph) laid over it from (x0, y0)."""
    def pixel(x, y):
        if x0 <= x < x0 + pw and y0 <= y < y0 + ph:
            c = plate(x - x0, y - y0)
            if c[3]:
                return c
        return base(x, y)
    return pixel


# A gift button shows its price light yellow 104 points right of and 45
# below its centre: a dark plate carries it there, whatever the pack's
# colour. Its name stands higher, clear of the price.
GIFT_NAME_CENTRE = (183, 58)
GIFT_PRICE_PLATE = (150, 46)
# A card's "剩余" plate lies 7 points above its centre and its white price
# 88 points below it, on a dark plate: the name stands in the top part of
# the card.
CARD_NAME_CENTRE = (68, 52)
CARD_PRICE_PLATE = (124, 40)


def add_pack_pictures():
    """A gift pack shows in a wide button, a flash-sale pack on a tall card;
    each picture is drawn at the size it shows in."""
    for pid, (name, colour) in sorted(PACKS.items()):
        if pid <= 3034:
            w, h = GIFT_SIZE
            pw, ph = GIFT_PRICE_PLATE
            base = over(rounded_box(w, h, 18, colour, (255, 240, 200, 255), 4),
                        rounded_box(pw, ph, 14, (110, 50, 20, 255), (255, 240, 200, 255), 2),
                        w // 2 + 104 - pw // 2, h // 2 + 45 - ph // 2, pw, ph)
            picture = outlined(base, w, h, name, 30, WHITE_TEXT, EDGE, centre=GIFT_NAME_CENTRE)
        else:
            w, h = CARD_SIZE
            pw, ph = CARD_PRICE_PLATE
            base = over(rounded_box(w, h, 18, colour, (255, 240, 200, 255), 4),
                        rounded_box(pw, ph, 12, (110, 50, 20, 255), (255, 240, 200, 255), 2),
                        w // 2 - pw // 2, h // 2 + 88 - ph // 2, pw, ph)
            picture = outlined(base, w, h, name[:2] + "\n" + name[2:], 30, WHITE_TEXT, EDGE,
                               centre=CARD_NAME_CENTRE)
        put(DISCOUNT, "prop_%d.png" % pid, w, h, picture)
    w, h = GIFT_SIZE
    put(DISCOUNT, "prop_0.png", w, h, outlined(rounded_box(w, h, 18, GREY, DARK_GREY, 4), w, h, "敬请期待", 30,
                                               WHITE_TEXT, EDGE))


def add_page_set():
    # The luck line stands 67 below the bag's middle: a bag 112 high leaves
    # the line's glyphs under it.
    put(DISCOUNT, "btn_luck_bag.png", 112, 112,
        outlined(disc(112, (230, 70, 50, 255), DARK_RED), 112, 112, "福袋", 32, (255, 230, 120), EDGE))
    put(DISCOUNT, "img_hint.png", 64, 36, button(64, 36, "可领", 20, RED, DARK_RED))
    put(DISCOUNT, "img_award_1.png", 120, 44, button(120, 44, "领取", 24))
    put(DISCOUNT, "img_award_2.png", 120, 44, button(120, 44, "已领取", 24, GREY, DARK_GREY))
    # The words on the left: the sale time and the countdown take the right
    # part, from 40 points left of the centre.
    title = outlined(rounded_box(520, 64, 20, (255, 236, 190, 255), BROWN, 3), 520, 64, "限时抢购", 28,
                     (250, 120, 40), EDGE, centre=(100, 32))
    put(DISCOUNT, "img_discount_title.png", 520, 64,
        outlined(title, 520, 64, "？", 26, (255, 255, 255), EDGE, centre=(190, 32)))
    put(DISCOUNT, "btn_mask.png", 140, 52, button(140, 52, "已购买", 26, SHADE, DARK_GREY))
    put(DISCOUNT, "prop_mask.png", 136, 240,
        outlined(rounded_box(136, 240, 18, SHADE, DARK_GREY, 2), 136, 240, "不可抢购", 24, WHITE_TEXT, EDGE))
    put(DISCOUNT, "img_left_bg.png", 96, 30, rounded_box(96, 30, 10, (200, 70, 40, 230), DARK_RED, 2))
    # The help's words in dark brown on the cream plate (near-white words
    # edged in brown read only by their edges there).
    put(DISCOUNT, "bg_help.png", 630, 304,
        outlined(rounded_box(630, 304, 26, CREAM, BROWN, 5), 630, 304,
                 "限时抢购说明\n每天在抢购时间内开放抢购\n每个礼包数量有限，售完即止\n每人每天限购一次", 28,
                 EDGE[:3], CREAM[:3]))
    put(DISCOUNT, "btn_close.png", 56, 56,
        outlined(disc(56, (200, 60, 50, 255), DARK_RED), 56, 56, "×", 34, (255, 255, 255), (120, 30, 20)))
    make_fnt.make_font(os.path.join(DISCOUNT, "fnt_week_price.fnt"), PRICE_GLYPHS, 40, (255, 240, 160), None,
                       write_png)


def add_details_set():
    put(DETAILS, "back.png", 624, 426, rounded_box(624, 426, 28, CREAM, BROWN, 5))
    put(DETAILS, "title.png", 240, 56, button(240, 56, "礼包详情", 32, (200, 80, 40, 255), (120, 40, 20, 255)))
    # The white price stands on the buy plate: a deep green.
    put(DETAILS, "btn_ok.png", 220, 70, rounded_box(220, 70, 23, (40, 125, 45, 255), (20, 80, 25, 255), 3))
    put(DETAILS, "btn_al.png", 220, 70, button(220, 70, "已购买", 32, GREY, DARK_GREY))
    put(DETAILS, "item_back.png", 168, 170, rounded_box(168, 170, 18, (255, 246, 226, 255), BROWN, 3))


# The discount configuration of the group-prop page: the luck bag's id, two
# gift packs for each weekday (1 Monday to 7 Sunday) and the flash-sale
# packs in their order.
LOTTERY_ID = 9001
WEEK = {1: (3031, 3032), 2: (3033, 3034), 3: (3031, 3033), 4: (3032, 3034), 5: (3031, 3034), 6: (3032, 3033),
        7: (3033, 3031)}
LIMITED = (3035, 3036, 3037, 3038, 3039, 3040)


def add_config():
    document = {"lotteryId": LOTTERY_ID,
                "recommend": [{"day": day, "products": list(ids)} for day, ids in sorted(WEEK.items())],
                "limit_time": list(LIMITED)}
    os.makedirs(DISCOUNT, exist_ok=True)
    with open(os.path.join(DISCOUNT, "discont_config.json"), "w", encoding="utf-8") as out:
        json.dump(document, out, indent=1)
        out.write("\n")


def add_pack_rights():
    """The pictures of the timed rights the sample packs hold (package 5000,
    "status_{ID}.png" of the right 101000 + ID), as the details show them:
    the card counter 101020."""
    base = rounded_box(100, 100, 22, (80, 140, 200, 255), (255, 236, 170, 255), 4)
    write_png(os.path.join(PROPS, "status_1020.png"), 100, 100,
              outlined(base, 100, 100, "记牌", 30, (255, 252, 235), (40, 30, 60)))


def add_all():
    add_config()
    add_pack_pictures()
    add_page_set()
    add_details_set()
    add_pack_rights()
