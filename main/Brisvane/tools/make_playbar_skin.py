#!/usr/bin/env python3
"""Draws the view tool bar's pictures of the NimbrelBase skin: the pane buttons (recording, sound,
snapshot, talk, definition, flip), the playback buttons, the view buttons (split, custom split,
full screen, close all, pages, download), the split slider and its number bubble.

Standard library only; shares the drawing helpers of make_titlebar_skin.py. Run from anywhere;
the files land in ../Skin/NimbrelBase beside this script.
"""
import os

from make_titlebar_skin import OUT, Canvas, arc, disc, line, rect, rect_outline, ring

# Glyph colour of each state; "disable" is greyed.
STATE_COLOURS = {
    "normal": (96, 104, 118, 255),
    "hover": (43, 88, 249, 255),
    "pressed": (30, 62, 180, 255),
    "disable": (190, 194, 200, 255),
}


def triangle(ax, ay, bx, by, cx, cy):
    def inside(x, y):
        d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
        d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
        d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)
    return inside


GLYPHS = {
    "record": [ring(10, 10, 6, 1.6), disc(10, 10, 2.5)],
    "recording": [ring(10, 10, 6, 1.6), rect(7.5, 7.5, 12.5, 12.5)],
    "play": [triangle(6, 4, 6, 16, 16, 10)],
    "pause": [rect(5.5, 4, 8.5, 16), rect(11.5, 4, 14.5, 16)],
    "stop": [rect(5, 5, 15, 15)],
    "slow": [triangle(10, 5, 10, 15, 3, 10), triangle(17, 5, 17, 15, 10, 10)],
    "speed": [triangle(3, 5, 3, 15, 10, 10), triangle(10, 5, 10, 15, 17, 10)],
    "speedsel": [triangle(2, 4, 10, 4, 6, 9)],
    "playback": [arc(10, 10, 6, 1.6, -150, -90), line(10, 10, 10, 6, 1.4), line(10, 10, 13, 12, 1.4),
                 triangle(2, 5, 6, 9, 2, 10)],
    "audio": [rect(3, 7.5, 7, 12.5), triangle(7, 7.5, 12, 3.5, 12, 16.5), arc(12, 10, 4, 1.4, -180, 120)],
    "audio-no": [rect(3, 7.5, 7, 12.5), triangle(7, 7.5, 12, 3.5, 12, 16.5), line(14, 7, 18, 13, 1.4),
                 line(18, 7, 14, 13, 1.4)],
    "talk": [rect_outline(7.5, 3, 12.5, 11, 1.5), arc(10, 9, 6, 1.4, -180, 0), line(10, 15, 10, 17.5, 1.4)],
    "talking": [rect(7.5, 3, 12.5, 11), arc(10, 9, 6, 1.4, -180, 0), line(10, 15, 10, 17.5, 1.4)],
    "snap": [rect_outline(3, 6, 17, 16, 1.5), rect(7, 3.5, 13, 6), ring(10, 11, 3, 1.4)],
    "screen": [line(3, 3, 8, 3, 1.5), line(3, 3, 3, 8, 1.5), line(17, 3, 12, 3, 1.5), line(17, 3, 17, 8, 1.5),
               line(3, 17, 8, 17, 1.5), line(3, 17, 3, 12, 1.5), line(17, 17, 12, 17, 1.5), line(17, 17, 17, 12, 1.5)],
    "closeall": [rect_outline(3, 3, 17, 17, 1.5), line(7, 7, 13, 13, 1.5), line(13, 7, 7, 13, 1.5)],
    "download": [line(10, 3, 10, 13, 1.6), triangle(5.5, 9, 14.5, 9, 10, 14), line(4, 17, 16, 17, 1.6)],
    "cut": [rect_outline(3, 4, 17, 16, 1.5), line(10, 4, 10, 16, 1.3), line(3, 10, 10, 10, 1.3)],
    "back": [line(6, 10, 16, 10, 1.6), triangle(3, 10, 8, 5, 8, 15)],
    "PrePage": [triangle(13, 4, 13, 16, 5, 10)],
    "NextPage": [triangle(7, 4, 7, 16, 15, 10)],
    "CircleDisplay_PlanList": [line(4, 5, 16, 5, 1.5), line(4, 10, 16, 10, 1.5), line(4, 15, 11, 15, 1.5),
                               ring(15, 15, 2.5, 1.2)],
    "overturn": [triangle(3, 9, 9, 3, 9, 9), triangle(17, 11, 11, 17, 11, 11), line(10, 2, 10, 18, 1.2)],
    "4": [rect_outline(3, 3, 17, 17, 1.4), line(10, 3, 10, 17, 1.2), line(3, 10, 17, 10, 1.2)],
    "16": [rect_outline(3, 3, 17, 17, 1.4)] + [line(3 + 3.5 * k, 3, 3 + 3.5 * k, 17, 1.0) for k in (1, 2, 3)]
          + [line(3, 3 + 3.5 * k, 17, 3 + 3.5 * k, 1.0) for k in (1, 2, 3)],
}

# File name of each picture: glyph, state, file (the names the tool bar's style sheets give).
FILES = []


def states(glyph, pattern, names=("normal", "hover", "disable")):
    for state in names:
        FILES.append((glyph, state, pattern.format(state)))


for glyph in ("record", "recording", "playback", "audio", "audio-no", "talk", "talking", "screen", "closeall",
              "download", "4", "16", "PrePage", "NextPage"):
    states(glyph, glyph + "-{}.png", ("normal", "hover"))
for glyph in ("record", "playback", "talk", "screen", "closeall", "download", "4", "16", "PrePage", "NextPage"):
    FILES.append((glyph, "disable", glyph + "-disable.png"))
FILES.append(("audio-no", "disable", "audio-disable.png"))
for glyph in ("play", "pause", "stop"):
    FILES += [(glyph, "normal", glyph + ".png"), (glyph, "hover", glyph + "-hover.png"),
              (glyph, "disable", glyph + "-disable.png")]
FILES += [("back", "normal", "back-normal.png"), ("back", "hover", "back-horver.png"),
          ("back", "disable", "back-disable.png"),
          ("CircleDisplay_PlanList", "normal", "CircleDisplay_PlanList_normal.png"),
          ("CircleDisplay_PlanList", "hover", "CircleDisplay_PlanList_hover.png"),
          ("snap", "normal", "snap1.png"), ("snap", "hover", "snap1-h.png"), ("snap", "disable", "snap1-d.png"),
          ("cut", "normal", "cut.png"), ("cut", "hover", "cut-hover.png"),
          ("overturn", "normal", "playbar/overturn_n.png"), ("overturn", "hover", "playbar/overturn_h.png"),
          ("overturn", "disable", "playbar/overturn_d.png")]
for glyph in ("slow", "speed"):
    FILES += [(glyph, "normal", "PlayButton/%s-n.png" % glyph), (glyph, "hover", "PlayButton/%s-h.png" % glyph),
              (glyph, "disable", "PlayButton/%s-d.png" % glyph)]
FILES += [("speedsel", "normal", "PlayButton/speedsel-n.png"), ("speedsel", "hover", "PlayButton/speedsel-h.png")]


def save(canvas, name):
    folder, _, file_name = name.rpartition("/")
    if folder:
        canvas.save(file_name, os.path.join(OUT, folder))
    else:
        canvas.save(file_name)


def main():
    for glyph, state, name in FILES:
        size = (12, 12) if glyph == "speedsel" else (20, 20)
        c = Canvas(*size)
        for shape in GLYPHS[glyph]:
            c.draw(shape, STATE_COLOURS[state])
        save(c, name)
    # Definition and aspect buttons carry white text on a rounded plate.
    for state, colour in (("normal", (96, 104, 118, 255)), ("hover", (43, 88, 249, 255)),
                          ("disable", (190, 194, 200, 255))):
        c = Canvas(32, 20)
        c.draw(rect(1, 1, 31, 19), colour)
        save(c, "stream-%s.png" % state)
    # Split slider: a thin groove and a round handle.
    c = Canvas(100, 15)
    c.draw(rect(0, 6, 100, 9), (200, 204, 212, 255))
    save(c, "GrooveHor.png")
    for state, colour in (("Normal", (96, 104, 118, 255)), ("Hover", (43, 88, 249, 255)),
                          ("Pressed", (30, 62, 180, 255)), ("Disabled", (190, 194, 200, 255))):
        c = Canvas(15, 15)
        c.draw(disc(7.5, 7.5, 6.5), colour)
        save(c, "Handle%s.png" % state)
    # The number bubble over the slider (read by content, whatever its suffix says).
    c = Canvas(39, 39)
    c.draw(disc(19.5, 17, 15), (255, 255, 255, 255))
    c.draw(ring(19.5, 17, 15, 1.2), (200, 204, 212, 255))
    c.draw(triangle(15, 30, 24, 30, 19.5, 37), (255, 255, 255, 255))
    save(c, "playbar/tip_null.jpg")


if __name__ == "__main__":
    main()
