#!/usr/bin/python3
"""Makes the raster tests' fixture images and their expected 1-bit rasters.

Run once with Debian's python3-pil; the outputs are committed. Where each
expected raster comes from:
- blocks_*: black and white squares of 8 x 8 dots. Every method prints the
  black squares and nothing else (gray 0 and 255 carry no error and sit on
  the right side of every threshold): expected by construction.
- colors_*, gradient: the pixels as Pillow decodes the file (its own BMP and
  PNG decoders; every colors_ container decodes to the same pixels), then the gray formula and the three methods written out
  below from their definitions: the Bayer matrix built by its recursion,
  the mean threshold, and error diffusion over a full array of doubles.
- colors_resampled: the same after bicubic resampling written out from its
  definition.
Expected rasters are PBM (P4) files, whose rows have the library's raster
layout (most significant bit leftmost, 1 = black).
"""
import math
import os
import struct

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
FIX = os.path.join(HERE, "fixtures")


# ---- pictures --------------------------------------------------------------

BLOCK_GRID = ["10110",
              "01101",
              "11001"]  # 1 = black square of 8 x 8


def blocks_rgb():
    w, h = 8 * len(BLOCK_GRID[0]), 8 * len(BLOCK_GRID)
    return w, h, [[(0, 0, 0) if BLOCK_GRID[y // 8][x // 8] == "1" else (255, 255, 255)
                   for x in range(w)] for y in range(h)]


# 16 colours: palette of the 4- and 8-bit files, all the picture uses.
PALETTE = [(0, 0, 0), (255, 255, 255), (255, 0, 0), (0, 255, 0), (0, 0, 255),
           (255, 255, 0), (0, 255, 255), (255, 0, 255), (128, 128, 128),
           (64, 64, 64), (192, 192, 192), (200, 120, 40), (30, 90, 160),
           (250, 250, 250), (5, 5, 5), (127, 200, 33)]


def colors_indices():
    # 21 x 13: odd sizes, rows not a whole number of bytes.
    w, h = 21, 13
    return w, h, [[(x * 3 + y * 5 + (x * y) % 7) % 16 for x in range(w)] for y in range(h)]


# ---- BMP writer (hand-made so that every layout is exactly as wanted) -------

def write_bmp(path, w, h, bits, rows, palette=None, top_down=False):
    """rows: top row first; palette indices for bits <= 8, else RGB tuples."""
    row_bytes = (w * bits + 31) // 32 * 4
    pal = b""
    if bits <= 8:
        entries = list(palette) + [(0, 0, 0)] * ((1 << bits) - len(palette))
        pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in entries)
    data = b""
    order = rows if top_down else list(reversed(rows))
    for row in order:
        if bits == 24:
            raw = b"".join(struct.pack("<BBB", b, g, r) for (r, g, b) in row)
        else:
            acc, nbits, raw = 0, 0, bytearray()
            for v in row:
                acc = (acc << bits) | v
                nbits += bits
                if nbits == 8:
                    raw.append(acc)
                    acc, nbits = 0, 0
            if nbits:
                raw.append(acc << (8 - nbits))
            raw = bytes(raw)
        data += raw + b"\0" * (row_bytes - len(raw))
    offset = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, -h if top_down else h, 1, bits, 0,
                       len(data), 2835, 2835, len(pal) // 4, 0)
    with open(path, "wb") as f:
        f.write(header + info + pal + data)


# ---- the reference computations ---------------------------------------------

def gray_of(rgb):
    r, g, b = rgb
    return int(0.299 * r + 0.587 * g + 0.114 * b)


def bayer16():
    m = [[0]]
    while len(m) < 16:
        n = len(m)
        big = [[0] * (2 * n) for _ in range(2 * n)]
        for y in range(n):
            for x in range(n):
                v = 4 * m[y][x]
                big[y][x], big[y][x + n] = v, v + 2
                big[y + n][x], big[y + n][x + n] = v + 3, v + 1
        m = big
    m[15][0] = 254
    return m


def ordered(gray):
    m = bayer16()
    return [[1 if g <= m[y % 16][x % 16] else 0 for x, g in enumerate(row)]
            for y, row in enumerate(gray)]


def mean_threshold(gray):
    h, w = len(gray), len(gray[0])
    mean = sum(sum(r) for r in gray) / w / h
    return [[1 if g < mean else 0 for g in row] for row in gray]


def error_diffusion(gray):
    h, w = len(gray), len(gray[0])
    a = [[float(g) for g in row] for row in gray]
    for y in range(h):
        xs = range(w) if y % 2 == 0 else range(w - 1, -1, -1)
        d = 1 if y % 2 == 0 else -1
        for x in xs:
            v = a[y][x]
            if v < 128:
                a[y][x], e = 0.0, v
            else:
                a[y][x], e = 255.0, v - 255
            shares = [(x + d, y, 6), (x + 2 * d, y, 4),
                      (x - 2, y + 1, 3), (x - 1, y + 1, 5), (x, y + 1, 6),
                      (x + 1, y + 1, 5), (x + 2, y + 1, 3),
                      (x - 2, y + 2, 1), (x - 1, y + 2, 3), (x, y + 2, 4),
                      (x + 1, y + 2, 3), (x + 2, y + 2, 1)]
            for (xx, yy, wt) in shares:
                if 0 <= xx < w and yy < h:
                    a[yy][xx] += e * wt / 44
    return [[1 if v <= 127 else 0 for v in row] for row in a]


def cubic(t):
    a = abs(t)
    if a <= 1:
        return a * a * a - 2 * (a * a) + 1
    if a <= 2:
        return -(a * a * a) + 5 * (a * a) - 8 * a + 4
    return 0.0


def resample(rgb, sw, sh, w, h):
    def taps(src, dst, j):
        pos = (j + 0.4999999) * src / dst - 0.5
        c = math.floor(pos)
        d = pos - c
        ws = [cubic(d + 1), cubic(d), cubic(1 - d), cubic(2 - d)]
        idx = [min(max(c - 1 + k, 0), src - 1) for k in range(4)]
        return idx, ws

    def byte(v):
        v += 0.5
        return 0 if v <= 0 else 255 if v >= 255 else int(v)

    out = []
    for i in range(h):
        ri, rw = taps(sh, h, i)
        row = []
        for j in range(w):
            ci, cw = taps(sw, w, j)
            s = [0.0, 0.0, 0.0]
            for m in range(4):
                for n in range(4):
                    wt = rw[m] * cw[n]
                    p = rgb[ri[m]][ci[n]]
                    for k in range(3):
                        s[k] += wt * p[k]
            row.append(tuple(byte(v) for v in s))
        out.append(row)
    return out


METHODS = [("ordered", ordered), ("mean", mean_threshold), ("diffusion", error_diffusion)]


def write_pbm(path, bits):
    h, w = len(bits), len(bits[0])
    data = bytearray()
    for row in bits:
        for i in range(0, w, 8):
            byte = 0
            for k in range(8):
                byte = (byte << 1) | (row[i + k] if i + k < w else 0)
            data.append(byte)
    with open(path, "wb") as f:
        f.write(b"P4\n%d %d\n" % (w, h) + bytes(data))


def pillow_rgb(path):
    im = Image.open(path).convert("RGB")
    w, h = im.size
    px = im.load()
    return w, h, [[px[x, y] for x in range(w)] for y in range(h)]


def goldens_from_rgb(name, rgb):
    gray = [[gray_of(p) for p in row] for row in rgb]
    for method, fn in METHODS:
        write_pbm(os.path.join(FIX, "%s.%s.pbm" % (name, method)), fn(gray))


def main():
    os.makedirs(FIX, exist_ok=True)
    # blocks, in every container; one expected raster for all of them.
    w, h, rgb = blocks_rgb()
    idx = [[0 if p == (0, 0, 0) else 1 for p in row] for row in rgb]
    write_bmp(os.path.join(FIX, "blocks_1bit.bmp"), w, h, 1, idx, [(0, 0, 0), (255, 255, 255)])
    # 4-bit: black and white at indices 14 and 3 of an otherwise unused palette.
    pal4 = [(9, 9, 9)] * 16
    pal4[14], pal4[3] = (0, 0, 0), (255, 255, 255)
    write_bmp(os.path.join(FIX, "blocks_4bit.bmp"), w, h, 4,
              [[14 if v == 0 else 3 for v in row] for row in idx], pal4)
    write_bmp(os.path.join(FIX, "blocks_8bit_topdown.bmp"), w, h, 8,
              [[200 if v == 0 else 7 for v in row] for row in idx],
              [(9, 9, 9)] * 7 + [(255, 255, 255)] + [(9, 9, 9)] * 192 + [(0, 0, 0)],
              top_down=True)
    write_bmp(os.path.join(FIX, "blocks_24bit.bmp"), w, h, 24, rgb)
    im = Image.new("RGB", (w, h))
    im.putdata([p for row in rgb for p in row])
    im.convert("RGBA").save(os.path.join(FIX, "blocks_32bit.bmp"))
    im.save(os.path.join(FIX, "blocks.png"))
    im.convert("L").save(os.path.join(FIX, "blocks.jpg"), quality=100)
    assert pillow_rgb(os.path.join(FIX, "blocks.jpg"))[2] == rgb, "JPEG not exact"
    write_pbm(os.path.join(FIX, "blocks.pbm"),
              [[1 if p == (0, 0, 0) else 0 for p in row] for row in rgb])

    # colors: palette pictures in BMP and PNG; expected from Pillow's decoding.
    w, h, ci = colors_indices()
    write_bmp(os.path.join(FIX, "colors_8bit.bmp"), w, h, 8, ci, PALETTE)
    write_bmp(os.path.join(FIX, "colors_4bit.bmp"), w, h, 4, ci, PALETTE)
    write_bmp(os.path.join(FIX, "colors_1bit.bmp"), w, h, 1,
              [[v % 2 for v in row] for row in ci], [(30, 90, 160), (250, 230, 20)])
    write_bmp(os.path.join(FIX, "colors_24bit_topdown.bmp"), w, h, 24,
              [[PALETTE[v] for v in row] for row in ci], top_down=True)
    im = Image.new("RGB", (w, h))
    im.putdata([PALETTE[v] for row in ci for v in row])
    im.save(os.path.join(FIX, "colors.png"))
    im.convert("RGBA").save(os.path.join(FIX, "colors_32bit.bmp"))
    sw, sh, rgb = pillow_rgb(os.path.join(FIX, "colors.png"))
    for name in ("colors_8bit.bmp", "colors_4bit.bmp", "colors_24bit_topdown.bmp",
                 "colors_32bit.bmp"):
        assert pillow_rgb(os.path.join(FIX, name))[2] == rgb, name
    goldens_from_rgb("colors", rgb)
    goldens_from_rgb("colors_1bit", pillow_rgb(os.path.join(FIX, "colors_1bit.bmp"))[2])
    goldens_from_rgb("colors_resampled", resample(rgb, sw, sh, 30, 20))

    # gradient: 8-bit gray PNG; decoded to RGB its gray values come back
    # through the colour formula.
    w, h = 64, 40
    g = Image.new("L", (w, h))
    g.putdata([(x * 4 + y * 3) % 256 for y in range(h) for x in range(w)])
    g.save(os.path.join(FIX, "gradient.png"))
    goldens_from_rgb("gradient", pillow_rgb(os.path.join(FIX, "gradient.png"))[2])


if __name__ == "__main__":
    main()
