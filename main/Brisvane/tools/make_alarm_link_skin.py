#!/usr/bin/env python3
"""Draws the pictures of the windows that float over the alarm linkage dialog's video
(NimbrelBase/AlarmLink): the tab of the channel list at the video's left edge (staytop-unfold,
pointing right, and staytop-fold, pointing left; 25 x 80) and the picture page's arrows (pic-prev
and pic-next; 24 x 90), each normal and hover.

Like the pane overlays (make_pane_overlay_skin.py) each is a light glyph on a dark plate, and the
plates are opaque: on a display that does not blend windows a half-transparent pixel is not mixed
with the video beneath, so an opaque plate is the one that looks the same on every display.

Standard library only; shares the drawing helpers of make_titlebar_skin.py and the plates' look
of make_pane_overlay_skin.py. Run from anywhere.
"""
import os

from make_pane_overlay_skin import GLYPH, rounded
from make_titlebar_skin import OUT, Canvas, line, rect

FOLDER = os.path.join(OUT, "AlarmLink")
PLATE = {"normal": (22, 24, 29, 255), "hover": (43, 88, 249, 255)}


def chevron(cx, cy, half_width, half_height, points_right, width=2.0):
    """An open arrow head centred at (cx, cy), its point to the right or to the left."""
    tip = cx + half_width if points_right else cx - half_width
    back = cx - half_width if points_right else cx + half_width
    return [line(back, cy - half_height, tip, cy, width), line(tip, cy, back, cy + half_height, width)]


def tab_plate(w, h, r):
    """The list's tab: square where it meets the list on its left, rounded on the right."""
    round_side = rounded(0, 0, w, h, r)
    square_side = rect(0, 0, w / 2, h)
    return lambda x, y: round_side(x, y) or square_side(x, y)


def picture(w, h, plate, glyph, state):
    c = Canvas(w, h)
    c.draw(plate, PLATE[state])
    for shape in glyph:
        c.draw(shape, GLYPH)
    return c


def stay_top_tab():
    w, h = 25, 80
    # The arrow shows where a click takes the list: out to the right, or back to the left.
    for name, right in (("staytop-unfold", True), ("staytop-fold", False)):
        for state in PLATE:
            picture(w, h, tab_plate(w, h, 5), chevron(12.5, 40, 3, 7, right), state).save(
                "%s-%s.png" % (name, state), FOLDER)


def picture_arrows():
    w, h = 24, 90
    for name, right in (("pic-prev", False), ("pic-next", True)):
        for state in PLATE:
            picture(w, h, rounded(0, 0, w, h, 5), chevron(12, 45, 3.5, 8, right, 2.2), state).save(
                "%s-%s.png" % (name, state), FOLDER)


def main():
    stay_top_tab()
    picture_arrows()


if __name__ == "__main__":
    main()
