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

# The prize pictures of the sample catalogue: prop id -> (colour, word).
PRIZE_LOGOS = {1201: ((220, 90, 60, 255), "话费"), 1202: ((80, 150, 210, 255), "水杯"),
               1203: ((150, 100, 200, 255), "耳机"), 1204: ((90, 170, 120, 255), "背包")}
PRIZE_LOGO_SIZE = 100


def draw_prize_exchange():
    import json
    from make_account_pictures import box, draw_words, words
    from picture_kit import disc, write_file, write_png_rows
    common = os.path.join(OUT, "common")
    for name, (w, h, colour, texts) in sorted(PRIZE_PICTURES.items()):
        rows = draw_words(name, box(w, h, colour), w, h, [words(t, px, c) for t, px, c in texts])
        write_png_rows(os.path.join(common, name), w, h, rows)
    text = json.dumps(PRIZE_REGIONS, ensure_ascii=False, indent=1) + "\n"
    write_file(os.path.join(common, "changeaddress", "address2.json"), text.encode("utf-8"))
    props = os.path.join(HERE, "5000")
    size = PRIZE_LOGO_SIZE
    for pid, (colour, word) in sorted(PRIZE_LOGOS.items()):
        back = disc(size, colour, (90, 50, 20, 255))
        rows = [bytes(v for x in range(size) for v in (int(c) for c in back(x, y))) for y in range(size)]
        name = "prop_%d.png" % pid
        rows = draw_words(name, rows, size, size, [words(word, 30, (255, 255, 255))])
        write_png_rows(os.path.join(props, name), size, size, rows)


if __name__ == "__main__":
    sys.path.insert(0, HERE)
    draw_prize_exchange()
