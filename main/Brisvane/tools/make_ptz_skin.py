#!/usr/bin/env python3
"""Draws the PTZ corner's pictures of the NimbrelBase skin: the direction pad in each of its
states (the pad's "ptzStatus" names the picture), the centre button, the fold arrow, the zoom,
focus and iris buttons, the preset and cruise tabs, the add button, the preset and cruise row
buttons and the search box's buttons.

Standard library only; shares the drawing helpers of make_titlebar_skin.py and the state
colours of make_playbar_skin.py. Run from anywhere; the files land in ../Skin/NimbrelBase/ptz.
"""
import math
import os

from make_playbar_skin import STATE_COLOURS, triangle
from make_titlebar_skin import OUT, Canvas, arc, disc, line, rect, rect_outline, ring

PTZ_OUT = os.path.join(OUT, "ptz")

NAVY = (31, 42, 58, 255)
NAVY_EDGE = (58, 72, 94, 255)
NAVY_LIGHT = (44, 60, 86, 255)
SEAM = (48, 62, 84, 255)
GLYPH = (200, 208, 220, 255)
ACCENT = (43, 88, 249, 255)
ACCENT_DARK = (30, 62, 180, 255)
WHITE = (255, 255, 255, 255)

# The pad: 132 x 132, centre (66, 66), the live ring between the radii 27 and 64.
PAD = 132
CX = CY = 66
INNER = 27
OUTER = 63.5


def sector(centre_deg, half_width_deg):
    """The part of the pad's ring within half_width degrees of centre_deg (screen angles, y down)."""
    def inside(x, y):
        dist = math.hypot(x - CX, y - CY)
        if not INNER < dist < OUTER:
            return False
        diff = (math.degrees(math.atan2(y - CY, x - CX)) - centre_deg + 180) % 360 - 180
        return abs(diff) < half_width_deg
    return inside


def arrow(angle_deg):
    """A small triangle on the ring's middle radius pointing away from the centre."""
    a = math.radians(angle_deg)
    ux, uy = math.cos(a), math.sin(a)
    tip = 53.5
    base = 44.5
    half = 5.0
    tx, ty = CX + ux * tip, CY + uy * tip
    bx, by = CX + ux * base, CY + uy * base
    return (triangle(tx, ty, bx - uy * half, by + ux * half, bx + uy * half, by - ux * half),
            (min(tx, bx) - half - 1, min(ty, by) - half - 1, max(tx, bx) + half + 1, max(ty, by) + half + 1))


def pad(directions, pressed):
    """directions: screen angles of the arrows; pressed: index into directions, or None."""
    step = 360.0 / len(directions)
    c = Canvas(PAD, PAD)
    c.draw(lambda x, y: INNER < math.hypot(x - CX, y - CY) <= OUTER, NAVY)
    c.draw(ring(CX, CY, OUTER - 0.7, 1.2), NAVY_EDGE)
    c.draw(ring(CX, CY, INNER + 0.7, 1.2), NAVY_EDGE, (CX - 30, CY - 30, CX + 30, CY + 30))
    for k in range(len(directions)):
        a = math.radians(directions[k] + step / 2)
        c.draw(line(CX + math.cos(a) * (INNER + 2), CY + math.sin(a) * (INNER + 2),
                    CX + math.cos(a) * (OUTER - 2), CY + math.sin(a) * (OUTER - 2), 1.0), SEAM)
    if pressed is not None:
        c.draw(sector(directions[pressed], step / 2 - 0.8), ACCENT)
    for k, angle in enumerate(directions):
        shape, box = arrow(angle)
        c.draw(shape, WHITE if k == pressed else GLYPH, box)
    return c


def save(canvas, name):
    canvas.save(name, PTZ_OUT)


def draw_pads():
    # Eight directions: "ptzStatus" 1..8 press up, up-right, right, down-right, down, down-left,
    # left, up-left; 0 is idle.
    eight = [-90 + 45 * k for k in range(8)]
    save(pad(eight, None), "pad-0.png")
    for k in range(8):
        save(pad(eight, k), "pad-%d.png" % (k + 1))
    # Four directions: 10..13 press up, right, down, left; 9 is idle.
    four = [-90 + 90 * k for k in range(4)]
    save(pad(four, None), "pad-9.png")
    for k in range(4):
        save(pad(four, k), "pad-%d.png" % (k + 10))


def draw_centre():
    # The centre check box (48 x 48): local control off, hovered, on.
    for name, back, fore in (("centre-normal", NAVY, GLYPH), ("centre-hover", NAVY_LIGHT, WHITE),
                             ("centre-checked", ACCENT, WHITE), ("centre-checked-hover", ACCENT_DARK, WHITE)):
        c = Canvas(48, 48)
        c.draw(disc(24, 24, 22), back)
        c.draw(ring(24, 24, 21.4, 1.2), NAVY_EDGE if back in (NAVY, NAVY_LIGHT) else back)
        c.draw(ring(24, 24, 7.5, 1.8), fore)
        c.draw(disc(24, 24, 2.2), fore)
        for x0, y0, x1, y1 in ((24, 11, 24, 16), (24, 32, 24, 37), (11, 24, 16, 24), (32, 24, 37, 24)):
            c.draw(line(x0, y0, x1, y1, 1.8), fore)
        save(c, name + ".png")


def plus_minus(cx, cy, half, width, plus):
    shapes = [line(cx - half, cy, cx + half, cy, width)]
    if plus:
        shapes.append(line(cx, cy - half, cx, cy + half, width))
    return shapes


GLYPHS = {
    "zoom-plus": [ring(8.5, 8.5, 5.8, 1.5), line(12.8, 12.8, 17, 17, 2.2)] + plus_minus(8.5, 8.5, 2.8, 1.4, True),
    "zoom-minus": [ring(8.5, 8.5, 5.8, 1.5), line(12.8, 12.8, 17, 17, 2.2)] + plus_minus(8.5, 8.5, 2.8, 1.4, False),
    "focus-plus": [line(3, 3, 7, 3, 1.5), line(3, 3, 3, 7, 1.5), line(17, 3, 13, 3, 1.5), line(17, 3, 17, 7, 1.5),
                   line(3, 17, 7, 17, 1.5), line(3, 17, 3, 13, 1.5), line(17, 17, 13, 17, 1.5),
                   line(17, 17, 17, 13, 1.5)] + plus_minus(10, 10, 3.5, 1.5, True),
    "focus-minus": [line(3, 3, 7, 3, 1.5), line(3, 3, 3, 7, 1.5), line(17, 3, 13, 3, 1.5), line(17, 3, 17, 7, 1.5),
                    line(3, 17, 7, 17, 1.5), line(3, 17, 3, 13, 1.5), line(17, 17, 13, 17, 1.5),
                    line(17, 17, 17, 13, 1.5)] + plus_minus(10, 10, 3.5, 1.5, False),
    "iris-plus": [ring(10, 10, 7.5, 1.5)] + [arc(10, 10, 4.6, 1.0, a, a + 300) for a in (-180,)]
                 + plus_minus(10, 10, 2.6, 1.4, True),
    "iris-minus": [ring(10, 10, 7.5, 1.5)] + [arc(10, 10, 4.6, 1.0, a, a + 300) for a in (-180,)]
                  + plus_minus(10, 10, 2.6, 1.4, False),
    "preset": [lambda x, y: (math.hypot(x - 10, y - 8) <= 5.5 or triangle(5.2, 9.5, 14.8, 9.5, 10, 17.5)(x, y))
               and math.hypot(x - 10, y - 8) > 2.2],
    "cruise": [line(4, 15, 10, 6, 1.4), line(10, 6, 16, 13, 1.4), disc(4, 15, 2.3), disc(10, 6, 2.3),
               disc(16, 13, 2.3)],
    "add": [line(2, 7, 12, 7, 1.6), line(7, 2, 7, 12, 1.6)],
    "edit": [line(4, 12, 11.5, 4.5, 2.2), triangle(2.5, 13.5, 3, 10.8, 5.2, 13), line(2.5, 14.5, 13.5, 14.5, 1.0)],
    "delete": [line(3, 4.5, 13, 4.5, 1.3), line(6.5, 2.5, 9.5, 2.5, 1.3), rect_outline(4.5, 5.5, 11.5, 14, 1.2),
               line(7, 7.5, 7, 12, 1.0), line(9, 7.5, 9, 12, 1.0)],
    "locate": [ring(8, 8, 5, 1.3), disc(8, 8, 1.8), line(8, 1, 8, 3.5, 1.3), line(8, 12.5, 8, 15, 1.3),
               line(1, 8, 3.5, 8, 1.3), line(12.5, 8, 15, 8, 1.3)],
    "cruise-play": [ring(8, 8, 6.5, 1.2), triangle(6.3, 5, 6.3, 11, 11, 8)],
    "cruise-stop": [ring(8, 8, 6.5, 1.2), rect(5.5, 5.5, 10.5, 10.5)],
    "search": [ring(7, 7, 4.6, 1.4), line(10.4, 10.4, 14, 14, 1.8)],
    "unfold": [line(4, 10.5, 8, 6.5, 1.6), line(8, 6.5, 12, 10.5, 1.6)],
    "fold": [line(4, 6.5, 8, 10.5, 1.6), line(8, 10.5, 12, 6.5, 1.6)],
}

# glyph, canvas size, states (the "checked" state is drawn in the hover colour).
BUTTONS = [
    ("zoom-plus", 20, ("normal", "hover", "pressed", "disable")),
    ("zoom-minus", 20, ("normal", "hover", "pressed", "disable")),
    ("focus-plus", 20, ("normal", "hover", "pressed", "disable")),
    ("focus-minus", 20, ("normal", "hover", "pressed", "disable")),
    ("iris-plus", 20, ("normal", "hover", "pressed", "disable")),
    ("iris-minus", 20, ("normal", "hover", "pressed", "disable")),
    ("preset", 20, ("normal", "hover", "checked")),
    ("cruise", 20, ("normal", "hover", "checked")),
    ("add", 14, ("normal", "hover", "disable")),
    ("edit", 16, ("normal", "hover")),
    ("delete", 16, ("normal", "hover")),
    ("locate", 16, ("normal", "hover")),
    ("cruise-play", 16, ("normal", "hover")),
    ("cruise-stop", 16, ("normal", "hover")),
    ("search", 16, ("normal", "hover")),
    ("unfold", 16, ("normal", "hover")),
    ("fold", 16, ("normal", "hover")),
]


def draw_buttons():
    for glyph, size, states in BUTTONS:
        for state in states:
            c = Canvas(size, size)
            colour = STATE_COLOURS["hover" if state == "checked" else state]
            for shape in GLYPHS[glyph]:
                c.draw(shape, colour)
            save(c, "%s-%s.png" % (glyph, state))
    # The search box's clear button: a grey disc with a white cross.
    for state, colour in (("normal", (190, 194, 200, 255)), ("hover", STATE_COLOURS["normal"])):
        c = Canvas(14, 14)
        c.draw(disc(7, 7, 6), colour)
        c.draw(line(4.8, 4.8, 9.2, 9.2, 1.3), WHITE)
        c.draw(line(9.2, 4.8, 4.8, 9.2, 1.3), WHITE)
        save(c, "clear-%s.png" % state)


def main():
    os.makedirs(PTZ_OUT, exist_ok=True)
    draw_pads()
    draw_centre()
    draw_buttons()


if __name__ == "__main__":
    main()
