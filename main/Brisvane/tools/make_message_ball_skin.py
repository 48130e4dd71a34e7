#!/usr/bin/env python3
"""Draws the message ball's icons of the NimbrelBase skin (read, unread, event, system, alarm and
reform messages, each with its hover look) into ../Skin/NimbrelBase/messageCenter.

Standard library only; the drawing helpers are those of make_titlebar_skin.py beside this script.
"""
import math
import os

from make_titlebar_skin import Canvas, OUT, disc, line, rect, ring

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
        # Unread counts present: the bell stands out in the product's blue; the count itself is a
        # badge the client draws over the icon.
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


if __name__ == "__main__":
    main()
