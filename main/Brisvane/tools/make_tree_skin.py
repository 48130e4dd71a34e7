#!/usr/bin/env python3
"""Draws the organisation tree's pictures of the NimbrelBase skin: the node icons the tree models
read from TV-Matrix/treeview/Images/TreeIcon/ (groups, regions, maps, every device and channel
row in its states) and the two branch arrows the tree control's style sheet names under
Skin/DustyBlue/VogGui/View/ (the kit's own folder, spelt as the sheet spells it), and the
access-control trees' sub-controller and door pictures under TV-Matrix/ACS/DeviceTree/.

Every icon is 16 x 16: a glyph in the state's colours (blue online, grey offline), with a small
badge for the states beyond those: green for a channel watched live, orange for playback, red for
an armed alarm panel, grey for a disarmed one.

Standard library only (the canvas of make_titlebar_skin). Run from anywhere; the files land in
../Skin beside this script.
"""
import math
import os

from make_titlebar_skin import Canvas, disc, line, rect, ring

HERE = os.path.dirname(os.path.abspath(__file__))
ICONS = os.path.join(HERE, "..", "Skin", "NimbrelBase", "TV-Matrix", "treeview", "Images", "TreeIcon")
ARROWS = os.path.join(HERE, "..", "Skin", "DustyBlue", "VogGui", "View")
ACCESS = os.path.join(HERE, "..", "Skin", "NimbrelBase", "TV-Matrix", "ACS", "DeviceTree")

ONLINE = {"main": (38, 118, 204, 255), "light": (170, 205, 240, 255), "dark": (20, 70, 130, 255)}
OFFLINE = {"main": (150, 156, 164, 255), "light": (214, 218, 223, 255), "dark": (100, 106, 114, 255)}
WHITE = (255, 255, 255, 255)

BADGES = {
    "Monitor": (46, 170, 90, 255),
    "Playback": (232, 140, 36, 255),
    "Defence": (214, 58, 58, 255),
    "WithDraw": (128, 134, 142, 255),
}


def polygon(points):
    """Inside test of a closed polygon (even-odd rule)."""
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def rounded(x0, y0, x1, y1, r):
    return lambda x, y: (x0 <= x <= x1 and y0 <= y <= y1
                         and math.hypot(max(x0 + r - x, x - (x1 - r), 0), max(y0 + r - y, y - (y1 - r), 0)) <= r)


# ---- glyphs: lists of (shape, colour key) drawn in order ----

def camera():
    return [(rounded(1, 5, 11, 11, 1.5), "main"), (polygon([(11, 7), (15, 4.5), (15, 11.5), (11, 9)]), "main"),
            (disc(5, 8, 1.6), "light")]


def recorder(marks=3):
    shapes = [(rounded(1, 5, 15, 11.5, 1.2), "main")]
    for k in range(marks):
        shapes.append((disc(4 + 2.5 * k, 8.3, 0.9), "light"))
    shapes.append((line(10.5, 8.3, 13, 8.3, 1.2), "light"))
    return shapes


def net_recorder():
    return recorder(2) + [(line(8, 11.5, 8, 14, 1.2), "dark"), (line(4, 14.5, 12, 14.5, 1.2), "dark")]


def storage():
    return [(rounded(2, 1.5, 14, 5, 1), "main"), (rounded(2, 6.2, 14, 9.7, 1), "main"),
            (rounded(2, 10.9, 14, 14.4, 1), "main"), (disc(11.5, 3.2, 0.8), "light"),
            (disc(11.5, 8, 0.8), "light"), (disc(11.5, 12.7, 0.8), "light")]


def video_server():
    return [(rounded(1, 4, 15, 12, 1.2), "main"), (ring(6, 8, 2.4, 1.2), "light"), (disc(6, 8, 0.9), "light"),
            (line(10, 6.5, 13, 6.5, 1), "light"), (line(10, 9.5, 13, 9.5, 1), "light")]


def screen(inner):
    return [(rounded(1, 2, 15, 12, 1), "main"), (rect(7, 12, 9, 13.5), "dark"), (rect(4, 13.5, 12, 14.8), "dark")] + inner


def decoder():
    return [(rounded(1, 4, 11, 12, 1.2), "main"), (line(7, 8, 14, 8, 1.4), "dark"),
            (polygon([(12, 5.5), (15.5, 8), (12, 10.5)]), "dark"), (disc(4, 8, 1.2), "light")]


def matrix():
    shapes = [(rounded(1, 1, 15, 15, 1.2), "main")]
    for i in range(3):
        for j in range(3):
            x, y = 3 + 4 * i, 3 + 4 * j
            shapes.append((rect(x, y, x + 2.5, y + 2.5), "light"))
    return shapes


def big_screen():
    return [(rounded(0.5, 2, 15.5, 11, 1), "main"), (rect(2, 3.5, 14, 9.5), "light"), (rect(7, 11, 9, 13), "dark"),
            (rect(3, 13, 13, 14.5), "dark")]


def door_station():
    return [(rounded(4, 0.8, 12, 15.2, 1.5), "main"), (disc(8, 4.2, 1.8), "light"),
            (line(6, 9, 10, 9, 1), "light"), (line(6, 11, 10, 11, 1), "light"), (disc(8, 13.3, 0.9), "light")]


def access_control():
    shapes = [(rounded(3, 0.8, 13, 15.2, 1.5), "main"), (rect(5, 2.5, 11, 5), "light")]
    for i in range(3):
        for j in range(3):
            shapes.append((disc(5.5 + 2.5 * i, 7.5 + 2.5 * j, 0.8), "light"))
    return shapes


def cash_machine():
    return [(polygon([(3, 3), (13, 3), (15, 10), (1, 10)]), "main"), (rect(5, 4.5, 11, 6.5), "light"),
            (rect(1, 11, 15, 14.5), "dark"), (line(6, 12.7, 10, 12.7, 1), "light")]


def pc_recorder():
    return [(rounded(1, 2, 10.5, 10, 1), "main"), (rect(2.5, 3.5, 9, 8.5), "light"), (rect(4, 10, 7.5, 12.5), "dark"),
            (rounded(11.5, 2, 15, 14.5, 0.8), "main"), (line(12.3, 4.5, 14.2, 4.5, 0.9), "light")]


def alarm_panel():
    return [(polygon([(8, 0.8), (14.5, 3), (14, 9), (8, 15.2), (2, 9), (1.5, 3)]), "main"),
            (line(8, 4, 8, 9, 1.6), "light"), (disc(8, 11.5, 1), "light")]


def attendance():
    return [(rounded(1, 3, 12, 13, 1.2), "main"), (rect(3, 5, 6.5, 9), "light"), (line(7.5, 6, 10.5, 6, 1), "light"),
            (line(7.5, 8.5, 10.5, 8.5, 1), "light"), (disc(12, 12, 3.4), "dark"), (line(12, 12, 12, 10, 0.9), "light"),
            (line(12, 12, 13.5, 12, 0.9), "light")]


def generic():
    return [(rounded(2, 2, 14, 14, 2), "main"), (ring(8, 6.5, 2.2, 1.3), "light"), (line(8, 8.7, 8, 10, 1.3), "light"),
            (disc(8, 12, 0.9), "light")]


def video_channel():
    return [(rounded(2, 5.5, 10.5, 10.5, 1.2), "main"), (polygon([(10.5, 7), (14, 5), (14, 11), (10.5, 9)]), "main")]


def bell():
    return [(lambda x, y: y <= 11 and math.hypot((x - 8) / 4.8, (y - 8.5) / 6.5) <= 1, "main"),
            (rect(2.5, 10.5, 13.5, 12), "main"), (disc(8, 13.5, 1.4), "dark")]


def siren():
    return [(lambda x, y: y <= 11 and math.hypot((x - 8) / 4.2, (y - 11) / 6) <= 1, "main"),
            (rect(2.5, 11, 13.5, 13.5), "dark"), (line(1.5, 4, 3.3, 5.5, 1), "dark"), (line(14.5, 4, 12.7, 5.5, 1), "dark"),
            (line(8, 0.5, 8, 2.5, 1), "dark")]


def indoor_monitor():
    return [(rounded(1, 2, 12, 14, 1.2), "main"), (rect(2.5, 3.5, 10.5, 10), "light"),
            (rounded(12.5, 3, 15.2, 13, 1.2), "dark")]


def door():
    return [(rect(3.5, 1, 12.5, 15), "main"), (rect(5, 2.5, 11, 15), "light"), (disc(9.6, 8.5, 0.9), "dark")]


def folder():
    return [(polygon([(1, 3), (6, 3), (7.5, 4.8), (15, 4.8), (15, 13.5), (1, 13.5)]), "main"),
            (rect(1, 6.5, 15, 13.5), "light")]


def region():
    return [(lambda x, y: math.hypot(x - 8, y - 6) <= 5 or polygon([(4, 8), (12, 8), (8, 15)])(x, y), "main"),
            (disc(8, 6, 2), "light")]


def emap():
    return [(polygon([(1, 3.5), (5.5, 2), (10.5, 3.5), (15, 2), (15, 13), (10.5, 14.5), (5.5, 13), (1, 14.5)]), "main"),
            (line(5.5, 2.5, 5.5, 12.5, 0.9), "light"), (line(10.5, 4, 10.5, 14, 0.9), "light")]


def channel_screen(kind):
    inner = {
        "DecoderOut": [(line(4, 7, 10, 7, 1.4), "main"), (polygon([(9, 4.8), (12.5, 7), (9, 9.2)]), "main")],
        "VideoMatrixOut": [(rect(3.5, 4, 7.5, 6.7), "main"), (rect(8.5, 4, 12.5, 6.7), "main"),
                           (rect(3.5, 7.5, 7.5, 10.2), "main"), (rect(8.5, 7.5, 12.5, 10.2), "main")],
        "RavikOut": [(rect(3, 4, 13, 6), "main"), (rect(3, 7, 13, 10), "main")],
    }[kind]
    return [(rounded(1, 2, 15, 12, 1), "dark"), (rect(2.5, 3.2, 13.5, 10.8), "light"), (rect(7, 12, 9, 13.5), "dark"),
            (rect(4, 13.5, 12, 14.8), "dark")] + inner


DEVICES = {
    "Generic": (generic, ("Offline", "Online")),
    "NetCamera": (camera, ("Offline", "Online", "Monitor", "Playback")),
    "VideoRecorder": (recorder, ("Offline", "Online")),
    "NetRecorder": (net_recorder, ("Offline", "Online")),
    "StorageServer": (storage, ("Offline", "Online")),
    "VideoServer": (video_server, ("Offline", "Online")),
    "Decoder": (decoder, ("Offline", "Online")),
    "VideoMatrix": (matrix, ("Offline", "Online")),
    "Ravik": (big_screen, ("Offline", "Online")),
    "DoorStation": (door_station, ("Offline", "Online", "Monitor")),
    "AccessControl": (access_control, ("Offline", "Online")),
    "CashMachine": (cash_machine, ("Offline", "Online")),
    "PcRecorder": (pc_recorder, ("Offline", "Online")),
    "AlarmPanel": (alarm_panel, ("Offline", "Online", "Defence", "WithDraw")),
    "Attendance": (attendance, ("Offline", "Online")),
    "VideoChannel": (video_channel, ("Offline", "Online", "Monitor", "Playback")),
    "DecoderOut": (lambda: channel_screen("DecoderOut"), ("Offline", "Online")),
    "VideoMatrixOut": (lambda: channel_screen("VideoMatrixOut"), ("Offline", "Online")),
    "RavikOut": (lambda: channel_screen("RavikOut"), ("Offline", "Online")),
    "IndoorMonitor": (indoor_monitor, ("Offline", "Online")),
    "DoorChannel": (door, ("Offline", "Online")),
}

# One picture whatever the state.
SINGLE = {"Group": folder, "Region": region, "Emap": emap, "AlarmInput": bell, "AlarmOutput": siren}


def badge(canvas, state):
    colour = BADGES[state]
    canvas.draw(disc(12, 12, 4), WHITE)
    canvas.draw(disc(12, 12, 3.3), colour)
    if state == "Monitor":
        canvas.draw(lambda x, y: math.hypot((x - 12) / 2.3, (y - 12) / 1.3) <= 1, WHITE)
        canvas.draw(disc(12, 12, 0.7), colour)
    elif state == "Playback":
        canvas.draw(line(12, 12, 12, 10, 0.9), WHITE)
        canvas.draw(line(12, 12, 13.6, 12, 0.9), WHITE)
    elif state == "Defence":
        canvas.draw(line(10.4, 12, 11.6, 13.3, 1), WHITE)
        canvas.draw(line(11.6, 13.3, 13.8, 10.8, 1), WHITE)
    else:
        canvas.draw(line(10.3, 12, 13.7, 12, 1.1), WHITE)


def icon(name, glyph, palette, state=None, folder=ICONS):
    canvas = Canvas(16, 16)
    for shape, key in glyph():
        canvas.draw(shape, palette[key])
    if state in BADGES:
        badge(canvas, state)
    canvas.save(name, folder)


def arrow(name, points):
    canvas = Canvas(16, 16)
    canvas.draw(polygon(points), (110, 118, 128, 255))
    canvas.save(name, ARROWS)


def main():
    for word, (glyph, states) in DEVICES.items():
        for state in states:
            icon(word + state + ".png", glyph, OFFLINE if state in ("Offline", "WithDraw") else ONLINE, state)
    for word, glyph in SINGLE.items():
        icon(word + ".png", glyph, ONLINE)
    for state, palette in (("Offline", OFFLINE), ("Online", ONLINE)):
        icon("SubControl" + state + ".png", access_control, palette, folder=ACCESS)
        icon("Door" + state + ".png", door, palette, folder=ACCESS)
    arrow("normal_n.png", [(6, 4), (11, 8), (6, 12)])
    arrow("advanced_n.png", [(4, 6), (12, 6), (8, 11)])


if __name__ == "__main__":
    main()
