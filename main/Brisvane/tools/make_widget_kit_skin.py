#!/usr/bin/env python3
"""Draws the widget kit's files of the NimbrelBase skin: the waiting dialog's animated loading
picture (TV-Matrix/loading.gif: a dark disc with a ring of dots that runs round, its outside
transparent so that the dialog takes the disc's shape) and the style sheet of the kit's styled
push button (UICommonModule/Button/VogImpPushButton.css).

Standard library only: the GIF is written by a small LZW encoder of its own. Run from anywhere;
the files land in ../Skin/NimbrelBase beside this script.
"""
import math
import os
import struct

from make_titlebar_skin import OUT

SIZE = 64
CENTRE = SIZE / 2.0
RADIUS = 31.5          # the disc; outside it the picture is transparent
DOTS = 12              # dots on the ring, and frames of the animation
RING = 19.0            # radius of the ring the dots sit on
DOT = 3.6              # radius of a dot
FRAME_DELAY = 8        # hundredths of a second
SUB = 4                # samples per pixel each way

DISC = (31, 42, 58)    # the kit's navy
DOT_COLOUR = (214, 226, 255)
LEVELS = 64            # shades from the disc's colour to the dot's

# Palette: 0 transparent, 1 .. LEVELS the shades; padded to a power of two.
PALETTE_BITS = 7
TRANSPARENT = 0


def shade(level):
    t = level / float(LEVELS - 1)
    return tuple(int(round(d + (c - d) * t)) for d, c in zip(DISC, DOT_COLOUR))


def palette():
    colours = [(0, 0, 0)] + [shade(level) for level in range(LEVELS)]
    colours += [(0, 0, 0)] * ((1 << PALETTE_BITS) - len(colours))
    return colours


def frame(step):
    """Palette indices of one frame: the dot at 'step' is brightest, the ones behind it fade."""
    dots = []
    for k in range(DOTS):
        angle = math.radians(k * 360.0 / DOTS - 90)
        age = (step - k) % DOTS
        strength = max(0.12, 1.0 - age / float(DOTS - 2))
        dots.append((CENTRE + RING * math.cos(angle), CENTRE + RING * math.sin(angle), strength))
    pixels = []
    for j in range(SIZE):
        for i in range(SIZE):
            if math.hypot(i + 0.5 - CENTRE, j + 0.5 - CENTRE) > RADIUS:
                pixels.append(TRANSPARENT)
                continue
            light = 0.0
            for dx, dy, strength in dots:
                if abs(i + 0.5 - dx) > DOT + 1 or abs(j + 0.5 - dy) > DOT + 1:
                    continue
                hits = sum(1 for sj in range(SUB) for si in range(SUB)
                           if math.hypot(i + (si + 0.5) / SUB - dx, j + (sj + 0.5) / SUB - dy) <= DOT)
                light = max(light, strength * hits / float(SUB * SUB))
            pixels.append(1 + int(round(light * (LEVELS - 1))))
    return pixels


def lzw(indices, min_code_size):
    """The GIF flavour of LZW: variable code width from min_code_size + 1 up to 12 bits, codes
    packed from the least significant bit, a clear code when the table is full."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bits = 0
    nbits = 0

    def emit(code, width):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    def fresh():
        return {bytes([i]): i for i in range(clear)}, end + 1, min_code_size + 1

    table, next_code, width = fresh()
    emit(clear, width)
    word = b""
    for index in indices:
        grown = word + bytes([index])
        if grown in table:
            word = grown
            continue
        emit(table[word], width)
        if next_code < 4096:
            table[grown] = next_code
            next_code += 1
            # The reader adds its entries one code later, so it widens its codes when the
            # table passes the width, not when it fills it.
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear, width)
            table, next_code, width = fresh()
        word = bytes([index])
    if word:
        emit(table[word], width)
    emit(end, width)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def sub_blocks(data):
    blocks = bytearray()
    for start in range(0, len(data), 255):
        chunk = data[start:start + 255]
        blocks.append(len(chunk))
        blocks += chunk
    blocks.append(0)
    return bytes(blocks)


def write_gif(path, frames):
    colours = palette()
    gif = bytearray(b"GIF89a")
    # Logical screen with a global colour table of 2^PALETTE_BITS entries.
    gif += struct.pack("<HHBBB", SIZE, SIZE, 0x80 | 0x70 | (PALETTE_BITS - 1), 0, 0)
    for colour in colours:
        gif += bytes(colour)
    # Loop for ever.
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for pixels in frames:
        # Graphic control: restore to background (the transparent outside), delay, transparent index.
        gif += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, (2 << 2) | 1, FRAME_DELAY, TRANSPARENT, 0)
        gif += struct.pack("<BHHHHB", 0x2C, 0, 0, SIZE, SIZE, 0)
        gif.append(PALETTE_BITS)
        gif += sub_blocks(lzw(pixels, PALETTE_BITS))
    gif.append(0x3B)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(gif)


BUTTON_SHEET = """/* NimbrelBase: the widget kit's styled push button (UICommonMdl::VogImpPushButton). */
UICommonMdl--VogImpPushButton {
    min-height: 26px;
    padding: 0 16px;
    border: 1px solid #2b58f9;
    border-radius: 3px;
    background-color: #2b58f9;
    color: #ffffff;
    font-size: 12px;
}

UICommonMdl--VogImpPushButton:hover {
    border-color: #4a71fa;
    background-color: #4a71fa;
}

UICommonMdl--VogImpPushButton:pressed {
    border-color: #1e45d0;
    background-color: #1e45d0;
}

UICommonMdl--VogImpPushButton:disabled {
    border-color: #b8c4e6;
    background-color: #b8c4e6;
    color: #f2f4f8;
}
"""


def main():
    write_gif(os.path.join(OUT, "TV-Matrix", "loading.gif"), [frame(step) for step in range(DOTS)])
    sheet = os.path.join(OUT, "UICommonModule", "Button", "VogImpPushButton.css")
    os.makedirs(os.path.dirname(sheet), exist_ok=True)
    with open(sheet, "w", newline="\n") as f:
        f.write(BUTTON_SHEET)


if __name__ == "__main__":
    main()
