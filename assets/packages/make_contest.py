#!/usr/bin/env python3
"""Draws the pictures of contests and records's popups into the sample packages
(assets/packages/7000/ for the common ones, devserver/data/packages/5000/ or
the game packages for the rest). Run by assets/make_all.py after make_7000.py;
deletes nothing.

common/contest/ holds the contest view's rows, the detail popup, the start
notice, the prize table and the rule pictures, with their bitmap fonts;
7107/icon.png is the app's icon that the contest invitation shares.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
import make_fnt  # noqa: E402
import make_match  # noqa: E402
import make_records  # noqa: E402
import picture_kit  # noqa: E402,F401
from picture_kit import captioned, disc, outlined, rounded_box, write_png  # noqa: E402

OUT = os.path.join(HERE, "7000")
APP_OUT = os.path.join(HERE, "7107")
C = os.path.join(OUT, "common", "contest")

CREAM = (252, 240, 214, 255)
BROWN = (150, 88, 40, 255)
DARK = (110, 60, 25, 255)
GOLD = (250, 190, 50, 255)
RED = (210, 70, 45, 255)
GREEN = (70, 170, 80, 255)
BLUE = (70, 140, 220, 255)
GREY = (150, 150, 150, 255)
TIME_PLATE = (255, 228, 180, 255)

# Texts the bitmap fonts carry.
DIGITS = "0123456789"
SIGN_TEXT = DIGITS + "今天明天即将开赛满人已月日"
TITLE_TEXT = "比大小满人赛周赛百元话费日停办的比赛" + DIGITS
RANK_TEXT = DIGITS + "第名-"


def path(name):
    return os.path.join(C, name)


def panel(name, w, h, title=None):
    base = rounded_box(w, h, 24, CREAM, BROWN, 5)
    if title is not None:
        band = rounded_box(w, h, 24, CREAM, BROWN, 5)

        def pixel(x, y):
            if 8 <= y < 60 and 8 <= x < w - 8:
                return (200, 120, 50, 255)
            return band(x, y)

        base = outlined(pixel, w, h, title, 30, centre=(w // 2, 34))
    write_png(path(name), w, h, base)


def button(name, w, h, fill, text, size=28, centre=None):
    write_png(path(name), w, h, outlined(rounded_box(w, h, h // 3, fill, DARK, 3), w, h, text, size, centre=centre))


def badge(name, size, fill, text, text_size):
    write_png(path(name), size, size, outlined(disc(size, fill, DARK), size, size, text, text_size))


def label_box(name, w, h, fill, text=None, size=22, colour=(255, 255, 255)):
    base = rounded_box(w, h, h // 2 - 1, fill, DARK, 2)
    if text is not None:
        base = captioned(base, w, h, text, size, colour)
    write_png(path(name), w, h, base)


def rule_picture(name, w, h, lines):
    base = rounded_box(w, h, 12, (255, 250, 236, 255), (210, 170, 110, 255), 2)
    text = "\n".join(lines)
    write_png(path(name), w, h, captioned(base, w, h, text, 24, (120, 60, 25)))


def rank_pictures():
    """The node ranking (common/rank/): the sliding panel, its rows' medals,
    noble badges, wins backs and praise button, and the two rank fonts."""
    r = os.path.join(OUT, "common", "rank")

    def at(name):
        return os.path.join(r, name)

    # The panel comes to rest centred 286 from the screen's left edge: 572
    # wide, it meets the edge.
    write_png(at("back.png"), 572, 640, rounded_box(572, 640, 20, CREAM, BROWN, 4))
    # The help button stands in the title's middle: the caption stands left
    # of it.
    write_png(at("img_title.png"), 400, 56, captioned(rounded_box(400, 56, 16, RED, DARK, 2), 400, 56,
                                                      "昨日胜局榜", 30, (255, 240, 200), centre=(100, 28)))
    write_png(at("btn_help.png"), 40, 40, outlined(disc(40, BLUE, DARK), 40, 40, "?", 24))
    write_png(at("btn_close.png"), 56, 56, outlined(disc(56, RED, DARK), 56, 56, "X", 28))
    write_png(at("img_self_back.png"), 566, 104, rounded_box(566, 104, 16, (255, 226, 170, 255), BROWN, 3))
    # The own row's medal stands 35 above "我的排名": 46 high, it leaves the
    # label's glyphs free.
    for rank, fill in ((1, GOLD), (2, (200, 200, 210, 255)), (3, (205, 130, 70, 255))):
        write_png(at("img_rank_%d.png" % rank), 46, 46, outlined(disc(46, fill, DARK), 46, 46, str(rank), 26))
    for level in range(1, 9):
        write_png(at("img_noble_%d.png" % level), 56, 30,
                  captioned(rounded_box(56, 30, 8, (120, 80, 160, 255), DARK, 1), 56, 30, "V%d" % level, 18,
                            (255, 230, 120)))
    write_png(at("img_win_back.png"), 150, 32, rounded_box(150, 32, 10, (250, 232, 205, 255), (220, 180, 120, 255), 1))
    write_png(at("img_win_back2.png"), 150, 32, rounded_box(150, 32, 10, (250, 210, 150, 255), BROWN, 1))
    write_png(at("btn_praise.png"), 48, 48, outlined(disc(48, (240, 110, 120, 255), DARK), 48, 48, "赞", 22))
    write_png(at("img_line.png"), 560, 2, lambda x, y: (210, 170, 110, 255))
    make_fnt.make_font(at("fnt_rank1.fnt"), DIGITS, 30, (150, 75, 52))
    make_fnt.make_font(at("fnt_rank2.fnt"), DIGITS, 30, (200, 90, 30))


def main():
    # The start notice.
    panel("push_bg.png", 417, 365, "比赛提醒")
    write_png(path("btn_close.png"), 56, 56, outlined(disc(56, RED, DARK), 56, 56, "X", 28))
    button("btn_know.png", 180, 64, GOLD, "知道了")
    button("btn_start.png", 180, 64, GREEN, "立即进入")
    make_fnt.make_font(path("fnt_pushtime.fnt"), DIGITS + ":", 48, (170, 50, 10))

    # The prize table and the rule pictures.
    panel("rank_bg.png", 675, 513, "奖励详情")
    write_png(path("rank_item_bg.png"), 620, 66, rounded_box(620, 66, 14, (255, 246, 226, 255), (220, 180, 120, 255), 2))
    for rank, fill in ((1, GOLD), (2, (200, 200, 210, 255)), (3, (205, 130, 70, 255))):
        badge("rank_%d.png" % rank, 54, fill, str(rank), 28)
    make_fnt.make_font(path("fnt_rank.fnt"), RANK_TEXT, 28, (150, 75, 52))
    panel("help_help.png", 675, 518, "比赛规则")
    rule_picture("img_rule0.png", 600, 700, [
        "淘汰赛规则", "", "1. 报名成功后，开赛时进入比赛房间。", "2. 每轮比大小，输家淘汰。", "3. 最后一人为冠军。",
        "", "4. 比赛中离开视为放弃。", "5. 奖励在比赛结束后发放。", "", "6. 报名消耗在比赛开启失败时", "   通过邮件返还。",
        "", "7. 最终解释权归游戏大厅所有。"])
    rule_picture("img_rule1.png", 600, 300, [
        "积分赛规则", "", "1. 按积分排名，积分相同比用时。", "2. 前十名获得奖励。"])

    # The detail popup.
    write_png(path("mask.png"), 16, 16, lambda x, y: (0, 0, 0, 170))
    # The podium's prize labels are bright yellow: three deep steps under
    # them (rank 2 left, rank 1 in the middle and highest, rank 3 right).
    frame = rounded_box(1000, 445, 24, CREAM, BROWN, 5)
    steps = ((110, 244, 242), (244, 400, 224), (400, 534, 243))
    step_fill = (125, 55, 28, 255)

    def podium(x, y):
        for left, right, top in steps:
            if left <= x < right and top <= y < 300:
                edge = x in (left, right - 1) or y == top
                return DARK if edge else step_fill
        return frame(x, y)
    write_png(path("details_bg.png"), 1000, 445, podium)
    badge("btn_help.png", 60, BLUE, "?", 32)
    make_fnt.make_font(path("fnt_title.fnt"), TITLE_TEXT, 40, (255, 240, 200))
    for rank, size in ((1, 120), (2, 100), (3, 96)):
        badge("gold_%d.png" % rank, size, GOLD, "金", size // 3)
    button("btn_reward_details.png", 200, 56, GOLD, "奖励详情", 24)
    # The player count stands 21 right of the box's middle, between "报名"
    # and "人"; the start box's hour and minute stand either side of a colon,
    # followed by "开赛".
    base = rounded_box(130, 44, 21, (180, 100, 50, 255), DARK, 2)
    base = captioned(base, 130, 44, "报名", 18, (255, 255, 255), centre=(30, 22))
    base = captioned(base, 130, 44, "人", 18, (255, 255, 255), centre=(117, 22))
    write_png(path("img_player_count_bg.png"), 130, 44, base)
    # The start box and the rows' time box are pale plates: the day, hour and
    # minute fonts are dark, and so read both on them and on the pale rows.
    base = rounded_box(220, 44, 21, TIME_PLATE, DARK, 2)
    base = captioned(base, 220, 44, ":", 22, (110, 45, 15), centre=(115, 20))
    base = captioned(base, 220, 44, "开赛", 18, (110, 45, 15), centre=(191, 22))
    write_png(path("img_signup.png"), 220, 44, base)
    make_fnt.make_font(path("fnt_sign.fnt"), SIGN_TEXT, 24, (150, 45, 10))
    make_fnt.make_font(path("fnt_time.fnt"), DIGITS, 26, (110, 45, 15))
    button("btn_enter.png", 200, 80, GREEN, "进入比赛", 30)
    button("btn_sign.png", 200, 80, RED, "报名", 20, centre=(100, 20))
    for name, fill, text in (("cost_gold.png", GOLD, "金"), ("cost_ingot.png", (240, 120, 60, 255), "元"),
                             ("cost_ticket.png", (120, 90, 220, 255), "票")):
        badge(name, 36, fill, text, 18)
    button("img_alsign.png", 200, 80, GREY, "已报名", 30)
    button("btn_wait.png", 200, 80, GREY, "等待报名", 30)
    button("img_alstart.png", 200, 80, GREY, "已开赛", 30)
    button("btn_active.png", 200, 80, BLUE, "参加活动", 30)
    button("btn_share.png", 200, 80, GREEN, "分享报名", 30)
    label_box("img_hint_active.png", 150, 40, RED, "免费领门票", 20)
    label_box("img_hint_share.png", 150, 40, RED, "邀请免费报名", 20)
    write_png(path("img_share.png"), 500, 400, captioned(rounded_box(500, 400, 20, GOLD, DARK, 4), 500, 400,
                                                         "百元话费赛\n免费报名", 48, (150, 40, 20)))

    # The contest view's rows.
    write_png(path("item_bg.png"), 1040, 116, rounded_box(1040, 116, 18, (255, 246, 226, 255), BROWN, 3))
    write_png(path("img_player.png"), 28, 28, disc(28, (120, 160, 220, 255), DARK))
    # The rows' hour and minute stand 25 and 85 right of the box's middle, the
    # day ends 30 left of it: the box's left part holds "即将开赛" (about 100
    # wide) with room to spare.
    write_png(path("img_time_bg.png"), 280, 40,
              captioned(rounded_box(280, 40, 19, TIME_PLATE, DARK, 2), 280, 40, ":", 22, (110, 45, 15), centre=(195, 18)))
    button("status_sign.png", 170, 70, (230, 200, 150, 255), "报名中", 28)
    button("status_alsign.png", 170, 70, GREY, "已报名", 28)
    button("status_wait.png", 170, 70, GREY, "即将报名", 28)
    button("btn_alstart.png", 170, 70, GREEN, "进入", 30)
    # The cost icon and label stand 30 below the button's middle: the button
    # is tall enough to hold them under its caption.
    button("btn_sign_up.png", 170, 108, RED, "报名", 22, centre=(85, 26))
    write_png(path("img_repair.png"), 400, 200, captioned(rounded_box(400, 200, 20, CREAM, BROWN, 3), 400, 200,
                                                          "暂无比赛，敬请期待", 28, (150, 75, 52)))

    # The app's icon, shared with the invitation.
    write_png(os.path.join(APP_OUT, "icon.png"), 108, 108,
              outlined(rounded_box(108, 108, 24, RED, DARK, 3), 108, 108, "大厅", 34))

    # The daily match popup, its ranking panel and the match help.
    make_match.main()
    rank_pictures()

    # The game records, record details, score sheet and rule pictures.
    make_records.main()


if __name__ == "__main__":
    main()
