"""The pictures of the user centre's rights, props and dress pages and their
popups, drawn by make_user.py with its other pictures: names below common/
with (width, height, colour), their words and the bitmap fonts."""
from make_account_pictures import BUTTON_GREEN, CLEAR, FIELD, PANEL, TITLE, BROWN, INK, caption

UC = "usercenter/"
UP = UC + "userprop/"
UR = UC + "userright/"
RR = UC + "rightrenew/"
PU = "propuse/"
UD = UC + "userdress/"
CELL = (250, 232, 200, 255)
# The selected cell: light enough for its orange name or time text.
CELL_ON = (255, 245, 205, 255)
GRID = (235, 215, 180, 255)
# Deep enough for the white count digits drawn over it.
BADGE = (160, 50, 30, 255)
ORANGE = (235, 150, 60, 255)
MASCOT = (250, 200, 90, 255)
# The look marker of a frame not owned: a veil over the greyed picture.
LOOK = (120, 110, 100, 90)

PICTURES = {
    UC + "img_mascot.png": (110, 110, MASCOT),
    UP + "back.png": (484, 478, GRID),
    UP + "item_back_1.png": (160, 160, CELL),
    UP + "item_back_2.png": (160, 160, CELL_ON),
    UP + "img_count.png": (60, 30, BADGE),
    UP + "btn_use.png": (180, 64, BUTTON_GREEN),
    UP + "btn_exchange.png": (180, 64, ORANGE),
    UP + "btn_hint1.png": (420, 130, FIELD),
    UP + "btn_hint2.png": (420, 130, FIELD),
    UR + "back.png": (484, 478, GRID),
    UR + "item_back_1.png": (160, 160, CELL),
    UR + "img_icon_back.png": (130, 130, PANEL),
    UR + "img_desc.png": (210, 120, FIELD),
    UR + "btn_renew.png": (180, 64, BUTTON_GREEN),
    UR + "hint1.png": (420, 130, FIELD),
    RR + "title.png": (220, 50, TITLE),
    RR + "item_back.png": (594, 124, CELL),
    RR + "img_count.png": (60, 30, BADGE),
    RR + "btn_use.png": (150, 60, BUTTON_GREEN),
    RR + "btn_buy.png": (150, 60, ORANGE),
    PU + "back.png": (624, 426, PANEL),
    PU + "title.png": (220, 50, TITLE),
    PU + "item.png": (150, 150, CELL),
    PU + "info_back.png": (360, 100, FIELD),
    PU + "btn_use.png": (200, 70, BUTTON_GREEN),
    UD + "back.png": (484, 478, GRID),
    UD + "item_back.png": (480, 56, PANEL),
    UD + "btn_head_1.png": (200, 48, ORANGE),
    UD + "btn_head_2.png": (200, 48, CELL_ON),
    UD + "btn_frame_1.png": (200, 48, ORANGE),
    UD + "btn_frame_2.png": (200, 48, CELL_ON),
    UD + "item_back_1.png": (160, 160, CELL),
    UD + "img_look.png": (150, 150, LOOK),
    UD + "img_flag.png": (76, 34, BADGE),
    UD + "img_desc.png": (210, 120, FIELD),
    UD + "btn_use.png": (180, 64, BUTTON_GREEN),
    UD + "btn_load.png": (180, 64, ORANGE),
}

TEXTS = {
    UC + "img_mascot.png": caption("^_^", 36, BROWN),
    UP + "btn_use.png": caption("使用", 32),
    UP + "btn_exchange.png": caption("兑换", 32),
    UP + "btn_hint1.png": caption("您还没有道具", 28, INK),
    UP + "btn_hint2.png": caption("您还没有道具，去商城看看", 28, INK),
    UR + "btn_renew.png": caption("续费", 32),
    UR + "hint1.png": caption("您还没有特权", 28, INK),
    RR + "title.png": caption("特权续费", 30),
    RR + "btn_use.png": caption("使用", 30),
    RR + "btn_buy.png": caption("购买", 30),
    PU + "title.png": caption("使用道具", 30),
    PU + "btn_use.png": caption("使用", 32),
    UD + "btn_head_1.png": caption("头像", 28),
    UD + "btn_head_2.png": caption("头像", 28, BROWN),
    UD + "btn_frame_1.png": caption("头像框", 28),
    UD + "btn_frame_2.png": caption("头像框", 28, BROWN),
    UD + "img_look.png": caption("未拥有", 30),
    UD + "img_flag.png": caption("使用中", 20),
    UD + "btn_use.png": caption("使用", 32),
    UD + "btn_load.png": caption("上传", 32),
}

FONTS = {
    UP + "fnt_count.fnt": ("x0123456789", 20, (255, 255, 255)),
    RR + "fnt_count.fnt": ("x0123456789", 20, (255, 255, 255)),
}

# CLEAR is kept for pictures that carry only words.
_ = CLEAR
