#!/usr/bin/env python3
"""Draws the pictures of prize exchange's popups into the sample packages
(assets/packages/7000/ for the common ones, devserver/data/packages/5000/ or
the game packages for the rest). Run by assets/make_all.py after make_7000.py;
deletes nothing.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import picture_kit  # noqa: E402,F401

OUT = os.path.join(HERE, "7000")


def main():
    pass


if __name__ == "__main__":
    main()


# ---- treasure hunt: the period list's cells, the period popup, its stake page and the
# standing-order help (common/exchange/loot/, common/treasure/, ani/ani_loot/) ------------

import json  # noqa: E402

sys.path.insert(0, HERE)
import make_fnt  # noqa: E402
from picture_kit import (armature_document, captioned, disc, outlined, rounded_box,  # noqa: E402
                         write_file, write_png)

T_CREAM = (252, 240, 214, 255)
T_LIGHT = (255, 248, 232, 255)
T_BROWN = (150, 88, 40, 255)
T_DARK = (110, 60, 25, 255)
T_GOLD = (250, 190, 50, 255)
T_ORANGE = (240, 130, 40, 255)
T_RED = (210, 70, 45, 255)
T_GREEN = (70, 170, 80, 255)
T_BLUE = (70, 140, 220, 255)
T_GREY = (150, 150, 150, 255)
# Plates under white digits and captions drawn by the popups (bitmap fonts):
# deep enough for the white to stand out at 3.2:1 or more.
T_DEEP_ORANGE = (170, 80, 20, 255)
T_DEEP_GREY = (95, 95, 95, 255)
T_DIGITS = "0123456789"
T_STATUS_CELL = (40, 26, 16, 255)
T_STRIP = (20, 14, 10, 255)


def t_path(*names):
    return os.path.join(OUT, "common", *names)


def t_box(name, w, h, fill, border=T_BROWN, radius=None, text=None, size=22, colour=(255, 255, 255), edge=True):
    base = rounded_box(w, h, h // 3 if radius is None else radius, fill, border, 2)
    if text is not None:
        base = outlined(base, w, h, text, size, colour) if edge else captioned(base, w, h, text, size, colour)
    write_png(name, w, h, base)


def t_panel(name, w, h, band=None):
    base = rounded_box(w, h, 24, T_CREAM, T_BROWN, 5)
    if band is not None:
        inner = base

        def base(x, y):  # noqa: F811
            if 8 <= y < band and 8 <= x < w - 8:
                return (200, 120, 50, 255)
            return inner(x, y)
    write_png(name, w, h, base)


def t_ticket(name, fill, mark, w=44):
    """A ticket w x 30: a stub line 14 from the left end when it is wide
    enough for one, the mark on the rest."""
    h = 30
    body = rounded_box(w, h, 6, fill, T_DARK, 2)
    stub = w >= 40

    def pixel(x, y):
        if stub and abs(x - 14) < 1 and 4 < y < h - 4:
            return T_DARK
        return body(x, y)
    mark_x = (w + 14) // 2 if stub else w // 2
    write_png(name, w, h, captioned(pixel, w, h, mark, 16, (255, 255, 255), centre=(mark_x, 15)))


def t_shade(name, w, h):
    # Light enough that the cell's title, drawn over it, keeps its contrast.
    box = rounded_box(w, h, 16, (60, 40, 20, 64), (0, 0, 0, 0), 0)
    write_png(name, w, h, box)


def t_corner(name, text, fill):
    # A corner tag of the card: a triangle in the picture's top left whose
    # long side runs clear of the title and the start time (a disc at the
    # corner's place covered the start of both).
    size, leg = 76, 66

    def tag(x, y):
        d = x + y
        if d >= leg:
            return (0, 0, 0, 0)
        return T_DARK if d >= leg - 3 else fill
    write_png(name, size, size, outlined(tag, size, size, text, 14, centre=(24, 13)))


def t_lottery_if_missing(name, fill, mark):
    # Shared with the exchange centre's ticket counts: drawn only when the
    # centre's own drawing did not already make it.
    if not os.path.exists(name):
        t_ticket(name, fill, mark)


def draw_loot_cells():
    lp = lambda n: t_path("exchange", "loot", n)  # noqa: E731
    cw, ch = 226, 332
    # The stakes line (its text 23 to 49 below the cell's centre) mixes a
    # brown and an orange text: it stands on a nearly black strip, the one
    # plate both read on.
    panel = rounded_box(cw, ch, 24, T_CREAM, T_BROWN, 5)
    sw, sh = 150, 32
    strip = rounded_box(sw, sh, 12, T_STRIP, T_STRIP, 2)

    def cell(x, y):
        u, v = x - (cw - sw) // 2, y - (ch // 2 + 36 - sh // 2)
        if 0 <= u < sw and 0 <= v < sh and strip(u, v)[3]:
            return strip(u, v)
        return panel(x, y)
    write_png(lp("back.png"), cw, ch, cell)
    # The countdown's separators between the three numbers (at -56, 0, 55).
    base = rounded_box(170, 34, 11, T_LIGHT, T_BROWN, 2)
    for cx in (57, 113):
        base = captioned(base, 170, 34, ":", 20, (161, 90, 37), centre=(cx, 16))
    write_png(lp("time_bg.png"), 170, 34, base)
    t_box(lp("my_put_bg.png"), 190, 44, (255, 230, 190, 255), radius=20)
    write_png(lp("btn_put.png"), 170, 50, outlined(rounded_box(170, 50, 16, T_DEEP_ORANGE, T_DARK, 2), 170, 50, "抢",
                                                 24, centre=(128, 25)))
    t_box(lp("status_opening.png"), 180, 56, T_BLUE, T_DARK, text="开奖中", size=26)
    t_box(lp("status_unstart.png"), 180, 56, T_GREEN, T_DARK, text="即将开启", size=26)
    t_corner(lp("img_unstart.png"), "未开始", T_GREEN)
    t_corner(lp("img_end.png"), "已开奖", T_RED)
    t_shade(lp("shader_end.png"), cw, ch)
    make_fnt.make_font(lp("font2.fnt"), T_DIGITS, 24, (255, 255, 255))
    t_lottery_if_missing(t_path("exchange", "img_lottery.png"), T_RED, "券")
    t_box(t_path("treasure", "img_loot_order.png"), 64, 28, T_RED, T_DARK, radius=8, text="包期", size=18)


def draw_winner_armature():
    folder = os.path.join(OUT, "ani", "ani_loot")
    size = 84
    ring = disc(size, (255, 215, 80, 200), (255, 160, 40, 255))

    def pixel(x, y):
        d = ((x - size / 2.0) ** 2 + (y - size / 2.0) ** 2) ** 0.5
        if d < size / 2.0 - 8:
            return (0, 0, 0, 0)
        return ring(x, y)
    write_png(os.path.join(folder, "winner_ring.png"), size, size, pixel)
    doc = armature_document([{
        "name": "xinbandt_huojiangwanjia",
        "bones": [{"name": "ring", "displays": [{"image": "winner_ring.png"}]}],
        "animations": [{"name": "glow", "frames": 60, "loop": True, "bones": {
            "ring": [{"frame": 0, "rotation": 0, "opacity": 160, "display": 0},
                     {"frame": 30, "rotation": 180, "opacity": 255},
                     {"frame": 60, "rotation": 360, "opacity": 160}]}}],
    }])
    write_file(os.path.join(folder, "xinbandt_huojiangwanjia.json"),
               (json.dumps(doc, indent=2, ensure_ascii=False) + "\n").encode("utf-8"))


def draw_treasure_popup():
    tp = lambda n: t_path("treasure", n)  # noqa: E731
    t_panel(tp("back.png"), 814, 532)
    t_box(tp("title.png"), 240, 52, T_ORANGE, T_DARK, radius=20, text="幸运夺宝", size=30)
    for name, text in (("prop", "夺宝"), ("record", "往期")):
        t_box(tp("btn_treasure_%s_1.png" % name), 110, 44, (0, 0, 0, 0), (0, 0, 0, 0), text=text, size=26,
              colour=(200, 150, 110), edge=False)
        t_box(tp("btn_treasure_%s_2.png" % name), 110, 44, (0, 0, 0, 0), (0, 0, 0, 0), text=text, size=26)
    t_box(tp("icon_bg.png"), 170, 170, T_LIGHT, radius=16)
    t_box(tp("img_back.png"), 400, 84, (255, 236, 205, 255), radius=14)
    base = rounded_box(190, 34, 11, T_LIGHT, T_BROWN, 2)
    for cx in (66, 123):
        base = captioned(base, 190, 34, ":", 20, (161, 90, 37), centre=(cx, 16))
    write_png(tp("time_bg.png"), 190, 34, base)
    t_box(tp("my_put_bg.png"), 180, 44, (255, 230, 190, 255), radius=20)
    t_box(tp("img_puts_bg.png"), 190, 44, T_LIGHT, radius=20)
    t_box(tp("btn_help.png"), 34, 34, T_BLUE, T_DARK, radius=16, text="?", size=24)
    t_box(tp("puts_back.png"), 600, 170, (255, 244, 224, 255), radius=16)
    t_box(tp("img_unopening.png"), 260, 90, T_GREY, T_DARK, radius=16, text="本期无人中奖", size=26)
    t_box(tp("btn_sub.png"), 40, 40, T_ORANGE, T_DARK, radius=19, text="-", size=28)
    t_box(tp("btn_add.png"), 40, 40, T_ORANGE, T_DARK, radius=19, text="+", size=28)
    t_box(tp("btn_add_more.png"), 56, 40, T_ORANGE, T_DARK, radius=14, text="+5", size=22)
    t_box(tp("btn_add_max.png"), 64, 40, T_RED, T_DARK, radius=14, text="最大", size=20)
    # The stake and standing-order buttons carry white cost counts: their
    # plates are deep enough for white to read (above 3.2:1).
    for name, fill, text in (("btn_put.png", (160, 70, 15, 255), "夺宝"), ("btn_order_put.png", (35, 125, 50, 255), "包期"),
                             ("btn_order_close.png", T_RED, "取消")):
        w, h = 210, 60
        write_png(tp(name), w, h, outlined(rounded_box(w, h, 20, fill, T_DARK, 3), w, h, text, 26, centre=(150, 30)))
    t_box(tp("share_btn_put.png"), 210, 60, (120, 120, 120, 170), (90, 90, 90, 200), radius=20)
    t_ticket(tp("img_lottery.png"), T_RED, "券")
    t_ticket(tp("special_lottery.png"), (160, 60, 200, 255), "特")
    make_fnt.make_font(tp("font2.fnt"), T_DIGITS, 26, (255, 255, 255))
    make_fnt.make_font(tp("font1.fnt"), T_DIGITS, 26, (255, 240, 120))


def draw_order_help():
    tp = lambda n: t_path("treasure", n)  # noqa: E731
    t_panel(tp("help_bg.png"), 660, 462, band=60)
    t_box(tp("title_help.png"), 200, 44, T_ORANGE, T_DARK, radius=18, text="包期说明", size=28)
    w, h = 580, 330
    lines = ["包期：按所选次数连续投注至本周五，", "每期开始时自动投注，", "奖券不足时本期不投注。",
             "包期进行中可随时取消，", "已投注的奖券不退还。"]
    base = rounded_box(w, h, 12, (255, 250, 236, 255), (210, 170, 110, 255), 2)
    write_png(tp("img_help.png"), w, h, captioned(base, w, h, "\n".join(lines), 26, (120, 60, 25)))


def draw_treasure():
    draw_loot_cells()
    draw_winner_armature()
    draw_treasure_popup()
    draw_order_help()


if __name__ == "__main__":
    draw_treasure()


# ---- The prize redemption popup, the delivery address and phone popups, the
# region drop-down lists, the region file and the prize pictures ----------------

PRIZE_PANEL = (250, 236, 210, 255)
PRIZE_TITLE = (190, 70, 40, 255)
PRIZE_FRAME = (240, 220, 185, 255)
PRIZE_OK = (90, 180, 90, 255)
PRIZE_ALTER = (235, 150, 60, 255)
PRIZE_EDIT = (255, 250, 240, 255)
PRIZE_LIST = (255, 246, 226, 255)
PRIZE_CHOSEN = (250, 210, 150, 255)
PRIZE_CLEAR = (0, 0, 0, 0)
PRIZE_BROWN = (123, 56, 38)
PRIZE_HINT = (167, 91, 67)

# name under common/ -> (width, height, colour, texts)
PRIZE_PICTURES = {
    "propexchange/back.png": (640, 530, PRIZE_PANEL, []),
    "propexchange/back2.png": (662, 464, PRIZE_PANEL, []),
    "propexchange/title.png": (220, 50, PRIZE_TITLE, [("兑换奖品", 30, (255, 255, 255))]),
    "propexchange/item_bg.png": (170, 170, PRIZE_FRAME, []),
    "propexchange/img_address.png": (40, 48, (220, 90, 60, 255), [("址", 22, (255, 255, 255))]),
    "propexchange/address_hint.png": (420, 40, PRIZE_CLEAR, [("还没有收货信息，请点击修改填写", 22, PRIZE_HINT)]),
    "propexchange/img_phone.png": (40, 40, (80, 150, 210, 255), [("机", 22, (255, 255, 255))]),
    "propexchange/btn_ok.png": (200, 70, PRIZE_OK, [("确认兑换", 30, (255, 255, 255))]),
    "propexchange/btn_alter.png": (200, 70, PRIZE_ALTER, [("修改地址", 30, (255, 255, 255))]),
    "propexchange/btn_alter_phone.png": (200, 70, PRIZE_ALTER, [("修改号码", 30, (255, 255, 255))]),
    "changeaddress/title.png": (220, 50, PRIZE_TITLE, [("收货信息", 30, (255, 255, 255))]),
    "changeaddress/label_name.png": (130, 40, PRIZE_CLEAR, [("收货人：", 26, PRIZE_BROWN)]),
    "changeaddress/label_phone.png": (130, 40, PRIZE_CLEAR, [("手机号：", 26, PRIZE_BROWN)]),
    "changeaddress/label_phone_again.png": (130, 40, PRIZE_CLEAR, [("再次输入：", 26, PRIZE_BROWN)]),
    "changeaddress/label_area.png": (130, 40, PRIZE_CLEAR, [("所在地区：", 26, PRIZE_BROWN)]),
    "changeaddress/label_address.png": (130, 40, PRIZE_CLEAR, [("详细地址：", 26, PRIZE_BROWN)]),
    "changeaddress/edit_back.png": (420, 56, PRIZE_EDIT, []),
    "changeaddress/hint.png": (560, 40, PRIZE_CLEAR, [("请填写真实的收货信息，以便奖品顺利送达", 22, PRIZE_HINT)]),
    "changeaddress/hint2.png": (560, 40, PRIZE_CLEAR, [("话费将充值到您填写的手机号码", 22, PRIZE_HINT)]),
    "changeaddress/btn_ok.png": (200, 70, PRIZE_OK, [("保存", 30, (255, 255, 255))]),
    "dropdownlist/button_bg.png": (140, 50, PRIZE_EDIT, []),
    "dropdownlist/button_bg_hint.png": (24, 24, PRIZE_ALTER, [("▼", 14, (255, 255, 255))]),
    "dropdownlist/drag_back.png": (200, 250, PRIZE_LIST, []),
    "dropdownlist/item_bg.png": (182, 40, PRIZE_CHOSEN, []),
    "dropdownlist/item_bg2.png": (182, 40, PRIZE_CLEAR, []),
}

# The region file: a few provinces with a single-city province, "其他市" and
# "其他" entries, a city with one district and a sign that is no letter.
PRIZE_REGIONS = [
    {"name": "北京", "sign": "B", "city": [
        {"name": "北京市", "area": ["东城区", "西城区", "朝阳区", "海淀区", "其他"]}]},
    {"name": "广东", "sign": "G", "city": [
        {"name": "广州市", "area": ["天河区", "越秀区", "海珠区", "其他"]},
        {"name": "深圳市", "area": ["南山区", "福田区", "罗湖区", "其他"]},
        {"name": "东莞市", "area": ["东莞"]},
        {"name": "其他市", "area": []}]},
    {"name": "安徽", "sign": "A", "city": [
        {"name": "合肥市", "area": ["蜀山区", "包河区", "其他"]},
        {"name": "芜湖市", "area": ["镜湖区", "其他"]},
        {"name": "其他市", "area": []}]},
    {"name": "浙江", "sign": "Z", "city": [
        {"name": "杭州市", "area": ["西湖区", "上城区", "滨江区", "其他"]},
        {"name": "宁波市", "area": ["海曙区", "江北区", "其他"]},
        {"name": "其他", "area": []}]},
    {"name": "上海", "sign": "S", "city": [
        {"name": "上海市", "area": ["黄浦区", "徐汇区", "浦东新区", "其他"]}]},
    {"name": "海外", "sign": "#", "city": [{"name": "其他", "area": []}]},
]

# The prize pictures of the sample catalogue (prop_{ID}.png of package 5000)
# are drawn by make_props.py from the sample prop table.


def draw_prize_exchange():
    import json
    from make_account_pictures import box, draw_words, words
    from picture_kit import write_file, write_png_rows
    common = os.path.join(OUT, "common")
    for name, (w, h, colour, texts) in sorted(PRIZE_PICTURES.items()):
        rows = draw_words(name, box(w, h, colour), w, h, [words(t, px, c) for t, px, c in texts])
        write_png_rows(os.path.join(common, name), w, h, rows)
    text = json.dumps(PRIZE_REGIONS, ensure_ascii=False, indent=1) + "\n"
    write_file(os.path.join(common, "changeaddress", "address2.json"), text.encode("utf-8"))


if __name__ == "__main__":
    sys.path.insert(0, HERE)
    draw_prize_exchange()




# ---- the exchange centre, its catalogue, order history and activity pages, the loot
# records and the draw records (common/exchange/..., common/lootrecord/, common/treasure/) ----

def c_tab(name, text, selected):
    clear = lambda x, y: (0, 0, 0, 0)  # noqa: E731
    if selected:
        write_png(name, 120, 44, outlined(clear, 120, 44, text, 24))
    else:
        write_png(name, 120, 44, captioned(clear, 120, 44, text, 24, (120, 60, 25)))


def draw_centre_frame():
    ep = lambda *n: t_path("exchange", *n)  # noqa: E731
    t_panel(ep("back.png"), 902, 578, band=60)
    t_box(ep("title.png"), 240, 52, T_ORANGE, T_DARK, radius=20, text="兑换中心", size=30)
    for key, text in (("active", "抢宝活动"), ("lucklottery", "幸运夺宝"), ("prop", "兑换奖品"), ("record", "兑换记录")):
        c_tab(ep("btn_%s_1.png" % key), text, False)
        c_tab(ep("btn_%s_2.png" % key), text, True)
    # A light plate: the ticket counts on it are drawn in the kit's dark brown.
    t_box(ep("info_back.png"), 220, 44, (250, 236, 205, 255), T_DARK, radius=20)
    # The special ticket stands 28 left of its count in the invite row (at
    # 162, "x10" centred at 190) and 29 left in the task rows: 26 wide, it
    # ends where the count begins.
    t_ticket(ep("special_lottery.png"), T_BLUE, "特", w=26)
    write_png(ep("btn_add.png"), 36, 36, outlined(disc(36, T_GREEN, T_DARK), 36, 36, "+", 26))
    t_box(ep("btn_address.png"), 120, 46, T_BLUE, T_DARK, text="收货地址", size=20)
    # On the treasure tabs the rule button stands 90 left of the loot-record
    # button: together their half widths stay below 90, so neither covers the other.
    t_box(ep("btn_record.png"), 110, 46, T_ORANGE, T_DARK, text="夺宝记录", size=20)
    t_box(ep("btn_customer.png"), 120, 46, T_GREEN, T_DARK, text="联系客服", size=20)
    t_box(ep("loot", "btn_rule.png"), 60, 46, T_BROWN, T_DARK, text="规则", size=20)
    base = rounded_box(420, 300, 14, (255, 250, 236, 255), T_BROWN, 3)
    rules = ["1. 每期奖品集满人次后开奖", "2. 每次参与消耗夺宝券", "3. 中奖后请填写收货地址", "4. 奖品以实物为准"]
    write_png(ep("loot", "img_rule.png"), 420, 300, captioned(base, 420, 300, "\n".join(rules), 22, (120, 60, 25)))


def draw_catalogue():
    pp = lambda n: t_path("exchange", "propexchange", n)  # noqa: E731
    t_box(pp("img_type_bg.png"), 718, 56, (120, 70, 35, 255), T_DARK, radius=12)
    t_box(pp("img_line.png"), 718, 34, (150, 88, 40, 255), T_DARK, radius=8)
    t_panel(pp("item_back.png"), 226, 250)
    t_ticket(pp("img_lottery.png"), T_RED, "券")
    t_box(pp("btn_exchange.png"), 200, 40, T_DEEP_GREY, T_DARK, radius=14)
    t_box(pp("btn_award.png"), 200, 40, T_DEEP_ORANGE, T_DARK, radius=14)
    make_fnt.make_font(pp("font1.fnt"), T_DIGITS, 24, (255, 255, 255))
    make_fnt.make_font(pp("font2.fnt"), T_DIGITS, 24, (230, 230, 230))
    for kind, text in ((1, "游戏道具"), (2, "手机话费"), (3, "数码家电"), (4, "生活用品"), (5, "其他")):
        write_png(pp("img_%d_1.png" % kind), 110, 32,
                  captioned(lambda x, y: (0, 0, 0, 0), 110, 32, text, 22, (240, 210, 160)))
        write_png(pp("img_%d_2.png" % kind), 110, 32, outlined(lambda x, y: (0, 0, 0, 0), 110, 32, text, 22))
    for count in range(1, 5):
        w = 718 // count - 6 if count > 1 else 170
        t_box(pp("btn_style_%d.png" % count), w, 46, (140, 85, 40, 255), T_DARK, radius=12)
        for index in range(1, count + 1):
            t_box(pp("btn_style_%d_%d.png" % (count, index)), w, 46, T_ORANGE, T_DARK, radius=12)


def draw_order_history():
    rp = lambda n: t_path("exchange", "exchangerecord", n)  # noqa: E731
    base = rounded_box(710, 440, 14, T_LIGHT, T_BROWN, 3)
    heads = captioned(base, 710, 440, "时间", 22, (150, 88, 40), centre=(120, 30))
    heads = captioned(heads, 710, 440, "奖品", 22, (150, 88, 40), centre=(350, 30))
    heads = captioned(heads, 710, 440, "订单号", 22, (150, 88, 40), centre=(511, 30))
    heads = captioned(heads, 710, 440, "状态", 22, (150, 88, 40), centre=(640, 30))
    write_png(rp("back.png"), 710, 440, heads)
    t_box(rp("hint.png"), 300, 60, (0, 0, 0, 0), (0, 0, 0, 0), radius=10, text="暂无兑换记录", size=26,
          colour=(150, 88, 40), edge=False)
    # The status column (centred 285 right of the row's centre) stands on a
    # dark cell: its green, blue and red texts all read on it, where the
    # light row under the brown texts would leave the green one faint.
    for index, fill in enumerate(((255, 244, 222, 255), (248, 232, 204, 255))):
        row = rounded_box(696, 50, 4, fill, fill, 2)
        cell = rounded_box(124, 38, 12, T_STATUS_CELL, T_STATUS_CELL, 2)

        def pixel(x, y, row=row, cell=cell):
            u, v = x - (348 + 285 - 62), y - 6
            if 0 <= u < 124 and 0 <= v < 38 and cell(u, v)[3]:
                return cell(u, v)
            return row(x, y)
        write_png(rp("record_back_%d.png" % index), 696, 50, pixel)


def draw_activity():
    ap = lambda n: t_path("exchange", "activity", n)  # noqa: E731
    t_panel(ap("bgback.png"), 712, 300)
    t_box(ap("tip.png"), 600, 30, (0, 0, 0, 0), (0, 0, 0, 0), radius=6, text="完成以下任务可获得特殊夺宝券", size=20,
          colour=(150, 88, 40), edge=False)
    # Two task rows side by side (centres 353 apart), 220 wide: the task text
    # starts 10 in from the left end (at -100), the reward count ends 8 in
    # from the right end (at 94), and the claim button 172 right of the
    # centre stands clear beyond the row, as the invite row's buttons stand
    # beyond its 420-wide stretch of the same picture.
    t_box(ap("task_bg.png"), 220, 40, (255, 240, 214, 255), T_BROWN, radius=10)
    t_box(ap("btn_task_unaward.png"), 64, 32, T_GREY, T_DARK, radius=10, text="领取", size=18)
    t_box(ap("btn_task_award.png"), 64, 32, T_ORANGE, T_DARK, radius=10, text="领取", size=18)
    t_box(ap("btn_task_alaward.png"), 64, 32, T_GREY, T_DARK, radius=10, text="已领", size=18)
    t_box(ap("btn_task_invite.png"), 80, 34, T_GREEN, T_DARK, radius=10, text="邀请", size=18)
    t_box(ap("btn_reflash.png"), 60, 34, T_BLUE, T_DARK, radius=10, text="刷新", size=18)
    # The row of special-ticket periods: cells on a 230 x 280 step.
    cw, ch = 222, 272
    t_panel(ap("itemback.png"), cw, ch, band=40)
    # The countdown's separators between the three numbers (at -49, 0, 49).
    base = rounded_box(150, 30, 10, T_LIGHT, T_BROWN, 2)
    for cx in (50, 100):
        base = captioned(base, 150, 30, ":", 18, (161, 90, 37), centre=(cx, 14))
    write_png(ap("time_bg.png"), 150, 30, base)
    t_box(ap("img_puts_bg.png"), 150, 30, (160, 90, 40, 230), T_DARK, radius=12)
    t_box(ap("my_put_bg.png"), 180, 40, (255, 230, 190, 255), radius=18)
    write_png(ap("btn_put.png"), 160, 46, outlined(rounded_box(160, 46, 16, T_DEEP_ORANGE, T_DARK, 2), 160, 46, "抢",
                                                 22, centre=(122, 23)))
    t_box(ap("status_opening.png"), 200, 56, T_BLUE, T_DARK, text="开奖中", size=28)
    t_box(ap("status_unstart.png"), 160, 50, T_GREEN, T_DARK, text="即将开启", size=24)
    t_shade(ap("shader_end.png"), cw, ch)
    make_fnt.make_font(ap("fnt_put.fnt"), T_DIGITS, 22, (255, 255, 255))


def draw_records():
    lp = lambda n: t_path("lootrecord", n)  # noqa: E731
    t_panel(lp("back.png"), 750, 530, band=60)
    t_box(lp("title.png"), 240, 52, T_ORANGE, T_DARK, radius=20, text="夺宝记录", size=30)
    # The stake count on it is orange: the plate stays nearly white. 150
    # wide: the count, centred 43 right of the plate's centre, ends well
    # inside the plate's rounded right end ("10次" reaches 64 right of it).
    t_box(lp("img_put.png"), 150, 32, (255, 250, 240, 255), radius=14)
    t_box(lp("img_unopen.png"), 110, 44, T_GREY, T_DARK, radius=14, text="未开奖", size=20)
    t_box(lp("img_award.png"), 110, 44, T_RED, T_DARK, radius=14, text="已中奖", size=20)
    t_box(lp("img_unaward.png"), 110, 44, T_BROWN, T_DARK, radius=14, text="未中奖", size=20)
    t_box(lp("img_line.png"), 680, 4, (210, 170, 110, 255), (210, 170, 110, 255), radius=1)
    tp = lambda n: t_path("treasure", n)  # noqa: E731
    t_box(tp("img_unopen_1.png"), 120, 44, T_GREY, T_DARK, radius=14, text="未知", size=20)
    t_box(tp("img_unopen_2.png"), 120, 30, (0, 0, 0, 0), (0, 0, 0, 0), radius=6, text="暂无获奖者", size=18,
          colour=(157, 76, 54), edge=False)
    t_box(tp("img_reocrd_puts.png"), 110, 30, (255, 230, 190, 255), radius=12)
    t_box(tp("img_line.png"), 590, 4, (210, 170, 110, 255), (210, 170, 110, 255), radius=1)


def draw_centre():
    draw_centre_frame()
    draw_catalogue()
    draw_order_history()
    draw_activity()
    draw_records()


if __name__ == "__main__":
    draw_centre()
