#!/usr/bin/env python3
"""Draws the video-wall page's tool bar of the NimbrelBase skin: the layout buttons (1, 4, 6, 8,
9, 16 windows and rows x columns) and the window buttons (screen switch, reload, delete, clear,
multi-selection, numbers, free windows), each in its normal, hover, pressed, checked and disabled
state under TV-Matrix/VideoWallToolBar, and the page's style sheet TV-Matrix/VideoWall.css that
puts them on the buttons.

Standard library only; shares the drawing helpers of make_titlebar_skin.py and the triangle of
make_playbar_skin.py. Run from anywhere; the files land in ../Skin beside this script.
"""
import os

from make_playbar_skin import triangle
from make_titlebar_skin import OUT, Canvas, arc, line, rect, rect_outline

FOLDER = os.path.join(OUT, "TV-Matrix", "VideoWallToolBar")
SHEET = os.path.join(OUT, "TV-Matrix", "VideoWall.css")
URL = "Skin/NimbrelBase/TV-Matrix/VideoWallToolBar"

SIZE = 32
# Glyph colour and background of each state, on the page's light tool bar.
STATES = {
    "normal": ((0, 0, 0, 0), (74, 82, 96, 255)),
    "hover": ((43, 88, 249, 30), (43, 88, 249, 255)),
    "pressed": ((43, 88, 249, 60), (30, 64, 190, 255)),
    "checked": ((43, 88, 249, 255), (255, 255, 255, 255)),
    "disabled": ((0, 0, 0, 0), (180, 184, 192, 255)),
}

# The glyph's frame inside the button.
X0, Y0, X1, Y1 = 7.0, 8.0, 25.0, 24.0
W, H = X1 - X0, Y1 - Y0
PEN = 1.4


def frame():
    return [rect_outline(X0, Y0, X1, Y1, PEN)]


def cells(left, top, right, bottom):
    """A window of the glyph's frame, its edges as fractions of it."""
    return rect_outline(X0 + W * left, Y0 + H * top, X0 + W * right, Y0 + H * bottom, PEN)


def grid(rows, columns):
    shapes = frame()
    shapes += [line(X0 + W * k / columns, Y0, X0 + W * k / columns, Y1, PEN) for k in range(1, columns)]
    shapes += [line(X0, Y0 + H * j / rows, X1, Y0 + H * j / rows, PEN) for j in range(1, rows)]
    return shapes


def big_and_small(big, parts):
    """One large window over big x big of parts x parts cells, the others small around it."""
    p = float(parts)
    shapes = [cells(0, 0, big / p, big / p)]
    shapes += [cells(big / p, i / p, 1, (i + 1) / p) for i in range(big)]
    shapes += [cells(j / p, big / p, (j + 1) / p, 1) for j in range(parts)]
    return shapes


def power():
    return [arc(16, 17, 6.5, 1.8, -125, -55), line(16, 7, 16, 15, 1.8)]


def reload_():
    return [arc(16, 16, 7, 1.8, -60, -10), triangle(21.5, 6.5, 24.5, 12.5, 18, 12)]


def delete():
    return frame() + [line(12, 12, 20, 20, 1.6), line(20, 12, 12, 20, 1.6)]


def clear():
    return [line(8, 10, 24, 10, 1.6), line(13, 7.5, 19, 7.5, 1.6), rect_outline(10.5, 11, 21.5, 25, 1.5),
            line(14, 14, 14, 22, 1.3), line(18, 14, 18, 22, 1.3)]


def multi():
    return [rect_outline(7, 12, 19, 24, PEN), rect_outline(13, 8, 25, 20, PEN), rect(13, 12, 19, 20)]


def numbers():
    return [line(13, 8, 11.5, 24, 1.6), line(20.5, 8, 19, 24, 1.6), line(8, 13, 24.5, 13, 1.6),
            line(7.5, 19, 24, 19, 1.6)]


def free_windows():
    shapes = [line(16, 7, 16, 25, 1.6), line(7, 16, 25, 16, 1.6)]
    shapes += [triangle(16, 5.5, 12.5, 10, 19.5, 10), triangle(16, 26.5, 12.5, 22, 19.5, 22),
               triangle(5.5, 16, 10, 12.5, 10, 19.5), triangle(26.5, 16, 22, 12.5, 22, 19.5)]
    return shapes


BUTTONS = {
    "pLayout1Btn": ("layout1", frame()),
    "pLayout4Btn": ("layout4", grid(2, 2)),
    "pLayout6Btn": ("layout6", big_and_small(2, 3)),
    "pLayout8Btn": ("layout8", big_and_small(3, 4)),
    "pLayout9Btn": ("layout9", grid(3, 3)),
    "pLayout16Btn": ("layout16", grid(4, 4)),
    "pLayoutMxNBtn": ("layoutMxN", grid(2, 3)),
    "pScreenSwitchBtn": ("screenSwitch", power()),
    "pReloadTVWallBtn": ("reload", reload_()),
    "pDeleteWindowBtn": ("deleteWindow", delete()),
    "pLayoutClearBtn": ("clear", clear()),
    "pMultiSelectBtn": ("multiSelect", multi()),
    "btnShowNum": ("showNum", numbers()),
    "btnSupportMove": ("freeWindows", free_windows()),
}


def pictures():
    for _, (name, shapes) in BUTTONS.items():
        for state, (back, fore) in STATES.items():
            c = Canvas(SIZE, SIZE)
            if back[3]:
                c.draw(rect(0, 0, SIZE, SIZE), back)
            for shape in shapes:
                c.draw(shape, fore)
            c.save("%s-%s.png" % (name, state), FOLDER)


def sheet():
    lines = [
        "/* NimbrelBase: the video-wall page (VideoWallWidget). Drawn by tools/make_wall_toolbar_skin.py. */",
        "#m_screenCtrlWidget {",
        "    background-color: #eef0f3;",
        "    border-top: 1px solid #d5d9df;",
        "}",
        "#m_screenCtrlWidget QPushButton {",
        "    min-width: %dpx; max-width: %dpx; min-height: %dpx; max-height: %dpx;" % (SIZE, SIZE, SIZE, SIZE),
        "    border: none;",
        "    padding: 0px;",
        "    color: transparent; /* the pictures stand for the buttons' short labels */",
        "}",
    ]
    for button, (name, _) in BUTTONS.items():
        for state, selector in (("normal", ""), ("hover", ":hover"), ("pressed", ":pressed"),
                                ("checked", ":checked"), ("disabled", ":disabled")):
            lines.append("#m_screenCtrlWidget QPushButton#%s%s { border-image: url(%s/%s-%s.png); }"
                         % (button, selector, URL, name, state))
    os.makedirs(os.path.dirname(SHEET), exist_ok=True)
    with open(SHEET, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    pictures()
    sheet()


if __name__ == "__main__":
    main()
