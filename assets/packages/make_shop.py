#!/usr/bin/env python3
"""Draws the pictures of shop and payment's popups into the sample packages
(assets/packages/7000/ for the common ones, assets/packages/5000/ for the
prop pictures). Run by assets/make_all.py after make_7000.py; deletes
nothing.

The shop (common/shop/...), its items (common/shop/propitem/...) with the
price font (digits, 元, 宝), the product pictures (products/icon/s{ID}.png of
the sample products), the prop purchase popup (common/propbuy/...) and the
pictures of the sample prop-shop props: rounded boxes of their own colours
carrying the words the player reads on them.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
import make_fnt  # noqa: E402
import discount_art  # noqa: E402
import month_bank_art  # noqa: E402
import shop_pay_art  # noqa: E402
from make_account_pictures import box, caption, draw_words, words  # noqa: E402
from picture_kit import disc, write_png, write_png_rows  # noqa: E402

OUT = os.path.join(HERE, "7000")
COMMON = os.path.join(OUT, "common")
PROPS = os.path.join(HERE, "5000")

PANEL = (250, 236, 210, 255)
STRIP = (120, 70, 40, 255)
TITLE = (190, 70, 40, 255)
TAB = (0, 0, 0, 0)
ITEM = (255, 246, 226, 255)
# A deep orange: the white price reads on it.
BUY = (140, 60, 10, 255)
BADGE = (220, 60, 50, 255)
BAR = (90, 55, 30, 230)
CUSTOMER = (80, 150, 210, 255)
HINT = (255, 250, 235, 255)
FRAME = (240, 220, 185, 255)
INFO = (245, 232, 205, 255)
GREEN = (90, 180, 90, 255)
WHITE = (255, 255, 255)
BROWN = (120, 60, 20)
SELECTED = (255, 240, 200)

# name under common/ -> (width, height, colour)
PICTURES = {
    "shop/back.png": (944, 588, PANEL),
    "shop/title.png": (260, 56, TITLE),
    "shop/img_line.png": (744, 36, STRIP),
    "shop/img_gold_back.png": (200, 44, BAR),
    "shop/btn_customer.png": (150, 56, CUSTOMER),
    "shop/img_hint.png": (120, 36, HINT),
    "shop/propitem/item_back.png": (170, 210, ITEM),
    "shop/propitem/tips_back.png": (110, 30, BADGE),
    "shop/propitem/btn_buy.png": (140, 44, BUY),
    "propbuy/back.png": (624, 426, PANEL),
    "propbuy/title.png": (220, 50, TITLE),
    "propbuy/item.png": (150, 150, FRAME),
    "propbuy/info_back.png": (360, 110, INFO),
    "propbuy/btn_buy.png": (220, 74, GREEN),
}
TEXTS = {
    "shop/title.png": caption("商城", 32),
    "shop/btn_customer.png": caption("客服", 28),
    "shop/img_hint.png": caption("有问题找我", 18, BROWN),
    "propbuy/title.png": caption("购买道具", 30),
    "propbuy/btn_buy.png": caption("购买", 36),
}
# The tab labels: the unselected picture and the selected one.
TABS = {"month": "月卡", "discount": "特惠", "gold": "金币", "ingot": "元宝", "prop": "道具"}
TAB_SIZE = (120, 44)

# The sample products of the package configuration: id -> kind.
PRODUCTS = {"1006": "gold", "1030": "gold", "1098": "gold", "1198": "gold", "1648": "gold",
            "2006": "ingot", "2030": "ingot", "2098": "ingot"}
ICON = 110
PRICE_CHARS = "0123456789元宝"


def coin_pile(size, colour, edge):
    """Three discs, one over the other two: gold coins or ingot lumps."""
    r = size * 0.28
    coin = disc(int(2 * r), colour, edge)
    centres = [(size * 0.32, size * 0.64), (size * 0.68, size * 0.64), (size * 0.5, size * 0.4)]

    def pixel(x, y):
        for cx, cy in reversed(centres):
            u, v = int(x - cx + r), int(y - cy + r)
            if 0 <= u < 2 * r and 0 <= v < 2 * r:
                c = coin(u, v)
                if c[3]:
                    return c
        return (0, 0, 0, 0)
    return pixel


def pixel_rows(width, height, pixel):
    return [bytes(v for x in range(width) for v in (int(c) for c in pixel(x, y))) for y in range(height)]


def draw_boxes():
    for name, (w, h, colour) in sorted(PICTURES.items()):
        rows = draw_words(name, box(w, h, colour), w, h, TEXTS.get(name, []))
        write_png_rows(os.path.join(COMMON, name), w, h, rows)
    for key, text in TABS.items():
        w, h = TAB_SIZE
        for index, colour in ((1, BROWN), (2, SELECTED)):
            name = "shop/item_%s_%d.png" % (key, index)
            rows = draw_words(name, box(w, h, TAB), w, h, [words(text, 30, colour)])
            write_png_rows(os.path.join(COMMON, name), w, h, rows)
    for name, colour, edge in (("img_gold.png", (250, 205, 50, 255), (170, 110, 20, 255)),
                               ("img_ingot.png", (240, 120, 150, 255), (160, 60, 90, 255))):
        write_png(os.path.join(COMMON, "shop", name), 40, 40, coin_pile(40, colour, edge))


def draw_products():
    for pid, kind in sorted(PRODUCTS.items()):
        if kind == "gold":
            pile = coin_pile(ICON, (250, 205, 50, 255), (170, 110, 20, 255))
        else:
            pile = coin_pile(ICON, (240, 120, 150, 255), (160, 60, 90, 255))
        name = "products/icon/s%s.png" % pid
        write_png_rows(os.path.join(OUT, name), ICON, ICON, pixel_rows(ICON, ICON, pile))


def draw_font():
    make_fnt.make_font(os.path.join(COMMON, "shop/propitem/fnt_price.fnt"), PRICE_CHARS, 26, (255, 255, 255))


def main():
    shop_pay_art.add_all()
    month_bank_art.add_all()
    draw_boxes()
    draw_products()
    draw_font()
    discount_art.add_all()


if __name__ == "__main__":
    main()


# ---- the bankrupt-relief offer (common/fightfail/, ani/hall_pochan/) ----------
if __name__ == "__main__":
    import relief_art  # noqa: E402
    relief_art.add_all()
