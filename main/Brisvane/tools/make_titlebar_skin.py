#!/usr/bin/env python3
"""Draws the title bar's pictures of the NimbrelBase skin (window buttons, help, messages, the
default user picture and logo, the tab close button, the about page's icon).

Standard library only: shapes are sampled 4 x 4 per pixel and written as RGBA PNG files.
Run from anywhere; the files land in ../Skin/NimbrelBase beside this script, the logo in
../Skin/Nimbrel, where the title bar always looks for it.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "Skin", "NimbrelBase")
LOGO_OUT = os.path.join(HERE, "..", "Skin", "Nimbrel")
SUB = 4


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(px - cx, py - cy)


def line(ax, ay, bx, by, width):
    return lambda x, y: seg_dist(x, y, ax, ay, bx, by) <= width / 2


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2


def arc(cx, cy, r, width, skip_from, skip_to):
    """A ring without the angles between skip_from and skip_to (degrees, y pointing down)."""
    def inside(x, y):
        angle = math.degrees(math.atan2(y - cy, x - cx))
        return abs(math.hypot(x - cx, y - cy) - r) <= width / 2 and not skip_from < angle < skip_to
    return inside


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rect_outline(x0, y0, x1, y1, width):
    return lambda x, y: (rect(x0 - width / 2, y0 - width / 2, x1 + width / 2, y1 + width / 2)(x, y)
                         and not rect(x0 + width / 2, y0 + width / 2, x1 - width / 2, y1 - width / 2)(x, y))


class Canvas:
    def __init__(self, w, h, background=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(background) for _ in range(w * h)]

    def draw(self, shape, colour, box=None):
        """Paints the shape; box (x0, y0, x1, y1), when given, bounds the pixels looked at."""
        r, g, b, a = colour
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        for j in range(max(0, int(y0)), min(self.h, int(y1) + 1)):
            for i in range(max(0, int(x0)), min(self.w, int(x1) + 1)):
                hits = 0
                for sj in range(SUB):
                    for si in range(SUB):
                        if shape(i + (si + 0.5) / SUB, j + (sj + 0.5) / SUB):
                            hits += 1
                if not hits:
                    continue
                alpha = a / 255.0 * hits / (SUB * SUB)
                dst = self.px[j * self.w + i]
                out_a = alpha + dst[3] / 255.0 * (1 - alpha)
                for k, c in enumerate((r, g, b)):
                    dst[k] = int(round((c * alpha + dst[k] * dst[3] / 255.0 * (1 - alpha)) / out_a)) if out_a else 0
                dst[3] = int(round(out_a * 255))

    def save(self, name, folder=OUT):
        raw = b"".join(b"\x00" + bytes(v for p in self.px[j * self.w:(j + 1) * self.w] for v in p)
                       for j in range(self.h))

        def chunk(tag, data):
            return (struct.pack(">I", len(data)) + tag + data
                    + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))

        png = (b"\x89PNG\r\n\x1a\n"
               + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(raw, 9))
               + chunk(b"IEND", b""))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png)


STATES = {
    "normal": ((0, 0, 0, 0), (200, 208, 220, 255)),
    "hover": ((255, 255, 255, 40), (255, 255, 255, 255)),
    "pressed": ((0, 0, 0, 60), (170, 180, 195, 255)),
}


def window_button(name, shapes, closing=False):
    for state, (back, fore) in STATES.items():
        if closing and state != "normal":
            back = (214, 64, 64, 255) if state == "hover" else (170, 40, 40, 255)
            fore = (255, 255, 255, 255)
        c = Canvas(26, 26)
        if back[3]:
            c.draw(rect(0, 0, 26, 26), back)
        for s in shapes:
            c.draw(s, fore)
        c.save("%s-%s.png" % (name, state))


def main():
    os.makedirs(OUT, exist_ok=True)
    window_button("min", [line(8, 13.5, 18, 13.5, 1.5)])
    window_button("max", [rect_outline(8, 8, 18, 18, 1.5)])
    window_button("reduction", [rect_outline(7.5, 10.5, 15.5, 18.5, 1.5),
                                line(10.5, 7.5, 18.5, 7.5, 1.5), line(18.5, 7.5, 18.5, 15.5, 1.5)])
    window_button("close", [line(8.5, 8.5, 17.5, 17.5, 1.6), line(17.5, 8.5, 8.5, 17.5, 1.6)], closing=True)

    for state, (_, fore) in STATES.items():
        c = Canvas(24, 26)
        c.draw(ring(12, 13, 8, 1.5), fore)
        c.draw(arc(12, 10.8, 2.8, 1.5, 70, 180), fore)
        c.draw(line(12 + 2.8 * math.cos(math.radians(70)), 10.8 + 2.8 * math.sin(math.radians(70)), 12, 15, 1.5), fore)
        c.draw(disc(12, 17.4, 1.0), fore)
        c.save("help-%s.png" % state)

    for badge in (False, True):
        c = Canvas(22, 22)
        fore = STATES["normal"][1]
        c.draw(rect_outline(4, 6, 18, 16, 1.4), fore)
        c.draw(line(4, 6, 11, 12, 1.4), fore)
        c.draw(line(18, 6, 11, 12, 1.4), fore)
        if badge:
            c.draw(disc(18, 5, 3.5), (232, 72, 72, 255))
        c.save("message-new.png" if badge else "message.png")

    c = Canvas(26, 26)
    c.draw(disc(13, 13, 13), (120, 134, 156, 255))
    c.draw(disc(13, 10, 4.5), (228, 233, 240, 255))
    c.draw(lambda x, y: math.hypot((x - 13) / 8.5, (y - 23) / 7) <= 1 and math.hypot(x - 13, y - 13) <= 13,
           (228, 233, 240, 255))
    c.save("header.png")

    for name, size, folder in (("leftLogo.png", 32, LOGO_OUT), ("about-icon.png", 56, OUT)):
        k = size / 32.0
        c = Canvas(size, size)
        c.draw(lambda x, y, k=k: rect(2 * k, 2 * k, 30 * k, 30 * k)(x, y)
               and math.hypot(max(abs(x - 16 * k) - 8 * k, 0), max(abs(y - 16 * k) - 8 * k, 0)) <= 6 * k,
               (46, 125, 220, 255))
        c.draw(ring(16 * k, 16 * k, 7 * k, 2.2 * k), (255, 255, 255, 255))
        c.draw(disc(16 * k, 16 * k, 2.6 * k), (255, 255, 255, 255))
        c.save(name, folder)

    for state, colour in (("normal", (170, 180, 195, 255)), ("hover", (255, 255, 255, 255))):
        c = Canvas(16, 16)
        if state == "hover":
            c.draw(disc(8, 8, 7.5), (255, 255, 255, 50))
        c.draw(line(5, 5, 11, 11, 1.3), colour)
        c.draw(line(11, 5, 5, 11, 1.3), colour)
        c.save("tab-close-%s.png" % state)


if __name__ == "__main__":
    main()
