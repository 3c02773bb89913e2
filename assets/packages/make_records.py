"""Draws the game records, the record details with the collusion report,
the friend-room score sheet and the per-game rule pictures into
assets/packages/7000/common/ (gamerecord/, recorddetails/, gamegrade/ and
friendsite/rule/). Called from make_contest.py."""
import os

from picture_kit import captioned, disc, outlined, rounded_box, write_png

HERE = os.path.dirname(os.path.abspath(__file__))
COMMON = os.path.join(HERE, "7000", "common")

CREAM = (252, 240, 214, 255)
PAPER = (255, 246, 226, 255)
BROWN = (150, 88, 40, 255)
DARK = (110, 60, 25, 255)
GOLD = (250, 190, 50, 255)
RED = (210, 70, 45, 255)
GREEN = (70, 170, 80, 255)
BLUE = (70, 140, 220, 255)
ORANGE = (230, 140, 40, 255)
TEXT = (150, 75, 52)

# Rule pictures of the sample games: game id -> the numbers drawn. 101 has a
# gap after its second picture, so its fourth never shows.
RULES = {
    101: (1, 2, 4),
    102: (1, 2, 3),
    103: (1,),
    104: (1, 2),
    106: (1, 2, 3),
}
GAME_NAMES = {101: "斗地主", 102: "四川麻将", 103: "血战到底", 104: "中国象棋", 106: "比大小"}


def out(folder, name):
    return os.path.join(COMMON, folder, name)


def panel(path, w, h, fill=CREAM, edge=BROWN):
    write_png(path, w, h, rounded_box(w, h, 24, fill, edge, 5))


def title(path, text, w=260, h=56):
    write_png(path, w, h, outlined(rounded_box(w, h, h // 2, ORANGE, DARK, 3), w, h, text, 30))


def button(path, w, h, fill, text, size=28):
    write_png(path, w, h, outlined(rounded_box(w, h, h // 3, fill, DARK, 3), w, h, text, size))


def badge(path, size, fill, text, text_size):
    write_png(path, size, size, outlined(disc(size, fill, DARK), size, size, text, text_size))


def label(path, w, h, text, size=24, colour=TEXT):
    write_png(path, w, h, captioned(lambda x, y: (0, 0, 0, 0), w, h, text, size, colour))


def game_records():
    g = lambda name: out("gamerecord", name)  # noqa: E731
    panel(g("back.png"), 572, 640)
    title(g("title.png"), "游戏记录")
    label(g("img_hint.png"), 500, 40, "仅显示最近10局游戏记录", 22)
    write_png(g("img_mascot.png"), 260, 220,
              captioned(rounded_box(260, 220, 40, (255, 226, 170, 255), BROWN, 3), 260, 220, "暂无游戏记录", 28, TEXT))
    badge(g("btn_close.png"), 56, RED, "X", 28)
    write_png(g("img_win_back.png"), 200, 30, rounded_box(200, 30, 14, (250, 230, 200, 255), (230, 200, 160, 255), 1))
    write_png(g("img_gold_back.png"), 170, 36, rounded_box(170, 36, 17, (190, 120, 70, 255), DARK, 2))
    badge(g("img_gold.png"), 32, GOLD, "金", 16)
    badge(g("img_score.png"), 32, BLUE, "分", 16)
    write_png(g("img_line.png"), 540, 2, lambda x, y: (220, 180, 130, 255))


def record_details():
    d = lambda name: out("recorddetails", name)  # noqa: E731
    panel(d("back.png"), 664, 532)
    title(d("title.png"), "对局详情")
    button(d("btn_report.png"), 200, 64, RED, "举报伙牌")
    button(d("btn_ok.png"), 200, 64, GREEN, "确定举报")
    write_png(d("check_bg.png"), 36, 36, rounded_box(36, 36, 6, (255, 255, 255, 255), BROWN, 3))
    write_png(d("img_ok.png"), 30, 30, outlined(lambda x, y: (0, 0, 0, 0), 30, 30, "✓", 26, (60, 170, 70)))
    write_png(d("img_cancel.png"), 30, 30, outlined(lambda x, y: (0, 0, 0, 0), 30, 30, "×", 28, (210, 70, 45)))
    write_png(d("img_item_other.png"), 540, 70, rounded_box(540, 70, 14, PAPER, (220, 180, 120, 255), 2))
    write_png(d("img_item_self.png"), 540, 70, rounded_box(540, 70, 14, (255, 232, 180, 255), ORANGE, 3))
    badge(d("img_gold.png"), 32, GOLD, "金", 16)
    badge(d("img_score.png"), 32, BLUE, "分", 16)


def score_sheet():
    s = lambda name: out("gamegrade", name)  # noqa: E731
    panel(s("grade_bg.png"), 794, 474)
    title(s("grade_title.png"), "好友房战绩", 300, 60)
    label(s("label_rank.png"), 90, 36, "名次", 26)
    label(s("label_name.png"), 90, 36, "昵称", 26)
    label(s("label_grade.png"), 90, 36, "积分", 26)
    button(s("share_grade.png"), 200, 56, GREEN, "分享战绩", 26)
    write_png(s("grade_item_bg.png"), 740, 60, rounded_box(740, 56, 12, PAPER, (220, 180, 120, 255), 2))


def rule_pictures():
    r = lambda name: out(os.path.join("friendsite", "rule"), name)  # noqa: E731
    panel(r("back.png"), 896, 580)
    title(r("title.png"), "玩法规则")
    for game, numbers in RULES.items():
        for n in numbers:
            h = 300 if n % 2 else 420
            text = "%s\n规则 %d\n\n%s" % (GAME_NAMES[game], n, "按游戏规则出牌，先出完者获胜。")
            base = rounded_box(680, h, 12, (255, 250, 236, 255), (210, 170, 110, 255), 2)
            write_png(r(os.path.join(str(game), "rule_%d.png" % n)), 680, h, captioned(base, 680, h, text, 26, TEXT))


def main():
    game_records()
    record_details()
    score_sheet()
    rule_pictures()


if __name__ == "__main__":
    main()
