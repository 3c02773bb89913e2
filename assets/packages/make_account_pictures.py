#!/usr/bin/env python3
"""Draws the pictures and the code-button bitmap font of the account popups
(login forms, phone popups, password, agreement, permissions, update hint,
real name, settings, account deletion) into assets/packages/7000/common/.

Plain Python (zlib only; text through pango-view), each picture a rounded
box of its own colour carrying the words the player reads on it (titles,
labels, button captions, explanations), so the files are the project's own
and can be drawn again at any time:
python3 assets/packages/make_account_pictures.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "7000", "common")
sys.path.insert(0, os.path.join(HERE, ".."))
from picture_kit import glyph, write_png_rows as write_png  # noqa: E402


def box(width, height, fill, border=(90, 50, 20, 255), radius=10, edge=3):
    """A rounded box: rows built span by span (fast enough for panels).
    A fully clear fill gives a clear picture (a label's words alone)."""
    if fill[3] == 0:
        return [bytes(4) * width for _ in range(height)]
    clear = bytes(4)
    fill_px = bytes(fill)
    border_px = bytes(border)
    rows = []
    for y in range(height):
        dy = max(radius - y, y - (height - 1 - radius), 0)
        inset = 0
        if dy > 0:
            inset = radius - int((radius * radius - dy * dy) ** 0.5)
        if inset * 2 >= width:
            rows.append(clear * width)
            continue
        inner = width - 2 * inset
        if y < edge or y >= height - edge:
            mid = border_px * inner
        else:
            e = min(edge, inner // 2)
            mid = border_px * e + fill_px * (inner - 2 * e) + border_px * e
        rows.append(clear * inset + mid + clear * inset)
    return rows


PANEL = (250, 236, 210, 255)
BUTTON_GREEN = (90, 180, 90, 255)
BUTTON_ORANGE = (235, 150, 60, 255)
BUTTON_GREY = (160, 160, 160, 255)
FIELD = (255, 255, 255, 255)
LABEL = (200, 120, 60, 255)
TITLE = (190, 70, 40, 255)
PICTURE = (230, 210, 170, 255)
LINK = (80, 120, 200, 255)
CLEAR = (0, 0, 0, 0)

# name -> (width, height, colour)
PICTURES = {
    "logon/back.png": (664, 466, PANEL),
    "logon/title.png": (220, 50, TITLE),
    "logon/label_account.png": (100, 40, CLEAR),
    "logon/label_password.png": (100, 40, CLEAR),
    "logon/edit_back.png": (420, 64, FIELD),
    "logon/img_hint.png": (260, 36, PICTURE),
    "logon/btn_customer.png": (160, 56, BUTTON_ORANGE),
    "logon/btn_ok.png": (220, 74, BUTTON_GREEN),
    "accountlist/title.png": (220, 50, TITLE),
    "accountlist/list_bg.png": (620, 320, PICTURE),
    "accountlist/item_bg1.png": (609, 70, (245, 230, 200, 255)),
    "accountlist/item_bg2.png": (609, 70, (235, 215, 180, 255)),
    "accountlist/btn_delete.png": (90, 50, BUTTON_GREY),
    "accountlist/btn_account.png": (100, 50, BUTTON_GREEN),
    "phone/back.png": (666, 468, PANEL),
    "changepassword/back.png": (666, 468, PANEL),
    "changepassword/title.png": (220, 50, TITLE),
    "changepassword/new_password.png": (120, 40, CLEAR),
    "changepassword/again_password.png": (120, 40, CLEAR),
    "changepassword/edit_back.png": (390, 60, FIELD),
    "changepassword/btn_ok.png": (220, 74, BUTTON_GREEN),
    "agreement2/back.png": (784, 584, PANEL),
    "agreement2/title.png": (260, 50, TITLE),
    "agreement2/message.png": (672, 640, PICTURE),
    "agreement2/message1.png": (672, 640, (225, 215, 180, 255)),
    "agreement2/message2.png": (672, 640, (215, 225, 180, 255)),
    "agreement2/message3.png": (672, 640, (225, 205, 200, 255)),
    "agreement2/btn_data1.png": (150, 36, CLEAR),
    "agreement2/btn_data2.png": (150, 36, CLEAR),
    "agreement2/btn_ok.png": (220, 74, BUTTON_GREEN),
    "agreement2/btn_cancel.png": (220, 74, BUTTON_GREY),
    "permissions/back.png": (594, 392, PANEL),
    "permissions/title_request.png": (220, 50, TITLE),
    "permissions/permissions_phone.png": (500, 180, PICTURE),
    "permissions/permissions_head.png": (500, 180, (215, 225, 180, 255)),
    "permissions/permissions_head_cus.png": (500, 180, (225, 205, 200, 255)),
    "permissions/permissions_file_save.png": (500, 180, (205, 215, 230, 255)),
    "permissions/btn_ok.png": (200, 70, BUTTON_GREEN),
    "permissions/btn_cancel.png": (200, 70, BUTTON_GREY),
    "updatehint/back.png": (592, 391, PANEL),
    "updatehint/title.png": (220, 50, TITLE),
    "updatehint/btn_ok.png": (200, 70, BUTTON_GREEN),
    "updatehint/btn_cancel.png": (200, 70, BUTTON_GREY),
    "realname/back.png": (660, 500, PANEL),
    "realname/title.png": (220, 50, TITLE),
    "realname/hint.png": (560, 90, PICTURE),
    "realname/edit_back.png": (490, 60, FIELD),
    "realname/btn_ok.png": (220, 74, BUTTON_GREEN),
    "realname/img_hint.png": (560, 80, PICTURE),
    "realname/identity_back.png": (520, 150, (240, 225, 195, 255)),
    "realname/label_name.png": (90, 34, CLEAR),
    "realname/label_id.png": (90, 34, CLEAR),
    "realname/btn_true.png": (220, 74, BUTTON_GREEN),
    "realname/btn_real_name.png": (220, 74, BUTTON_ORANGE),
    "realnamehint/title.png": (220, 50, TITLE),
    "realnamehint/img_adult.png": (120, 100, PICTURE),
    "realnamehint/identity_back.png": (560, 120, (240, 225, 195, 255)),
    "realnamehint/hint2.png": (520, 80, PICTURE),
    "realnamehint/btn_exit.png": (220, 74, BUTTON_GREY),
    "realnamehint/btn_real_name.png": (220, 74, BUTTON_ORANGE),
    "setting/personal_back.png": (908, 569, PANEL),
    "setting/title_thirdpard.png": (240, 50, TITLE),
    "setting/img_thirdpard.png": (842, 700, PICTURE),
    "setting/btn_more.png": (200, 30, CLEAR),
    "setting/title_personal_info.png": (240, 50, TITLE),
    "setting/img_personal_info.png": (842, 800, (225, 215, 180, 255)),
    "setting/title_power.png": (220, 50, TITLE),
    "setting/img_power_phone.png": (40, 40, LABEL),
    "setting/img_power_save.png": (40, 40, LABEL),
    "setting/btn_use_hint.png": (40, 40, (80, 120, 200, 255)),
    "setting/img_show_phone.png": (300, 70, (255, 250, 230, 255)),
    "setting/img_show_save.png": (300, 70, (255, 250, 230, 255)),
    "setting/status_open.png": (90, 40, BUTTON_GREEN),
    "setting/status_close.png": (90, 40, BUTTON_GREY),
    "setting/btn_system_set.png": (240, 70, BUTTON_ORANGE),
    "setting/back.png": (748, 535, PANEL),
    "setting/back2.png": (664, 466, PANEL),
    "setting/title.png": (220, 50, TITLE),
    "setting/btn_account.png": (160, 56, BUTTON_ORANGE),
    "setting/btn_on.png": (110, 48, BUTTON_GREEN),
    "setting/btn_off.png": (110, 48, BUTTON_GREY),
    "setting/btn_help.png": (40, 40, (80, 120, 200, 255)),
    "setting/img_help.png": (260, 60, (255, 250, 230, 255)),
    "setting/btn_cache.png": (110, 48, BUTTON_ORANGE),
    "setting/btn_destroy.png": (150, 40, BUTTON_GREY),
    "setting/btn_privacy_power.png": (150, 40, (80, 120, 200, 255)),
    "setting/btn_privacy_policy.png": (150, 40, (80, 120, 200, 255)),
    "setting/btn_user_agreement.png": (150, 40, (80, 120, 200, 255)),
    "setting/btn_personal_info.png": (220, 34, (80, 120, 200, 255)),
    "setting/btn_thirdpart_info.png": (220, 34, (80, 120, 200, 255)),
    "accountdestroy/back.png": (748, 535, PANEL),
    "accountdestroy/title.png": (220, 50, TITLE),
    "accountdestroy/message.png": (620, 280, PICTURE),
    "accountdestroy/btn_ok.png": (220, 74, BUTTON_ORANGE),
    "accountrestart/back.png": (528, 358, PANEL),
    "accountrestart/title.png": (220, 50, TITLE),
    "accountrestart/btn_ok.png": (200, 70, BUTTON_GREEN),
    "accountrestart/btn_cancel.png": (200, 70, BUTTON_GREY),
}

for folder, labels in (("logon", ["label_phone", "label_code"]), ("bind", ["label_phone", "label_code"]),
                       ("change", ["label_oldphone", "label_phone", "label_code"])):
    base = "phone/%s/" % folder
    PICTURES[base + "title.png"] = (220, 50, TITLE)
    for name in labels:
        PICTURES[base + name + ".png"] = (110, 40, CLEAR)
    PICTURES[base + "edit_back.png"] = (300, 60, FIELD)
    PICTURES[base + "btn_code.png"] = (170, 64, BUTTON_ORANGE)
    PICTURES[base + "btn_code_disabled.png"] = (170, 64, BUTTON_GREY)
    PICTURES[base + "btn_ok.png"] = (220, 74, BUTTON_GREEN)

# ---- the words on the pictures ----------------------------------------------------

WHITE = (255, 255, 255)
BROWN = (110, 60, 25)
INK = (80, 50, 30)
BLUE = (50, 90, 200)


def words(text, px, colour=WHITE, centre=None, left=None, width=None, align=None):
    """One text of a picture: centred on the picture, on centre = (x, y), or
    with its top left corner at left = (x, y); width wraps its lines."""
    return {"text": text, "px": px, "colour": colour, "centre": centre, "left": left, "width": width,
            "align": align}


def caption(text, px=30, colour=WHITE):
    return [words(text, px, colour)]


# The agreement's text: the two clause buttons ride on its line at y 123
# (the service terms centred at x 112, the privacy policy at x 308).
AGREEMENT_INTRO = ("欢迎来到游戏大厅！\n"
                   "我们非常重视您的个人信息和隐私保护。在您使用本游戏的服务前，请您务必仔细阅读")
AGREEMENT_BODY = ("1. 为了向您提供账号登录、游戏对局和充值等服务，我们会按照上述协议收集和使用您的必要信息。\n"
                  "2. 为了保障账号与财产安全，我们会申请读取设备信息的权限；您可以拒绝，拒绝后不影响基本功能。\n"
                  "3. 未经您的同意，我们不会向第三方共享、提供您的个人信息。\n"
                  "4. 您可以在“设置”中查询、更正或删除您的个人信息，也可以注销账号。\n\n"
                  "点击“同意”即表示您已阅读并同意上述协议的全部内容；点击“不同意”将退出游戏。")


def agreement_message():
    return [words(AGREEMENT_INTRO, 22, INK, left=(24, 22), width=624),
            words("和", 22, INK, centre=(210, 123)),
            words("的全部内容。", 22, INK, left=(390, 110)),
            words(AGREEMENT_BODY, 22, INK, left=(24, 165), width=624)]


def permission_text(text):
    return [words(text, 22, INK, align="center")]


THIRD_PARTIES = ("微信开放平台\n使用目的：微信登录、分享\n收集信息：设备标识、网络状态\n\n"
                 "支付宝\n使用目的：充值支付\n收集信息：设备标识、网络状态\n\n"
                 "推送服务\n使用目的：向您推送活动与消息\n收集信息：设备标识、推送标识\n\n"
                 "统计分析\n使用目的：统计崩溃与运行情况，改进服务\n收集信息：设备型号、系统版本、网络状态")
PERSONAL_INFO = ("账号信息\n使用目的：注册、登录与找回账号\n收集信息：昵称、头像、账号\n\n"
                 "手机号码\n使用目的：手机登录、绑定与验证\n收集信息：手机号码、短信验证码\n\n"
                 "实名信息\n使用目的：按国家规定进行实名认证与防沉迷\n收集信息：姓名、身份证号码\n\n"
                 "设备信息\n使用目的：保障账号安全、识别异常登录\n收集信息：设备型号、系统版本、设备标识\n\n"
                 "游戏记录\n使用目的：对局结算、任务与奖励\n收集信息：对局记录、道具与金币变动")

# picture name -> the texts drawn on it (pictures not named carry none)
TEXTS = {
    "logon/title.png": caption("账号登录", 30),
    "logon/label_account.png": caption("账号", 28, BROWN),
    "logon/label_password.png": caption("密码", 28, BROWN),
    "logon/img_hint.png": caption("忘记密码？请联系客服", 20, INK),
    "logon/btn_customer.png": caption("联系客服", 28),
    "logon/btn_ok.png": caption("登录", 36),
    "accountlist/title.png": caption("历史账号", 30),
    "accountlist/btn_delete.png": caption("删除", 26),
    "accountlist/btn_account.png": caption("登录", 26),
    "changepassword/title.png": caption("修改密码", 30),
    "changepassword/new_password.png": caption("新密码", 28, BROWN),
    "changepassword/again_password.png": caption("确认密码", 26, BROWN),
    "changepassword/btn_ok.png": caption("确定", 36),
    "agreement2/title.png": caption("用户协议及隐私政策", 26),
    "agreement2/message.png": agreement_message(),
    "agreement2/message1.png": agreement_message(),
    "agreement2/message2.png": agreement_message(),
    "agreement2/message3.png": agreement_message(),
    "agreement2/btn_data1.png": caption("《隐私政策》", 22, BLUE),
    "agreement2/btn_data2.png": caption("《用户协议》", 22, BLUE),
    "agreement2/btn_ok.png": caption("同意", 36),
    "agreement2/btn_cancel.png": caption("不同意", 34),
    "permissions/title_request.png": caption("权限申请", 30),
    "permissions/permissions_phone.png": permission_text(
        "为了保障您的账号安全，\n我们需要获取“电话”权限，\n用于读取设备信息、识别异常登录。\n拒绝后不影响游戏的基本功能。"),
    "permissions/permissions_head.png": permission_text(
        "为了设置您的头像，\n我们需要获取“存储”权限，\n用于读取相册中的图片。\n拒绝后仍可使用默认头像。"),
    "permissions/permissions_head_cus.png": permission_text(
        "为了上传自定义头像，\n我们需要获取“相机”和“存储”权限，\n用于拍照或选择相册中的图片。"),
    "permissions/permissions_file_save.png": permission_text(
        "为了下载和保存游戏资源，\n我们需要获取“存储”权限，\n用于读写设备上的文件。\n拒绝后部分游戏可能无法下载。"),
    "permissions/btn_ok.png": caption("允许", 34),
    "permissions/btn_cancel.png": caption("拒绝", 34),
    "updatehint/title.png": caption("更新提示", 30),
    "updatehint/btn_ok.png": caption("立即更新", 32),
    "updatehint/btn_cancel.png": caption("稍后再说", 32),
    "realname/title.png": caption("实名认证", 30),
    "realname/hint.png": [words("根据国家相关规定，网络游戏用户须进行实名认证。\n"
                                "您提交的信息仅用于认证，我们将严格保密。", 22, INK, align="center")],
    "realname/btn_ok.png": caption("确定", 36),
    "realname/img_hint.png": [words("您已完成实名认证，认证信息如下：", 24, INK)],
    "realname/label_name.png": caption("姓名", 24, BROWN),
    "realname/label_id.png": caption("身份证号", 21, BROWN),
    "realname/btn_true.png": caption("确定", 36),
    "realname/btn_real_name.png": caption("重新认证", 32),
    "realnamehint/title.png": caption("防沉迷提示", 30),
    # The bottom 10 rows lie under the identity plate.
    "realnamehint/img_adult.png": [words("18+", 40, (200, 60, 40), centre=(60, 34)),
                                   words("适龄提示", 20, INK, centre=(60, 70))],
    "realnamehint/hint2.png": [words("根据国家防沉迷规定，未成年人仅可在规定时间内进入游戏。"
                                     "您目前不在可游戏时间内，请注意休息。", 20, INK, width=490, align="center")],
    "realnamehint/btn_exit.png": caption("退出游戏", 32),
    "realnamehint/btn_real_name.png": caption("重新认证", 32),
    "setting/title_thirdpard.png": caption("第三方信息共享清单", 24),
    "setting/img_thirdpard.png": [words(THIRD_PARTIES, 26, INK, left=(40, 30), width=760)],
    "setting/btn_more.png": caption("查看更多 >", 22, BLUE),
    "setting/title_personal_info.png": caption("个人信息收集清单", 26),
    "setting/img_personal_info.png": [words(PERSONAL_INFO, 26, INK, left=(40, 30), width=760)],
    "setting/title_power.png": caption("隐私权限", 30),
    "setting/img_power_phone.png": caption("话", 24),
    "setting/img_power_save.png": caption("存", 24),
    "setting/btn_use_hint.png": caption("?", 28),
    "setting/img_show_phone.png": [words("用于读取设备信息，\n识别异常登录，保障账号安全", 18, INK, align="center")],
    "setting/img_show_save.png": [words("用于下载和保存游戏资源，\n以及保存截图和头像", 18, INK, align="center")],
    "setting/status_open.png": caption("已开启", 22),
    "setting/status_close.png": caption("未开启", 22),
    "setting/btn_system_set.png": caption("前往系统设置", 30),
    "setting/title.png": caption("设置", 30),
    "setting/btn_account.png": caption("退出登录", 28),
    "setting/btn_on.png": caption("开", 28),
    "setting/btn_off.png": caption("关", 28),
    "setting/btn_help.png": caption("?", 28),
    "setting/img_help.png": [words("开启后，将根据您的游戏喜好\n为您推荐活动与玩法", 18, INK, align="center")],
    "setting/btn_cache.png": caption("清理", 28),
    "setting/btn_destroy.png": caption("注销账号", 24),
    "setting/btn_privacy_power.png": caption("隐私权限", 24),
    "setting/btn_privacy_policy.png": caption("隐私政策", 24),
    "setting/btn_user_agreement.png": caption("用户协议", 24),
    "setting/btn_personal_info.png": caption("个人信息收集清单", 22),
    "setting/btn_thirdpart_info.png": caption("第三方信息共享清单", 22),
    "accountdestroy/title.png": caption("注销账号", 30),
    "accountdestroy/message.png": [words("注销账号是不可恢复的操作，请您谨慎操作：\n"
                                         "1. 注销后，账号内的金币、道具等虚拟财产将被清空；\n"
                                         "2. 账号绑定的手机号码与实名信息将被解除；\n"
                                         "3. 提交申请后有七天的冷静期，期间登录可撤销注销。",
                                         22, INK, left=(24, 24), width=572)],
    "accountdestroy/btn_ok.png": caption("确认注销", 32),
    "accountrestart/title.png": caption("账号注销中", 30),
    "accountrestart/btn_ok.png": caption("撤销注销", 30),
    "accountrestart/btn_cancel.png": caption("退出登录", 30),
}

PHONE_TEXTS = {
    "logon": {"title.png": "手机号登录", "btn_ok.png": "登录"},
    "bind": {"title.png": "绑定手机", "btn_ok.png": "绑定"},
    "change": {"title.png": "更换手机", "btn_ok.png": "确定"},
}
PHONE_LABELS = {"label_phone.png": "手机号", "label_code.png": "验证码", "label_oldphone.png": "原手机号"}
for folder, names in PHONE_TEXTS.items():
    base = "phone/%s/" % folder
    TEXTS[base + "title.png"] = caption(names["title.png"], 30)
    TEXTS[base + "btn_ok.png"] = caption(names["btn_ok.png"], 36)
    # The disabled code button stays bare: the countdown is written on it.
    TEXTS[base + "btn_code.png"] = caption("获取验证码", 26)
    for label, text in PHONE_LABELS.items():
        if base + label in PICTURES:
            TEXTS[base + label] = caption(text, 26 if len(text) < 4 else 24, BROWN)
TEXTS["phone/change/label_phone.png"] = caption("新手机号", 24, BROWN)


def draw_words(name, rows, width, height, texts):
    """rows (byte rows of RGBA) with texts drawn over them; a text that does
    not fit the picture is refused."""
    rows = [bytearray(r) for r in rows]
    for t in texts:
        gw, gh, glyph_rows = glyph(t["text"], t["px"], t["colour"], t["width"], t["align"])
        if t["left"] is not None:
            x0, y0 = t["left"]
        else:
            cx, cy = t["centre"] if t["centre"] is not None else (width // 2, height // 2)
            x0, y0 = cx - gw // 2, cy - gh // 2
        if x0 < 0 or y0 < 0 or x0 + gw > width or y0 + gh > height:
            raise ValueError("%s: the text %r (%d x %d at %d, %d) does not fit the picture of %d x %d"
                             % (name, t["text"], gw, gh, x0, y0, width, height))
        for gy in range(gh):
            y = y0 + gy
            if not 0 <= y < height:
                continue
            row = rows[y]
            for gx in range(gw):
                x = x0 + gx
                g = glyph_rows[gy][gx]
                if g[3] == 0 or not 0 <= x < width:
                    continue
                # the glyph over the picture
                i = x * 4
                a = g[3] / 255.0
                below = row[i + 3] / 255.0 * (1 - a)
                out = a + below
                for c in range(3):
                    row[i + c] = max(0, min(255, int(round((g[c] * a + row[i + c] * below) / out))))
                row[i + 3] = max(0, min(255, int(round(out * 255))))
    return rows


# Seven-segment glyphs of the countdown font: digits and brackets.
SEGMENTS = {
    "0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg", "5": "acdfg",
    "6": "acdefg", "7": "abc", "8": "abcdefg", "9": "abcdfg",
}
GLYPH_W, GLYPH_H = 18, 30


def glyph_pixels(ch):
    on = set()
    t = 3
    segs = SEGMENTS.get(ch, "")
    w, h = GLYPH_W - 4, GLYPH_H - 4
    rects = {
        "a": (0, 0, w, t), "d": (0, h - t, w, h), "g": (0, h // 2 - 1, w, h // 2 + 2),
        "f": (0, 0, t, h // 2 + 1), "b": (w - t, 0, w, h // 2 + 1),
        "e": (0, h // 2, t, h), "c": (w - t, h // 2, w, h),
    }
    for s in segs:
        x0, y0, x1, y1 = rects[s]
        for y in range(y0, y1):
            for x in range(x0, x1):
                on.add((x + 2, y + 2))
    if ch == "(":
        for y in range(4, GLYPH_H - 4):
            on.add((8 if 8 < y < GLYPH_H - 9 else 10, y))
    if ch == ")":
        for y in range(4, GLYPH_H - 4):
            on.add((9 if 8 < y < GLYPH_H - 9 else 7, y))
    return on


def write_font(folder):
    chars = "0123456789()"
    width = GLYPH_W * len(chars)
    pixels = [bytearray(width * 4) for _ in range(GLYPH_H)]
    for i, ch in enumerate(chars):
        for (x, y) in glyph_pixels(ch):
            px = (i * GLYPH_W + x) * 4
            pixels[y][px:px + 4] = bytes((255, 255, 255, 255))
    base = os.path.join(OUT, "phone", folder)
    write_png(os.path.join(base, "fnt_code.png"), width, GLYPH_H, [bytes(r) for r in pixels])
    lines = ['info face="code" size=30', "common lineHeight=%d base=26 pages=1" % GLYPH_H,
             'page id=0 file="fnt_code.png"', "chars count=%d" % len(chars)]
    for i, ch in enumerate(chars):
        lines.append("char id=%d x=%d y=0 width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0"
                     % (ord(ch), i * GLYPH_W, GLYPH_W, GLYPH_H, GLYPH_W))
    with open(os.path.join(base, "fnt_code.fnt"), "w") as f:
        f.write("\n".join(lines) + "\n")


# The frame drawn on a panel around the window of a scroll view that lies
# on it, so that the scrolled text has a visible edge.
FRAME_WIDTH = 3
FRAME_GAP = 2
FRAME_COLOUR = (170, 120, 70, 255)


def text_window(height, left_x, bottom_y, w, h):
    """The window rectangle (left, top, right, bottom) in picture rows, of a
    w x h window whose lower left corner is at (left_x, bottom_y) upward
    from the picture's lower edge."""
    return (left_x, height - bottom_y - h, left_x + w, height - bottom_y)


def framed(rows, window):
    """rows with a frame FRAME_GAP pixels outside the window."""
    left, top, right, bottom = window
    for y in range(top - FRAME_GAP - FRAME_WIDTH, bottom + FRAME_GAP + FRAME_WIDTH):
        for x in range(left - FRAME_GAP - FRAME_WIDTH, right + FRAME_GAP + FRAME_WIDTH):
            inside = left - FRAME_GAP <= x < right + FRAME_GAP and top - FRAME_GAP <= y < bottom + FRAME_GAP
            if not inside:
                rows[y][x * 4:x * 4 + 4] = bytes(FRAME_COLOUR)
    return rows


# Picture -> (left, top, right, bottom) of the window in the picture's pixels:
# the agreement's 672 x 370 text window has its lower left corner at
# (-337, -160) from the 784 x 584 panel's centre.
FRAMES = {"agreement2/back.png": text_window(584, 784 // 2 - 337, 584 // 2 - 160, 672, 370)}


def main():
    unknown = sorted(set(TEXTS) - set(PICTURES))
    if unknown:
        raise ValueError("texts for pictures that are not drawn: %s" % ", ".join(unknown))
    for name, (w, h, colour) in sorted(PICTURES.items()):
        rows = draw_words(name, box(w, h, colour), w, h, TEXTS.get(name, []))
        if name in FRAMES:
            rows = framed(rows, FRAMES[name])
        write_png(os.path.join(OUT, name), w, h, rows)
    for folder in ("logon", "bind", "change"):
        write_font(folder)


if __name__ == "__main__":
    main()
