#!/usr/bin/env python3
"""Draws the decoder page's pictures of the NimbrelBase skin (TV-Matrix/): the table's picture
buttons, each a strip of four 18 x 18 pieces (normal, under the mouse, pressed, disabled) --
modify (a pencil), log in (an arrow into a door), log out (an arrow out of it) and delete (a
waste bin) -- and the online state's two 12 x 12 dots (on line, off line) side by side.

Standard library only; shares the drawing helpers of make_titlebar_skin.py. Run from anywhere;
the files land in ../Skin/NimbrelBase/TV-Matrix beside this script.
"""
import os

from make_titlebar_skin import OUT, Canvas, disc, line, rect, rect_outline
from make_playbar_skin import triangle

FOLDER = os.path.join(OUT, "TV-Matrix")
PIECE = 18
# Normal, under the mouse, pressed, disabled.
STATES = ((92, 104, 122, 255), (46, 125, 220, 255), (31, 95, 174, 255), (190, 197, 207, 255))
RED_STATES = ((92, 104, 122, 255), (224, 72, 72, 255), (178, 48, 48, 255), (190, 197, 207, 255))


def shifted(shape, dx):
    return lambda x, y: shape(x - dx, y)


def strip(name, shapes, states=STATES):
    c = Canvas(PIECE * 4, PIECE)
    for k, colour in enumerate(states):
        for shape in shapes:
            c.draw(shifted(shape, k * PIECE), colour, (k * PIECE, 0, (k + 1) * PIECE, PIECE))
    c.save(name, FOLDER)


def main():
    # A pencil lying from the bottom left to the top right, with its tip.
    strip("modify.png", [line(6.5, 11.5, 13, 5, 3.2), triangle(3.2, 14.8, 4.2, 10.2, 7.8, 13.8),
                         line(3.5, 16, 14.5, 16, 1.2)])
    # The door on the right; the arrow goes in.
    door = [line(11, 3.5, 15, 3.5, 1.4), line(15, 3.5, 15, 14.5, 1.4), line(15, 14.5, 11, 14.5, 1.4)]
    strip("Login.png", door + [line(2.5, 9, 9.5, 9, 1.6), triangle(12, 9, 8, 5.5, 8, 12.5)])
    # The door on the left; the arrow goes out.
    door = [line(7, 3.5, 3, 3.5, 1.4), line(3, 3.5, 3, 14.5, 1.4), line(3, 14.5, 7, 14.5, 1.4)]
    strip("Logout.png", door + [line(6.5, 9, 13, 9, 1.6), triangle(16, 9, 12, 5.5, 12, 12.5)])
    # A waste bin: lid, handle and a body with two ribs.
    strip("delete.png", [line(3.5, 5, 14.5, 5, 1.4), rect_outline(7.5, 2.8, 10.5, 4.6, 1.1),
                         rect_outline(5, 6.5, 13, 15.5, 1.3), line(7.8, 8.5, 7.8, 13.5, 1.1),
                         line(10.2, 8.5, 10.2, 13.5, 1.1)], RED_STATES)
    c = Canvas(24, 12)
    c.draw(disc(6, 6, 4), (59, 178, 115, 255))
    c.draw(disc(18, 6, 4), (176, 184, 195, 255))
    c.save("OnlineState.png", FOLDER)


if __name__ == "__main__":
    main()
