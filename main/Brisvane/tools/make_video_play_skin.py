#!/usr/bin/env python3
"""Draws the common video play dialog's files: the bar's buttons in light glyphs for its dark
bar (NimbrelBase/VideoPlay/), the bar's style sheet (NimbrelBase/QComVideoPlayBar.qss), the
arrows at the dialog's sides (Nimbrel/Next_*.png, Nimbrel/Pre_*.png, where the dialog always looks
for them), the picture of a surface with nothing to play (NimbrelBase/default.png) and the
loading animation of a surface waiting for its video (NimbrelBase/loading.gif); the video panes
show the last two as well.

Standard library only; shares the drawing helpers of make_titlebar_skin.py, the glyphs of
make_playbar_skin.py and the GIF encoder of make_widget_kit_skin.py. Run from anywhere.
"""
import math
import os
import struct

from make_playbar_skin import GLYPHS
from make_titlebar_skin import LOGO_OUT, OUT, Canvas, disc, line, rect, rect_outline
from make_widget_kit_skin import lzw, sub_blocks

BAR = (43, 45, 51, 255)
GLYPH = {"normal": (200, 204, 212, 255), "hover": (255, 255, 255, 255)}
ACCENT = (43, 88, 249, 255)


def bar_buttons():
    folder = os.path.join(OUT, "VideoPlay")
    names = {"play": "play", "pause": "pause", "audio": "sound-on", "audio-no": "sound-off",
             "screen": "fullscreen"}
    for glyph, name in names.items():
        for state, colour in GLYPH.items():
            c = Canvas(20, 20)
            for shape in GLYPHS[glyph]:
                c.draw(shape, colour)
            c.save("%s-%s.png" % (name, state), folder)
    # The slider: a thin groove, the played part in the accent colour, a round handle.
    c = Canvas(12, 12)
    c.draw(disc(6, 6, 5), (255, 255, 255, 255))
    c.draw(disc(6, 6, 2.5), ACCENT)
    c.save("handle.png", folder)


def chevron(pointing_right):
    """Points of a chevron in a 20 x 60 button."""
    if pointing_right:
        return [line(6, 20, 14, 30, 2.6), line(14, 30, 6, 40, 2.6)]
    return [line(14, 20, 6, 30, 2.6), line(6, 30, 14, 40, 2.6)]


def arrows():
    for name, right in (("Next", True), ("Pre", False)):
        for state, (back, fore) in (("nor", ((0, 0, 0, 60), (230, 232, 238, 220))),
                                    ("hover", ((0, 0, 0, 120), (255, 255, 255, 255)))):
            c = Canvas(20, 60)
            c.draw(rect(0, 0, 20, 60), back)
            for shape in chevron(right):
                c.draw(shape, fore)
            c.save("%s_%s.png" % (name, state), LOGO_OUT)


def default_picture():
    """A film frame with a play mark, in the surface's muted text colour."""
    size = 132
    c = Canvas(size, size)
    colour = (120, 121, 127, 255)
    c.draw(rect_outline(18, 30, 114, 102, 5), colour)
    for k in range(6):
        x = 26 + k * 16
        c.draw(rect(x, 36, x + 7, 42), colour)
        c.draw(rect(x, 90, x + 7, 96), colour)

    def play(x, y):
        return x >= 56 and abs(y - 66) <= (x - 56) * -0.62 + 15 and x <= 80
    c.draw(play, colour)
    c.save("default.png")


# The loading animation: five dots in a row, a wave of light running along them.
GIF_W, GIF_H = 290, 101
FRAMES = 10
DOT_R = 9
DOT_GAP = 40
SUB = 3
LEVELS = 32
DOT_DIM = (70, 76, 90)
DOT_LIT = (43, 88, 249)


def gif_palette(bits):
    colours = [(0, 0, 0)]
    for level in range(LEVELS):
        t = level / float(LEVELS - 1)
        colours.append(tuple(int(round(d + (l - d) * t)) for d, l in zip(DOT_DIM, DOT_LIT)))
    colours += [(0, 0, 0)] * ((1 << bits) - len(colours))
    return colours


def gif_frame(step):
    centres = [(GIF_W / 2.0 + (k - 2) * DOT_GAP, GIF_H / 2.0) for k in range(5)]
    lit = [max(0.0, math.cos((k - step * 5.0 / FRAMES) * math.pi / 2.5)) ** 2 for k in range(5)]
    pixels = bytearray(GIF_W * GIF_H)
    for k, (cx, cy) in enumerate(centres):
        radius = DOT_R * (0.75 + 0.35 * lit[k])
        for j in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for i in range(int(cx - radius) - 1, int(cx + radius) + 2):
                hits = sum(1 for sj in range(SUB) for si in range(SUB)
                           if math.hypot(i + (si + 0.5) / SUB - cx, j + (sj + 0.5) / SUB - cy) <= radius)
                # The GIF has no partial transparency: an edge pixel is either the dot or clear.
                if hits * 2 >= SUB * SUB:
                    pixels[j * GIF_W + i] = 1 + int(round(lit[k] * (LEVELS - 1)))
    return pixels


def loading_gif():
    bits = 6
    gif = bytearray(b"GIF89a")
    gif += struct.pack("<HHBBB", GIF_W, GIF_H, 0x80 | 0x70 | (bits - 1), 0, 0)
    for colour in gif_palette(bits):
        gif += bytes(colour)
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for step in range(FRAMES):
        gif += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, (2 << 2) | 1, 8, 0, 0)
        gif += struct.pack("<BHHHHB", 0x2C, 0, 0, GIF_W, GIF_H, 0)
        gif.append(bits)
        gif += sub_blocks(lzw(list(gif_frame(step)), bits))
    gif.append(0x3B)
    with open(os.path.join(OUT, "loading.gif"), "wb") as f:
        f.write(gif)


BAR_SHEET = """/* NimbrelBase: the bar of the common video play dialog. */
QComVideoPlayBar {
    background-color: #2b2d31;
}
QComVideoPlayBar QLabel {
    color: #c8ccd4;
    font-size: 12px;
    background: transparent;
}
QComVideoPlayBar #widget {
    padding: 0 10px;
}
QComVideoPlayBar QPushButton {
    border: none;
    background: transparent;
}
QComVideoPlayBar #btnPlay[playStatus="play"] { border-image: url(Skin/NimbrelBase/VideoPlay/pause-normal.png); }
QComVideoPlayBar #btnPlay[playStatus="play"]:hover { border-image: url(Skin/NimbrelBase/VideoPlay/pause-hover.png); }
QComVideoPlayBar #btnPlay[playStatus="pause"] { border-image: url(Skin/NimbrelBase/VideoPlay/play-normal.png); }
QComVideoPlayBar #btnPlay[playStatus="pause"]:hover { border-image: url(Skin/NimbrelBase/VideoPlay/play-hover.png); }
QComVideoPlayBar #btnSound[soundStatus="close"] { border-image: url(Skin/NimbrelBase/VideoPlay/sound-on-normal.png); }
QComVideoPlayBar #btnSound[soundStatus="close"]:hover { border-image: url(Skin/NimbrelBase/VideoPlay/sound-on-hover.png); }
QComVideoPlayBar #btnSound[soundStatus="open"] { border-image: url(Skin/NimbrelBase/VideoPlay/sound-off-normal.png); }
QComVideoPlayBar #btnSound[soundStatus="open"]:hover { border-image: url(Skin/NimbrelBase/VideoPlay/sound-off-hover.png); }
QComVideoPlayBar #btnFullScreen { border-image: url(Skin/NimbrelBase/VideoPlay/fullscreen-normal.png); }
QComVideoPlayBar #btnFullScreen:hover { border-image: url(Skin/NimbrelBase/VideoPlay/fullscreen-hover.png); }
QComVideoPlayBar #progressBar::groove:horizontal {
    height: 4px;
    background: #4a4d55;
}
QComVideoPlayBar #progressBar::sub-page:horizontal {
    background: #2b58f9;
}
QComVideoPlayBar #progressBar::handle:horizontal {
    width: 12px;
    margin: -4px 0;
    image: url(Skin/NimbrelBase/VideoPlay/handle.png);
}
"""


def main():
    bar_buttons()
    arrows()
    default_picture()
    loading_gif()
    with open(os.path.join(OUT, "QComVideoPlayBar.qss"), "w", newline="\n") as f:
        f.write(BAR_SHEET)


if __name__ == "__main__":
    main()
