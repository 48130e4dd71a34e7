#!/usr/bin/env python3
"""Draws the wall wizard's pictures of the NimbrelBase skin (TV-Matrix/):

- Num1.png and Num2.png: the step numbers of the wizard's head, each a strip of two 24 x 24
  frames, a grey disc for a step not shown (x 0) and a blue one for the step shown (x 24), with
  the digit in white.
- wideoWallPostion/Win1.png, Win4.png, Win9.png, Win16.png and WinUser.png: the layout presets,
  21 x 17 frames at x 0, 21, 42 and 65 (normal, under the mouse, pressed, disabled; the two
  columns from 63 stay empty): a screen split 1, 2 x 2, 3 x 3 or 4 x 4, and a grid with a plus.
- wideoWallPostion/ToolbarScreenClean.png (a broom-like cross: clear all), ToolbarScreenSeparate.png
  (four blocks drawn together: fuse) and ToolbarScreenADD.png (one block split apart: unfuse),
  18 x 18 frames at x 0, 18, 36 and 54.

Standard library only; shares the drawing helpers of make_titlebar_skin.py. Run from anywhere;
the files land in ../Skin/NimbrelBase/TV-Matrix beside this script.
"""
import os

from make_titlebar_skin import OUT, Canvas, disc, line, rect, rect_outline

FOLDER = os.path.join(OUT, "TV-Matrix")
POSITIONS = os.path.join(FOLDER, "wideoWallPostion")
# Normal, under the mouse, pressed, disabled.
STATES = ((150, 160, 175, 255), (255, 255, 255, 255), (46, 125, 220, 255), (80, 86, 95, 255))


def digit_shapes(digit, x0):
    """The digit 1 or 2 as strokes inside a 24 x 24 frame starting at x0."""
    if digit == 1:
        return [line(x0 + 12, 6.5, x0 + 12, 17.5, 2.0), line(x0 + 12, 6.5, x0 + 9.5, 9, 2.0)]
    return [line(x0 + 9, 9, x0 + 12, 6.5, 2.0), line(x0 + 12, 6.5, x0 + 15, 9, 2.0),
            line(x0 + 15, 9, x0 + 9, 17.5, 2.0), line(x0 + 9, 17.5, x0 + 15.5, 17.5, 2.0)]


def step_number(name, digit):
    c = Canvas(48, 24)
    for k, colour in enumerate(((176, 184, 195, 255), (46, 125, 220, 255))):
        c.draw(disc(k * 24 + 12, 12, 11), colour, (k * 24, 0, k * 24 + 24, 24))
        for shape in digit_shapes(digit, k * 24):
            c.draw(shape, (255, 255, 255, 255), (k * 24, 0, k * 24 + 24, 24))
    c.save(name, FOLDER)


def grid_shapes(x0, n):
    """A 21 x 17 screen outline split into n x n cells."""
    shapes = [rect_outline(x0 + 1.5, 1.5, x0 + 19.5, 15.5, 1.2)]
    for k in range(1, n):
        x = x0 + 1.5 + 18.0 * k / n
        y = 1.5 + 14.0 * k / n
        shapes += [line(x, 1.5, x, 15.5, 1.0), line(x0 + 1.5, y, x0 + 19.5, y, 1.0)]
    return shapes


def preset(name, n, plus=False):
    c = Canvas(86, 17)
    for k, colour in enumerate(STATES):
        x0 = (0, 21, 42, 65)[k]
        for shape in grid_shapes(x0, n):
            c.draw(shape, colour, (x0, 0, x0 + 21, 17))
        if plus:
            c.draw(rect(x0 + 11, 8, x0 + 20, 16), (42, 46, 51, 255), (x0, 0, x0 + 21, 17))
            c.draw(line(x0 + 15.5, 9.5, x0 + 15.5, 14.5, 1.4), colour, (x0, 0, x0 + 21, 17))
            c.draw(line(x0 + 13, 12, x0 + 18, 12, 1.4), colour, (x0, 0, x0 + 21, 17))
    c.save(name, POSITIONS)


def tool(name, shapes):
    c = Canvas(72, 18)
    for k, colour in enumerate(STATES):
        for shape in shapes(k * 18):
            c.draw(shape, colour, (k * 18, 0, k * 18 + 18, 18))
    c.save(name, POSITIONS)


def main():
    step_number("Num1.png", 1)
    step_number("Num2.png", 2)
    preset("Win1.png", 1)
    preset("Win4.png", 2)
    preset("Win9.png", 3)
    preset("Win16.png", 4)
    preset("WinUser.png", 3, plus=True)
    # Clear all: a screen with a cross over it.
    tool("ToolbarScreenClean.png", lambda x0: [rect_outline(x0 + 2.5, 3.5, x0 + 15.5, 14.5, 1.2),
                                               line(x0 + 5.5, 6.5, x0 + 12.5, 11.5, 1.6),
                                               line(x0 + 12.5, 6.5, x0 + 5.5, 11.5, 1.6)])
    # Fuse: four blocks with arrows pointing to the middle.
    tool("ToolbarScreenSeparate.png", lambda x0: [rect_outline(x0 + 2.5, 2.5, x0 + 15.5, 15.5, 1.2),
                                                  line(x0 + 5, 9, x0 + 8, 9, 1.4), line(x0 + 10, 9, x0 + 13, 9, 1.4),
                                                  line(x0 + 8, 9, x0 + 6.5, 7.5, 1.2),
                                                  line(x0 + 8, 9, x0 + 6.5, 10.5, 1.2),
                                                  line(x0 + 10, 9, x0 + 11.5, 7.5, 1.2),
                                                  line(x0 + 10, 9, x0 + 11.5, 10.5, 1.2)])
    # Unfuse: one block split into two by a gap.
    tool("ToolbarScreenADD.png", lambda x0: [rect_outline(x0 + 2.5, 2.5, x0 + 7.5, 15.5, 1.2),
                                             rect_outline(x0 + 10.5, 2.5, x0 + 15.5, 15.5, 1.2),
                                             line(x0 + 9, 2, x0 + 9, 16, 0.8)])


if __name__ == "__main__":
    main()
