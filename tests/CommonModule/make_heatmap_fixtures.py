#!/usr/bin/env python3
"""Writes the golden heat-map fixtures under data/heatmap/.

An independent, deliberately plain reference of the renderer: every single-precision step is
rounded through struct's 32-bit float packing, the median is taken by sorting the 225 window
values, and the BMP files are packed field by field. The C++ renderer must reproduce the
expected files byte for byte.

Each case writes three files:
  <case>_<gw>x<gh>.grid   the heat grid, gw * gh bytes, top row first
  <case>_bg.bmp           the 24-bit background picture
  <case>_expected.bmp     the 32-bit blended picture the renderer has to produce

Run from anywhere: python3 tests/CommonModule/make_heatmap_fixtures.py
"""

import os
import struct

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "heatmap")

OPACITY = 0.7


def f32(x):
    """Rounds a Python float to the nearest IEEE single-precision value."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def trunc(x):
    """Truncates toward zero, as a C cast from floating point to int does."""
    return int(x)


def row_stride(width, bits):
    return ((width * bits // 8) + 3) // 4 * 4


class Lcg:
    """A fixed pseudo-random sequence, so that the fixtures never depend on Python's generator."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self, bound):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) % bound


# ---------------------------------------------------------------------------------------------
# BMP files


def pack_bmp(width, height, bits, pixels):
    stride = row_stride(width, bits)
    palette_size = 1024 if bits == 8 else 0
    assert len(pixels) == height * stride
    header = b"BM"
    header += struct.pack("<I", 54 + palette_size + height * stride)
    header += struct.pack("<HH", 0, 0)
    header += struct.pack("<I", 54 + palette_size)
    header += struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, height * stride, 0, 0, 0, 0)
    assert len(header) == 54
    palette = b"".join(bytes((i, i, i, 0)) for i in range(256)) if bits == 8 else b""
    return header + palette + bytes(pixels)


def make_background(width, height, seed):
    """A 24-bit picture: a diagonal colour ramp with noise, rows bottom-up with padding bytes.

    The padding bytes are filled with a marker value so that a renderer that forgets the
    stride reads them and shows it."""
    rng = Lcg(seed)
    stride = row_stride(width, 24)
    pixels = bytearray([0xA5]) * (height * stride)
    for y in range(height):
        for x in range(width):
            base = y * stride + 3 * x
            pixels[base + 0] = (x * 255 // max(1, width - 1) + rng.next(40)) % 256
            pixels[base + 1] = (y * 255 // max(1, height - 1) + rng.next(40)) % 256
            pixels[base + 2] = ((x + y) * 7 + rng.next(64)) % 256
    return pixels


def background_pixel(pixels, width, x, y):
    base = y * row_stride(width, 24) + 3 * x
    return pixels[base], pixels[base + 1], pixels[base + 2]


# ---------------------------------------------------------------------------------------------
# The pipeline


def stretch(grid):
    lo = min(grid)
    hi = max(grid)
    if lo == hi:
        return [0] * len(grid)
    k = f32(255.0 / (hi - lo))
    offset = f32(255.0 - f32(hi * k))
    table = []
    for v in range(256):
        table.append(trunc(f32(f32(v * k) + offset)) & 0xFF)
    return [table[v] for v in grid]


def grid_to_image(grid, gw, gh):
    """Grey image as a list of rows, row 0 at the bottom (the grid's last row)."""
    return [list(grid[(gh - 1 - r) * gw:(gh - r) * gw]) for r in range(gh)]


def resize_columns(image, src_w, dst_w):
    scale = f32(src_w / dst_w)
    out = [[0] * dst_w for _ in image]
    for x in range(dst_w):
        s = trunc(f32(x * scale))
        if s > src_w - 2:
            continue
        f = trunc(f32(f32(x * 1024 * scale) - s * 1024))
        for r, row in enumerate(image):
            out[r][x] = (row[s] * (1024 - f) + row[s + 1] * f) >> 10
    return out


def resize_rows(image, src_h, dst_h, width):
    scale = f32(src_h / dst_h)
    out = [[0] * width for _ in range(dst_h)]
    for y in range(dst_h):
        t = trunc(f32(y * scale))
        if t > src_h - 2:
            continue
        f = trunc(f32(f32(y * 1024 * scale) - t * 1024))
        for c in range(width):
            out[y][c] = (image[t][c] * (1024 - f) + image[t + 1][c] * f) >> 10
    return out


def median15(image, width, height):
    out = [row[:] for row in image]
    for y in range(7, height - 7):
        for x in range(7, width - 7):
            window = [image[yy][xx] for yy in range(y - 7, y + 8) for xx in range(x - 7, x + 8)]
            window.sort()
            out[y][x] = window[112]
    return out


def palette(i):
    """(R, G, B) of a grey value, double precision truncated toward zero."""
    if i <= 5:
        return 0, 0, 0
    if i <= 51:
        return 0, 5 * i, 255
    if i <= 102:
        return 0, 255, 255 - 5 * (i - 51)
    if i <= 153:
        return 5 * (i - 102), 255, 0
    if i <= 204:
        return 255, trunc(255 - ((i - 153) * 128 / 51 + 0.5)), 0
    return 255, trunc(127 - ((i - 204) * 127 / 51 + 0.5)), 0


def blend(grey, bg_pixels, width, height):
    a = f32(OPACITY)
    rest = f32(1.0 - a)
    out = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b = palette(grey[y][x])
            colour = (b, g, r)
            back = background_pixel(bg_pixels, width, x, y)
            if max(colour) > 5:
                mixed = [trunc(f32(f32(back[c] * a) + f32(colour[c] * rest))) for c in range(3)]
            else:
                mixed = list(back)
            out += bytes(mixed + [255])
    return out


def render(grid, gw, gh, bg_pixels, width, height):
    stretched = stretch(grid)
    image = grid_to_image(stretched, gw, gh)
    image = resize_columns(image, gw, width)
    image = resize_rows(image, gh, height, width)
    image = median15(image, width, height)
    return blend(image, bg_pixels, width, height)


# ---------------------------------------------------------------------------------------------
# The cases


def palette_case():
    """Grid and picture of the same size, so the resize copies the grid and the palette shows
    through one to one; 14 rows, so the median filter leaves everything alone. Width 23 gives
    69-byte rows padded to 72. The visible cells (all but the top row and the last column,
    which the resize blanks) hold every grey value 0..255."""
    gw, gh = 23, 14
    grid = [0] * (gw * gh)
    visible = [(j, i) for j in range(1, gh) for i in range(gw - 1)]
    rng = Lcg(7)
    for n, (j, i) in enumerate(visible):
        grid[j * gw + i] = n if n < 256 else rng.next(256)
    for i in range(gw):
        grid[i] = rng.next(256)
    for j in range(gh):
        grid[j * gw + gw - 1] = rng.next(256)
    return "palette", gw, gh, grid, gw, gh


def upscale_case():
    """A 9 x 7 grid of values 40..200 (so the stretch does work) spread over a 41 x 33 picture:
    odd width (123-byte rows padded to 124) and a median-filtered inside with a 7-pixel border."""
    gw, gh = 9, 7
    rng = Lcg(11)
    grid = [40 + rng.next(161) for _ in range(gw * gh)]
    grid[3] = 40
    grid[40] = 200
    return "upscale", gw, gh, grid, 41, 33


def downscale_case():
    """A 50 x 40 grid squeezed into a 31 x 23 picture (93-byte rows padded to 96): a hot blob
    over noise, so the median has real work to do."""
    gw, gh = 50, 40
    rng = Lcg(23)
    grid = []
    for j in range(gh):
        for i in range(gw):
            d2 = (i - 30) ** 2 + (j - 14) ** 2
            hot = max(0, 230 - d2 // 3)
            grid.append(min(250, max(12, hot + rng.next(50))))
    return "downscale", gw, gh, grid, 31, 23


def rough_case():
    """A grid of plain noise over 0..255 only doubled in size onto a 64 x 40 picture: neighbouring
    windows differ a lot, so the median jumps by large steps from pixel to pixel."""
    gw, gh = 32, 20
    rng = Lcg(31)
    return "rough", gw, gh, [rng.next(256) for _ in range(gw * gh)], 64, 40


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    for seed, (name, gw, gh, grid, width, height) in enumerate((palette_case(), upscale_case(), downscale_case(), rough_case())):
        assert len(grid) == gw * gh and all(0 <= v <= 255 for v in grid)
        bg = make_background(width, height, 1000 + seed)
        result = render(grid, gw, gh, bg, width, height)
        with open(os.path.join(OUT_DIR, "%s_%dx%d.grid" % (name, gw, gh)), "wb") as f:
            f.write(bytes(grid))
        with open(os.path.join(OUT_DIR, "%s_bg.bmp" % name), "wb") as f:
            f.write(pack_bmp(width, height, 24, bg))
        with open(os.path.join(OUT_DIR, "%s_expected.bmp" % name), "wb") as f:
            f.write(pack_bmp(width, height, 32, result))
        print("%s: grid %dx%d, picture %dx%d" % (name, gw, gh, width, height))


if __name__ == "__main__":
    main()
