#!/usr/bin/env python3
"""Draws the wall view's files of the NimbrelBase skin: a wall window's title buttons (Close, Max,
VolumeOff, VolumeOn under TV-Matrix/TVWallOperateWnd), the overview map's background and its
shrink and expand corners (UICommonModule/TVWallOperateWnd), the style sheets of the wall view and
of its facade, and the screen icon the title bar leaves room for, which the view always reads
from Skin/VogGui/DustyBlue/TVWallOperateWnd.

Standard library only; shares the drawing helpers of make_titlebar_skin.py and the triangle of
make_playbar_skin.py. Run from anywhere; the files land in ../Skin beside this script.
"""
import os

from make_playbar_skin import triangle
from make_titlebar_skin import HERE, OUT, Canvas, arc, line, rect, rect_outline

BUTTONS = os.path.join(OUT, "TV-Matrix", "TVWallOperateWnd")
OVERVIEW = os.path.join(OUT, "UICommonModule", "TVWallOperateWnd")
FACADE_SHEETS = os.path.join(OUT, "UICommonModule", "TV-Matrix", "TVWallOperateWnd")
TITLE_ICON = os.path.join(HERE, "..", "Skin", "VogGui", "DustyBlue", "TVWallOperateWnd")

GLYPH = (232, 235, 240, 255)     # on the title bar's grey (102, 106, 110)
ACCENT = (43, 88, 249, 255)
WHITE = (255, 255, 255, 255)
PANEL = (22, 26, 34, 225)
PANEL_EDGE = (96, 108, 126, 255)

BUTTON = 16
# The overview map keeps the 16:9 of a wall of monitors; its corners are 20-pixel triangles.
MAP_W, MAP_H = 192, 108
CORNER = 20


def speaker():
    return [rect(2.5, 6, 5.5, 10), triangle(5.5, 6, 9.5, 2.5, 9.5, 13.5), triangle(5.5, 6, 9.5, 13.5, 5.5, 10)]


def title_buttons():
    glyphs = {
        "Close.png": [line(4, 4, 12, 12, 1.6), line(12, 4, 4, 12, 1.6)],
        "Max.png": [rect_outline(3.5, 3.5, 12.5, 12.5, 1.5), rect(3.5, 3.5, 12.5, 5.5)],
        "VolumeOff.png": speaker() + [line(11, 6, 15, 10, 1.4), line(15, 6, 11, 10, 1.4)],
        "VolumeOn.png": speaker() + [arc(9.5, 8, 3, 1.3, -180, -60), arc(9.5, 8, 3, 1.3, 60, 180),
                                     arc(9.5, 8, 5.5, 1.3, -180, -50), arc(9.5, 8, 5.5, 1.3, 50, 180)],
    }
    for name, shapes in glyphs.items():
        c = Canvas(BUTTON, BUTTON)
        for shape in shapes:
            c.draw(shape, GLYPH)
        c.save(name, BUTTONS)


def overview():
    c = Canvas(MAP_W, MAP_H)
    c.draw(rect(0, 0, MAP_W, MAP_H), PANEL)
    c.draw(rect_outline(0.5, 0.5, MAP_W - 0.5, MAP_H - 0.5, 1), PANEL_EDGE)
    c.save("EagleEyeArea.png", OVERVIEW)
    # Both corners are the lower-right half of a square: the map's own corner when it is open,
    # the whole button when it is folded.
    for name, chevron in (("ShrinkEagleEye.png", [line(10, 10, 16, 16, 1.6), line(16, 11, 16, 16, 1.6),
                                                  line(11, 16, 16, 16, 1.6)]),
                          ("ExpandEagleEye.png", [line(10, 10, 16, 16, 1.6), line(10, 10, 15, 10, 1.6),
                                                  line(10, 10, 10, 15, 1.6)])):
        c = Canvas(CORNER, CORNER)
        c.draw(triangle(CORNER, 0, CORNER, CORNER, 0, CORNER), ACCENT)
        for shape in chevron:
            c.draw(shape, WHITE)
        c.save(name, OVERVIEW)


def title_icon():
    c = Canvas(BUTTON, BUTTON)
    c.draw(rect_outline(2, 3, 14, 11, 1.4), GLYPH)
    c.draw(line(8, 11, 8, 13.5, 1.4), GLYPH)
    c.draw(line(5, 13.5, 11, 13.5, 1.4), GLYPH)
    c.save("ScreenTitleIcon.png", TITLE_ICON)


SHEETS = {
    os.path.join(OVERVIEW, "VogTVWallNormalWnd.css"): """/* NimbrelBase: the graphics-view wall view (UICommonMdl::VogTVWallNormalWnd). */
UICommonMdl--VogTVWallNormalWnd {
    background-color: #1b1e24;
    border: none;
}
""",
    os.path.join(FACADE_SHEETS, "VogTVWallOperateWnd.css"): """/* NimbrelBase: the wall view facade (UICommonMdl::VogTVWallOperateWnd). */
UICommonMdl--VogTVWallOperateWnd {
    background-color: #1b1e24;
}
""",
}


def main():
    title_buttons()
    overview()
    title_icon()
    for path, sheet in SHEETS.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", newline="\n") as f:
            f.write(sheet)


if __name__ == "__main__":
    main()
