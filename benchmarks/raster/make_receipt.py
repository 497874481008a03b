#!/usr/bin/python3
"""Draws the receipt image the raster benchmark reads (receipt.png, 576 x 2000,
RGB): a photo-like header, antialiased text lines, rules, a barcode and a
block of squares, as a point-of-sale application would render a receipt.
Run once with Debian's python3-pil; the output is committed."""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

W, H = 576, 2000


def font(size):
    for path in ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                 "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"):
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def main(out):
    im = Image.new("RGB", (W, H), "white")
    px = im.load()
    # Header picture: smooth shading, the case error diffusion exists for.
    for y in range(40, 360):
        for x in range(48, 528):
            u, v = (x - 288) / 240.0, (y - 200) / 160.0
            d = math.sqrt(u * u + v * v)
            base = 0.5 + 0.5 * math.cos(6.0 * d) * math.exp(-1.5 * d)
            r = int(255 * min(1.0, max(0.0, base + 0.15 * math.sin(x / 23.0))))
            g = int(255 * min(1.0, max(0.0, base)))
            b = int(255 * min(1.0, max(0.0, base - 0.15 * math.cos(y / 17.0))))
            px[x, y] = (r, g, b)
    d = ImageDraw.Draw(im)
    big, mid, small = font(44), font(26), font(22)
    d.text((W // 2, 400), "CORNER BAKERY", font=big, fill="black", anchor="mt")
    d.text((W // 2, 456), "12 Harbour Street  Tel 555 0134", font=small,
           fill=(40, 40, 40), anchor="mt")
    d.line((16, 500, W - 16, 500), fill="black", width=3)
    y = 520
    items = ["Sourdough loaf", "Croissant x4", "Rye bread", "Cinnamon roll x2",
             "Baguette", "Apple tart", "Espresso x2", "Cappuccino",
             "Orange juice", "Muffin x3", "Carrot cake", "Granola jar",
             "Seeded rolls x6", "Focaccia", "Brioche", "Hot chocolate"]
    for i, name in enumerate((items * 2)[:20]):
        price = "%d.%02d" % (2 + (i * 7) % 13, (i * 37) % 100)
        d.text((24, y), name, font=mid, fill="black")
        d.text((W - 24, y), price, font=mid, fill="black", anchor="ra")
        y += 36
    d.line((16, y + 8, W - 16, y + 8), fill="black", width=2)
    y += 24
    for label, value in (("Subtotal", "148.30"), ("VAT 7%", "10.38"),
                         ("TOTAL", "158.68")):
        d.text((24, y), label, font=big if label == "TOTAL" else mid, fill="black")
        d.text((W - 24, y), value, font=big if label == "TOTAL" else mid,
               fill="black", anchor="ra")
        y += 56
    # A barcode: bars of 2 to 8 dots.
    x, y0 = 48, y + 20
    i = 0
    while x < W - 48:
        wbar = 2 + (i * 5) % 7
        if i % 2 == 0:
            d.rectangle((x, y0, x + wbar - 1, y0 + 120), fill="black")
        x += wbar
        i += 1
    y = y0 + 150
    # A block of squares like a QR symbol.
    for r in range(25):
        for c in range(25):
            if (r * 7 + c * 13 + r * c) % 5 < 2:
                d.rectangle((188 + c * 8, y + r * 8, 195 + c * 8, y + r * 8 + 7),
                            fill="black")
    y += 25 * 8 + 30
    for line in ("Thank you for your visit!", "Open daily 7:00 - 19:00",
                 "www.example.com", "Receipt 0042-118-2291"):
        d.text((W // 2, y), line, font=mid, fill=(20, 20, 20), anchor="mt")
        y += 40
    im.save(out, optimize=False)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else
         os.path.join(os.path.dirname(os.path.abspath(__file__)), "receipt.png"))
