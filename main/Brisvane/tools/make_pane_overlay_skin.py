#!/usr/bin/env python3
"""Draws the pictures of the windows laid over a video pane (NimbrelBase): the hover tool bar's
buttons (PlayWnd/tool-close, -download, -record, -back, normal and hover), its instant-replay box
(tool-pause.png and tool-play.png with their hover forms), the play button over a recorded pane
(video_play.png, video_pause.png) and the recorded stretch of the instant-replay strip
(color_red.png).

Each button is a light glyph on a dark plate of its own: the pictures lie over live video of any
colour, and on a display that does not blend windows only the plate and the glyph show over it.

Standard library only; shares the drawing helpers of make_titlebar_skin.py and the glyphs of
make_playbar_skin.py. Run from anywhere.
"""
import math
import os

from make_playbar_skin import GLYPHS
from make_titlebar_skin import OUT, Canvas, disc, line, rect

GLYPH = (236, 239, 244, 255)
PLATE = {"normal": (22, 24, 29, 200), "hover": (43, 88, 249, 235)}


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        dx = max(x0 + r - x, 0, x - (x1 - r))
        dy = max(y0 + r - y, 0, y - (y1 - r))
        return x0 <= x <= x1 and y0 <= y <= y1 and math.hypot(dx, dy) <= r
    return inside


def triangle(ax, ay, bx, by, cx, cy):
    def inside(x, y):
        d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
        d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
        d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
        return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))
    return inside


TOOL_GLYPHS = {
    "close": [line(6.5, 6.5, 13.5, 13.5, 1.7), line(13.5, 6.5, 6.5, 13.5, 1.7)],
    "download": GLYPHS["download"],
    "record": GLYPHS["record"],
    "back": GLYPHS["back"],
}


def tool_button(shapes, state):
    c = Canvas(20, 20)
    c.draw(rounded(0, 0, 20, 20, 4), PLATE[state])
    for shape in shapes:
        c.draw(shape, GLYPH)
    return c


def tool_bar():
    folder = os.path.join(OUT, "PlayWnd")
    for name, shapes in TOOL_GLYPHS.items():
        for state in PLATE:
            tool_button(shapes, state).save("tool-%s-%s.png" % (name, state), folder)
    # The instant-replay box: unchecked the live picture runs (pause it into the replay), checked
    # the replay runs (back to live).
    for name, glyph in (("tool-pause", "pause"), ("tool-play", "play")):
        for state, suffix in (("normal", ""), ("hover", "-hover")):
            tool_button(GLYPHS[glyph], state).save("%s%s.png" % (name, suffix))


def play_button():
    size = 66
    for name, shapes in (("video_play.png", [triangle(26, 20, 26, 46, 47, 33)]),
                         ("video_pause.png", [rect(23, 20, 29, 46), rect(37, 20, 43, 46)])):
        c = Canvas(size, size)
        c.draw(disc(33, 33, 30), PLATE["normal"])
        for shape in shapes:
            c.draw(shape, GLYPH)
        c.save(name)


def record_strip():
    c = Canvas(4, 12)
    c.draw(rect(0, 0, 4, 12), (232, 72, 72, 255))
    c.save("color_red.png")


def main():
    tool_bar()
    play_button()
    record_strip()


if __name__ == "__main__":
    main()
