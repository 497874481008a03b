#!/usr/bin/python3
"""The Pillow peer of the raster benchmark (Debian's python3-pil): the same
receipt PNG decoded, and converted to 1 bit by Floyd-Steinberg. Prints the
median and the fastest of many runs in milliseconds; run it in the same
session as raster_benchmark and compare."""
import os
import sys
import time

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(fn, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    times.sort()
    return times[len(times) // 2] * 1e3, times[0] * 1e3


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "receipt.png")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    image = Image.open(path)
    image.load()
    rows = [
        ("file to 1-bit (decode + Floyd-Steinberg)",
         lambda: Image.open(path).convert("1", dither=Image.Dither.FLOYDSTEINBERG)),
        ("decode only", lambda: Image.open(path).load()),
        ("conversion only (Floyd-Steinberg)",
         lambda: image.convert("1", dither=Image.Dither.FLOYDSTEINBERG)),
    ]
    for name, fn in rows:
        fn()
        median, best = timed(fn, runs)
        print("%-45s median %7.2f ms   best %7.2f ms" % (name, median, best))


if __name__ == "__main__":
    main()
