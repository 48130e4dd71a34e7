#!/usr/bin/env python3
"""Draws the message ball's icons of the NimbrelBase skin (read, unread, event, system, alarm and
reform messages, each with its hover look) and the pictures of the ball's menu (row icons, arrow,
close button and the five switches, off and on) into ../Skin/NimbrelBase/messageCenter.

Standard library only; the drawing helpers are those of make_titlebar_skin.py beside this script.
"""
import math
import os

from make_titlebar_skin import Canvas, OUT, arc, disc, line, rect, rect_outline, ring

BALL_OUT = os.path.join(OUT, "messageCenter")
SIZE = 65
C = SIZE / 2.0
RADIUS = 27.5

WHITE = (255, 255, 255, 255)


def bell(cx, cy, k=1.0):
    """A bell drawn as one shape: dome, body, rim and clapper."""
    dome = disc(cx, cy - 3 * k, 8 * k)
    body = rect(cx - 8 * k, cy - 3 * k, cx + 8 * k, cy + 6 * k)
    rim = rect(cx - 11 * k, cy + 5 * k, cx + 11 * k, cy + 8 * k)
    clapper = disc(cx, cy + 10.5 * k, 2.6 * k)
    knob = disc(cx, cy - 11.5 * k, 1.8 * k)
    return lambda x, y: dome(x, y) or body(x, y) or rim(x, y) or clapper(x, y) or knob(x, y)


def ball(face, ring_colour, hover):
    c = Canvas(SIZE, SIZE)
    # A soft shadow under the disc so the ball stands off any desktop.
    c.draw(disc(C, C + 1.5, RADIUS + 2.5), (0, 0, 0, 40))
    colour = tuple(min(255, v + 22) if i < 3 else v for i, v in enumerate(face)) if hover else face
    c.draw(disc(C, C, RADIUS), colour)
    c.draw(ring(C, C, RADIUS - 0.8, 1.6), ring_colour)
    return c


def main():
    blue = (46, 125, 220, 255)
    kinds = {
        # name: (face colour, ring colour, symbol drawer)
        "read": ((255, 255, 255, 255), (210, 218, 230, 255), lambda c: c.draw(bell(C, C), blue)),
        # Unread counts present: the bell stands out in the product's blue; the counts are in the
        # ball's menu.
        "noread": ((46, 125, 220, 255), (36, 105, 190, 255), lambda c: c.draw(bell(C, C), WHITE)),
        "alarmMessage": ((232, 72, 72, 255), (200, 50, 50, 255), lambda c: c.draw(bell(C, C), WHITE)),
        "eventMessage": ((245, 154, 35, 255), (220, 130, 20, 255),
                         lambda c: (c.draw(rect(C - 10, C - 13, C + 10, C + 13), WHITE),
                                    c.draw(line(C - 5, C + 1, C - 1, C + 5, 2.6), (245, 154, 35, 255)),
                                    c.draw(line(C - 1, C + 5, C + 6, C - 4, 2.6), (245, 154, 35, 255)))),
        "systemMessage": ((90, 110, 140, 255), (70, 88, 115, 255),
                          lambda c: (c.draw(disc(C, C - 10, 2.8), WHITE),
                                     c.draw(rect(C - 2.4, C - 4, C + 2.4, C + 12), WHITE))),
        "reformMessage": ((40, 170, 120, 255), (28, 140, 98, 255),
                          lambda c: (c.draw(line(C - 10, C, C - 3, C + 8, 4), WHITE),
                                     c.draw(line(C - 3, C + 8, C + 11, C - 8, 4), WHITE))),
    }
    for name, (face, edge, symbol) in kinds.items():
        for hover in (False, True):
            c = ball(face, edge, hover)
            symbol(c)
            c.save(name + ("-h.png" if hover else ".png"), BALL_OUT)


GREY = (150, 160, 176, 255)
BLUE = (46, 125, 220, 255)


def check(cx, cy, k):
    return [line(cx - 5 * k, cy, cx - 1.5 * k, cy + 3.5 * k, 2.2 * k), line(cx - 1.5 * k, cy + 3.5 * k, cx + 5 * k, cy - 3.5 * k, 2.2 * k)]


def menu_pictures():
    """The menu's pictures: row icons on coloured discs, the row arrow, the close button and the
    switches, each switch grey when off and blue when on."""
    def row_icon(name, colour, shapes):
        c = Canvas(24, 24)
        c.draw(disc(12, 12, 11.5), colour)
        for shape in shapes:
            c.draw(shape, WHITE)
        c.save(name, BALL_OUT)

    row_icon("menu-title.png", BLUE, [bell(12, 11, 0.55)])
    row_icon("menu-alarm.png", (232, 72, 72, 255), [bell(12, 11, 0.55)])
    row_icon("menu-evaluate.png", (245, 154, 35, 255), [rect_outline(7.5, 6.5, 16.5, 17.5, 1.6)] + check(12, 12, 0.6))
    row_icon("menu-reform.png", (40, 170, 120, 255), check(12, 12, 1.0))

    c = Canvas(8, 12)
    c.draw(line(2, 2, 6, 6, 1.6), GREY)
    c.draw(line(6, 6, 2, 10, 1.6), GREY)
    c.save("menu-arrow.png", BALL_OUT)

    for hover in (False, True):
        c = Canvas(25, 25)
        if hover:
            c.draw(disc(12.5, 12.5, 12), (232, 236, 242, 255))
        colour = (90, 100, 116, 255) if hover else GREY
        c.draw(line(8.5, 8.5, 16.5, 16.5, 1.6), colour)
        c.draw(line(16.5, 8.5, 8.5, 16.5, 1.6), colour)
        c.save("menu-close-hover.png" if hover else "menu-close.png", BALL_OUT)

    # The switches, drawn on 20 x 20 (the sound switch's picture is 16 x 16, centred in its box).
    switches = {
        # Hide the ball: a circle with a line through it.
        "hide": lambda s: [ring(10, 10, 7, 1.6), line(5, 15, 15, 5, 1.6)],
        # Hide into the screen edge: an arrow running into a bar.
        "edge": lambda s: [line(16, 3, 16, 17, 1.8), line(3, 10, 12.5, 10, 1.6), line(9, 6.5, 12.5, 10, 1.6),
                           line(9, 13.5, 12.5, 10, 1.6)],
        # Stay on top: a bar with an arrow rising to it.
        "top": lambda s: [line(3, 3.5, 17, 3.5, 1.8), line(10, 17, 10, 7, 1.6), line(6.5, 10.5, 10, 7, 1.6),
                          line(13.5, 10.5, 10, 7, 1.6)],
        # Speak alarms: a loudspeaker with its waves.
        "sound": lambda s: [rect(2 * s, 6 * s, 5 * s, 10 * s),
                            lambda x, y: 5 * s <= x <= 9 * s and abs(y - 8 * s) <= (x - 5 * s) + 2 * s,
                            arc(9 * s, 8 * s, 3 * s, 1.4, -180, 125), arc(9 * s, 8 * s, 5.5 * s, 1.4, -180, 125)],
        # Open the alarm linkage dialog: a camera.
        "link": lambda s: [rect_outline(3, 6, 12, 14, 1.6),
                           lambda x, y: 12 <= x <= 17 and abs(y - 10) <= (x - 12) * 0.8 + 0.8],
    }
    for name, shapes in switches.items():
        size = 16 if name == "sound" else 20
        for on in (False, True):
            c = Canvas(size, size)
            for shape in shapes(size / 16.0 if name == "sound" else 1.0):
                c.draw(shape, BLUE if on else GREY)
            c.save("switch-%s%s.png" % (name, "-on" if on else ""), BALL_OUT)


if __name__ == "__main__":
    main()
    menu_pictures()
