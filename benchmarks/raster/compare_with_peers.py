#!/usr/bin/python3
"""Runs raster_benchmark and the Pillow peer in alternating rounds on the
same machine and prints each figure (median over rounds of each round's
median) with the ratios the raster work is judged by.
  compare_with_peers.py BUILD_DIR/benchmarks/raster_benchmark [rounds]"""
import json
import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pillow_peer  # noqa: E402
from PIL import Image  # noqa: E402


def bench_round(binary):
    out = subprocess.run([binary, "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_enable_random_interleaving=true",
                          "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
            times[b["run_name"]] = b["real_time"] * scale
    return times


def pillow_round(path, runs=40):
    image = Image.open(path)
    image.load()
    fs = Image.Dither.FLOYDSTEINBERG
    return {
        "pillow file to 1-bit": pillow_peer.timed(lambda: Image.open(path).convert("1", dither=fs), runs)[0],
        "pillow decode": pillow_peer.timed(lambda: Image.open(path).load(), runs)[0],
        "pillow conversion": pillow_peer.timed(lambda: image.convert("1", dither=fs), runs)[0],
    }


def main():
    binary = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "receipt.png")
    samples = {}
    for _ in range(rounds):
        for name, value in list(bench_round(binary).items()) + list(pillow_round(path).items()):
            samples.setdefault(name, []).append(value)
    t = {name: statistics.median(v) for name, v in samples.items()}
    for name in sorted(t):
        print("%-45s %8.2f ms" % (name, t[name]))
    ratios = [
        ("file to raster, error diffusion / Pillow (target <= 1.5)",
         t["ReceiptFileToRaster/method:2"], t["pillow file to 1-bit"]),
        ("conversion, error diffusion / Pillow (target <= 1.0)",
         t["ReceiptConvertOnly/method:2"], t["pillow conversion"]),
        ("conversion, error diffusion / ordered dither (target >= 2)",
         t["ReceiptConvertOnly/method:2"], t["ReceiptConvertOnly/method:0"]),
        ("conversion, error diffusion / threshold (target >= 2)",
         t["ReceiptConvertOnly/method:2"], t["ReceiptConvertOnly/method:1"]),
        ("file to raster, error diffusion / ordered dither",
         t["ReceiptFileToRaster/method:2"], t["ReceiptFileToRaster/method:0"]),
        ("file to raster, error diffusion / threshold",
         t["ReceiptFileToRaster/method:2"], t["ReceiptFileToRaster/method:1"]),
        ("JBIG / JBIG-KIT's encoder (target <= 1.05)", t["ReceiptToJbig"], t["JbigKitEncoderPeer"]),
    ]
    for name, a, b in ratios:
        print("%-62s %5.2f" % (name, a / b))


if __name__ == "__main__":
    main()
