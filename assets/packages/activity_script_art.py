"""The script activities' pictures (the activity frame, the luck wheel's
back, the red-packet rain, the sample action picture): drawn by
make_activity.py into the sample packages and the web server's pictures.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import picture_kit  # noqa: E402,F401
from picture_kit import armature_document, outlined, rounded_box, write_file, write_png  # noqa: E402

OUT = os.path.join(HERE, "7000")
# The pictures the bundled web server hands out for pushes.
PICTURES = os.path.join(HERE, "..", "..", "devserver", "data", "web", "pictures")

RED = (214, 64, 48, 255)
GOLD = (250, 214, 110, 255)
CREAM = (255, 240, 206, 255)


def png(rel, w, h, pixel):
    write_png(os.path.join(OUT, rel), w, h, pixel)


def activity_frame():
    png("common/activity/back.png", 810, 568, rounded_box(810, 568, 30, CREAM, RED, 8))
    # The title stands 27 below the frame's top edge: 54 high, it ends there.
    ribbon = rounded_box(360, 54, 26, RED, GOLD, 4)
    png("common/activity/title.png", 360, 54, outlined(ribbon, 360, 54, "精彩活动", 36, (255, 246, 214)))
    button = rounded_box(220, 76, 30, (236, 146, 40, 255), (255, 230, 150, 255), 4)
    png("common/activity/btn_retry.png", 220, 76, outlined(button, 220, 76, "重新加载", 32))


def wheel_back():
    w, h = 1137, 640
    cx, cy, r = w / 2.0, h / 2.0, 240.0

    def pixel(x, y):
        d = math.hypot(x - cx, y - cy)
        if d < r:
            # Eight sectors in two colours inside a gold rim.
            if d > r - 14:
                return GOLD
            sector = int((math.atan2(x - cx, cy - y) + math.pi) / (math.pi / 4)) % 8
            return (190, 40, 60, 255) if sector % 2 == 0 else (196, 86, 24, 255)
        t = y / float(h)
        return (int(70 + 40 * t), int(20 + 10 * t), int(90 + 30 * t), 255)

    png("common/luckwheel/back.png", w, h, pixel)


def packet(w, h, opened):
    """A red packet with a gold seal, or opened with a gold coin on top."""
    body = rounded_box(w, h, 14, RED, (160, 30, 30, 255), 3)

    def pixel(x, y):
        seal_y = h * (0.25 if opened else 0.45)
        if math.hypot(x - w / 2.0, y - seal_y) < w * 0.18:
            return GOLD
        if not opened and abs(y - h * 0.3) < 2 and body(x, y)[3]:
            return (160, 30, 30, 255)
        return body(x, y)

    return pixel


def red_packet_rain():
    folder = "ani/ani_redpackage"
    png(folder + "/hongbao.png", 80, 100, packet(80, 100, False))
    png(folder + "/hongbao_open.png", 200, 250, packet(200, 250, True))
    # Animation 0 opens the big packet (0.8 s), animation 1 lets small ones
    # fall over the screen (2 s), both at 60 frames a second.
    fall_frames = 120
    open_frames = 48
    columns = [-480, -300, -120, 60, 240, 420]
    bones = [{"name": "big", "displays": [{"image": "hongbao_open.png"}]}]
    fall = {"big": [{"frame": 0, "display": -1}]}
    for n, x in enumerate(columns):
        name = "drop%d" % n
        bones.append({"name": name, "displays": [{"image": "hongbao.png"}]})
        start = (n * 17) % 40
        fall[name] = [{"frame": 0, "x": x, "y": 420, "rotation": 0, "display": -1},
                      {"frame": start, "x": x, "y": 420, "rotation": 0, "display": 0},
                      {"frame": fall_frames, "x": x + 40, "y": -420, "rotation": 30 if n % 2 else -30}]
    opening = {"big": [{"frame": 0, "scaleX": 0.2, "scaleY": 0.2, "opacity": 0, "display": 0},
                       {"frame": open_frames // 2, "scaleX": 1.1, "scaleY": 1.1, "opacity": 255},
                       {"frame": open_frames, "scaleX": 1.0, "scaleY": 1.0, "opacity": 255}]}
    for n in range(len(columns)):
        opening["drop%d" % n] = [{"frame": 0, "display": -1}]
    doc = armature_document([{
        "name": "hall_hongbao",
        "bones": bones,
        "animations": [{"name": "open", "frames": open_frames, "loop": False, "bones": opening},
                       {"name": "fall", "frames": fall_frames, "loop": False, "bones": fall}],
    }])
    write_file(os.path.join(OUT, folder, "hall_hongbao.json"),
               (json.dumps(doc, indent=2, ensure_ascii=False) + "\n").encode("utf-8"))


def action_picture():
    """The sample push's action picture: a first-purchase offer."""
    w, h = 520, 300
    base = rounded_box(w, h, 28, (255, 226, 150, 255), RED, 8)
    text = outlined(base, w, h, "首充礼包\n点击前往", 56, (255, 246, 214), edge=(170, 40, 30), thickness=3)
    write_png(os.path.join(PICTURES, "first_pay.png"), w, h, text)


def add_all():
    activity_frame()
    wheel_back()
    red_packet_rain()
    action_picture()
