#!/usr/bin/env python3
"""Draws the wall cards' pictures of the NimbrelBase skin (TV-Matrix/):

- Setting.png (a cog: edit the wall) and ListDelete.png (a bin: delete it), strips of four 18 x 18
  frames in the cards' order: disabled (x 0), under the mouse (x 18), pressed (x 36) and resting
  (x 54, the last frame).
- VideoWallAdd.png: the plus on the strip's add button, 48 x 48.

Standard library only; shares the drawing helpers of make_titlebar_skin.py. Run from anywhere;
the files land in ../Skin/NimbrelBase/TV-Matrix beside this script.
"""
import math
import os

from make_titlebar_skin import OUT, Canvas, line, rect_outline, ring

FOLDER = os.path.join(OUT, "TV-Matrix")
GREY = (97, 107, 122, 255)
DISABLED = (196, 201, 209, 255)


def strip(name, shapes, hover, pressed):
    c = Canvas(72, 18)
    for k, colour in enumerate((DISABLED, hover, pressed, GREY)):
        for shape in shapes(k * 18):
            c.draw(shape, colour, (k * 18, 0, k * 18 + 18, 18))
    c.save(name, FOLDER)


def cog(x0):
    shapes = [ring(x0 + 9, 9, 4.2, 1.6)]
    for tooth in range(8):
        a = tooth * math.pi / 4
        shapes.append(line(x0 + 9 + 5.2 * math.cos(a), 9 + 5.2 * math.sin(a),
                           x0 + 9 + 7.2 * math.cos(a), 9 + 7.2 * math.sin(a), 2.0))
    return shapes


def bin_(x0):
    return [line(x0 + 3.5, 4.5, x0 + 14.5, 4.5, 1.4), line(x0 + 7, 2.5, x0 + 11, 2.5, 1.4),
            rect_outline(x0 + 4.8, 5.5, x0 + 13.2, 15.5, 1.3),
            line(x0 + 7.6, 8, x0 + 7.6, 13, 1.1), line(x0 + 10.4, 8, x0 + 10.4, 13, 1.1)]


def main():
    strip("Setting.png", cog, (46, 125, 220, 255), (30, 92, 170, 255))
    strip("ListDelete.png", bin_, (232, 72, 72, 255), (190, 40, 40, 255))
    c = Canvas(48, 48)
    for shape in (line(24, 9, 24, 39, 3.0), line(9, 24, 39, 24, 3.0)):
        c.draw(shape, (138, 145, 156, 255))
    c.save("VideoWallAdd.png", FOLDER)


if __name__ == "__main__":
    main()
