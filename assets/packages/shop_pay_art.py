"""The payment popups' pictures (payment popup, ingot purchase, single-product
offer, month-card reminder, the month-card rights' pictures): drawn by
make_shop.py into the sample packages.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import picture_kit  # noqa: E402,F401
from picture_kit import disc, outlined, rounded_box, write_png  # noqa: E402

import make_fnt  # noqa: E402

OUT = os.path.join(HERE, "7000")
PROPS = os.path.join(HERE, "5000")


# ---- payment popup, ingot purchase, single-product offer, month-card reminder ----

CREAM = (250, 236, 200, 255)
BROWN = (160, 100, 50, 255)
ORANGE = (250, 150, 40, 255)
DARK_ORANGE = (170, 80, 20, 255)
WHITE_TEXT = (255, 250, 235)
EDGE = (110, 45, 15)

# The sample big picture of product 3006 (the first-purchase offer). The
# offer's title stands 10 above its frame's top edge, over the lobby: 330
# high, the frame keeps the title (y 471 to 519 of 640) below the lobby's
# news strip (from y 520); at 420 the title stood on the strip's words.
BIG_3006_SIZE = (640, 330)
# The offer's own frame, for products without a big picture: as high, for
# the same reason.
SIMPLE_SHOP_BACK_SIZE = (560, 330)
# Glyphs of the offer's bitmap-font title: the texts the hall and its games
# hand the offer.
OFFER_TITLE_GLYPHS = "金币不足首充礼包限时特惠超值充值买元宝月卡续费购新手专享!！"


def button(w, h, text, size, fill=ORANGE, border=DARK_ORANGE):
    return outlined(rounded_box(w, h, h // 3, fill, border, 3), w, h, text, size, WHITE_TEXT, EDGE)


def check_box(checked):
    base = rounded_box(36, 36, 6, (255, 255, 255, 255), BROWN, 3)

    def pixel(x, y):
        # A tick from (8, 18) to (15, 26) to (28, 9).
        if checked:
            for (x0, y0, x1, y1) in ((8, 18, 15, 26), (15, 26, 28, 9)):
                t = max(0.0, min(1.0, ((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) /
                                 float((x1 - x0) ** 2 + (y1 - y0) ** 2)))
                px, py = x0 + t * (x1 - x0), y0 + t * (y1 - y0)
                if (x - px) ** 2 + (y - py) ** 2 <= 6:
                    return (40, 160, 60, 255)
        return base(x, y)

    return pixel


def method_icon(colour, text):
    return outlined(disc(80, colour, (255, 255, 255, 255)), 80, 80, text, 30, (255, 255, 255), (40, 40, 40))


def add_pay_set():
    """The payment popup (common/pay/) and the Alipay badge of product 2006."""
    pay = os.path.join(OUT, "common/pay")
    write_png(os.path.join(pay, "title.png"), 300, 60,
              outlined(rounded_box(300, 60, 20, (200, 80, 40, 255), (120, 40, 20, 255), 3), 300, 60, "充值", 36,
                       (255, 246, 220), EDGE))
    write_png(os.path.join(pay, "btn_buy.png"), 260, 80, button(260, 80, "立即支付", 34))
    write_png(os.path.join(pay, "btn_more_pay.png"), 130, 44,
              button(130, 44, "更多支付", 22, (120, 170, 230, 255), (40, 90, 150, 255)))
    write_png(os.path.join(pay, "btn_item.png"), 180, 200, rounded_box(180, 200, 18, (255, 248, 230, 255), BROWN, 3))
    # A selected method names itself in orange (245, 132, 64): a dark plate
    # carries it.
    write_png(os.path.join(pay, "item_select.png"), 180, 200,
              rounded_box(180, 200, 18, (95, 50, 30, 255), (245, 132, 64, 255), 5))
    write_png(os.path.join(pay, "pay_wechat.png"), 80, 80, method_icon((40, 180, 60, 255), "微"))
    write_png(os.path.join(pay, "pay_alipay.png"), 80, 80, method_icon((30, 130, 230, 255), "支"))
    write_png(os.path.join(pay, "channel_1.png"), 80, 80, method_icon((230, 120, 30, 255), "渠"))
    write_png(os.path.join(pay, "img_check_1.png"), 36, 36, check_box(False))
    write_png(os.path.join(pay, "img_check_2.png"), 36, 36, check_box(True))
    write_png(os.path.join(pay, "hint.png"), 340, 36,
              outlined(lambda x, y: (0, 0, 0, 0), 340, 36, "我已阅读并同意《充值协议》", 22, (255, 255, 255),
                       (123, 56, 38)))
    write_png(os.path.join(OUT, "products/hint/2006.png"), 96, 36,
              button(96, 36, "推荐", 22, (230, 40, 40, 255), (140, 20, 20, 255)))


def add_simple_shop_set():
    """The single-product offer: its own frame, the big picture and button of
    product 3006, the fallback button and the title font."""
    w, h = SIMPLE_SHOP_BACK_SIZE
    write_png(os.path.join(OUT, "common/simpleshop/back.png"), w, h,
              outlined(rounded_box(w, h, 28, CREAM, BROWN, 5), w, h, "超值商品", 44, WHITE_TEXT, EDGE,
                       centre=(w // 2, h // 2 - 20)))
    big = os.path.join(OUT, "products/big")
    bw, bh = BIG_3006_SIZE
    write_png(os.path.join(big, "big_3006.png"), bw, bh,
              outlined(rounded_box(bw, bh, 30, (255, 214, 120, 255), (200, 60, 30, 255), 6), bw, bh,
                       "首充6元\n送6万金币", 52, (255, 255, 255), (180, 40, 20), centre=(bw // 2, bh // 2 - 20)))
    write_png(os.path.join(big, "btn_3006.png"), 240, 76, button(240, 76, "6元抢购", 32, (230, 60, 40, 255)))
    write_png(os.path.join(big, "guide_btn.png"), 240, 76, button(240, 76, "立即购买", 32))
    make_fnt.make_font(os.path.join(big, "fnt_title.fnt"), OFFER_TITLE_GLYPHS, 40, (255, 240, 160), None,
                       write_png)


def add_month_expire_set():
    """The month-card reminder (common/monthexpirehint/)."""
    hint = os.path.join(OUT, "common/monthexpirehint")
    frame = rounded_box(620, 448, 26, CREAM, BROWN, 5)
    band = rounded_box(540, 50, 18, (150, 70, 40, 255), (110, 45, 15, 255), 3)

    def back(x, y):
        # The dark band behind the white remaining-time line (123 above the centre).
        if 40 <= x < 580 and 92 <= y < 142:
            c = band(x - 40, y - 92)
            if c[3]:
                return c
        return frame(x, y)

    write_png(os.path.join(hint, "back.png"), 620, 448,
              outlined(back, 620, 448, "月卡即将到期", 34, WHITE_TEXT, EDGE, centre=(310, 30)))
    write_png(os.path.join(hint, "btn_close.png"), 56, 56,
              outlined(disc(56, (200, 60, 50, 255), (120, 30, 20, 255)), 56, 56, "×", 34, (255, 255, 255),
                       (120, 30, 20)))
    write_png(os.path.join(hint, "btn_buy.png"), 240, 76, button(240, 76, "立即续费", 32))


def add_month_card_pictures():
    """The pictures of the month-card rights 101007 to 101010 (package 5000)."""
    for n, word in ((1007, "月卡"), (1008, "周卡"), (1009, "季卡"), (1010, "年卡")):
        base = rounded_box(100, 100, 22, (230, 150, 40, 255), (255, 236, 170, 255), 4)
        write_png(os.path.join(PROPS, "status_%d.png" % n), 100, 100,
                  outlined(base, 100, 100, word, 30, (255, 252, 235), (90, 40, 10)))


def add_all():
    add_pay_set()
    add_month_card_pictures()
    add_simple_shop_set()
    add_month_expire_set()
