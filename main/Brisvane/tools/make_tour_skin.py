#!/usr/bin/env python3
"""Draws the tour plan bar's pictures of the NimbrelBase skin: the tile icons of a task, a timed
plan and an immediate plan, the tile's suspend, play and stop buttons, and the bar's button to the
tour configuration page.

Standard library only; shares the drawing helpers of make_titlebar_skin.py. Run from anywhere;
the files land in ../Skin/NimbrelBase beside this script.
"""
import math

from make_titlebar_skin import Canvas, arc, disc, line, rect, rect_outline, ring
from make_playbar_skin import triangle

BLUE = (43, 88, 249, 255)
GREY = (96, 104, 118, 255)
WHITE = (255, 255, 255, 255)


def tile_icons():
    # A task: a screen split in four.
    c = Canvas(15, 17)
    c.draw(rect_outline(1.5, 3, 13.5, 14, 1.3), BLUE)
    c.draw(line(7.5, 3, 7.5, 14, 1.1), BLUE)
    c.draw(line(1.5, 8.5, 13.5, 8.5, 1.1), BLUE)
    c.save("CircleDisplay_Task.png")
    # A timed plan: a clock.
    c = Canvas(15, 17)
    c.draw(ring(7.5, 8.5, 5.8, 1.3), BLUE)
    c.draw(line(7.5, 8.5, 7.5, 5, 1.2), BLUE)
    c.draw(line(7.5, 8.5, 10, 10, 1.2), BLUE)
    c.save("CircleDisplay_TimingPlan.png")
    # An immediate plan: a turning arrow.
    c = Canvas(15, 17)
    c.draw(arc(7.5, 8.5, 5.5, 1.4, -60, -10), BLUE)
    c.draw(triangle(9.5, 1.8, 14.5, 4.5, 10.2, 7.2), BLUE)
    c.save("CircleDisplay_ImmediatePlan.png")


def round_button(name, shapes, plate):
    c = Canvas(20, 20)
    c.draw(disc(10, 10, 9.5), plate)
    for shape in shapes:
        c.draw(shape, WHITE)
    c.save(name)


def main():
    tile_icons()
    round_button("CircleDisplay_suspend.png", [rect(7, 6, 9, 14), rect(11, 6, 13, 14)], BLUE)
    round_button("CircleDisplay_play.png", [triangle(8, 5.5, 8, 14.5, 14.5, 10)], BLUE)
    round_button("CircleDisplay_stop.png", [rect(6.5, 6.5, 13.5, 13.5)], (214, 64, 64, 255))
    # The way to the tour configuration page: a gear.
    for state, colour in (("normal", GREY), ("hover", BLUE)):
        c = Canvas(20, 20)
        c.draw(ring(10, 10, 5.2, 2.2), colour)
        for k in range(8):
            a = math.radians(45 * k)
            c.draw(line(10 + 6 * math.cos(a), 10 + 6 * math.sin(a), 10 + 8.6 * math.cos(a), 10 + 8.6 * math.sin(a),
                        2.4), colour)
        c.draw(disc(10, 10, 1.6), colour)
        c.save("CircleDisplay_Config_%s.png" % state)


if __name__ == "__main__":
    main()
