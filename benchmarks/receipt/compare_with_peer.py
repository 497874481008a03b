#!/usr/bin/python3
"""Runs receipt_benchmark and its peer, receipt-printer-encoder (npm) under
node, in alternating rounds on the same machine, and prints each figure
(median over rounds of each round's median) with the ratios the receipt
layer is judged by. The peer is installed, once, into BUILD_DIR/receipt-peer
(the build folder is not tracked).
  compare_with_peer.py BUILD_DIR [rounds]"""
import json
import os
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PEER_PACKAGE = "@point-of-sale/receipt-printer-encoder"


def install_peer(peer_dir):
    if os.path.isdir(os.path.join(peer_dir, "node_modules", PEER_PACKAGE)):
        return
    os.makedirs(peer_dir, exist_ok=True)
    shutil.copy(os.path.join(HERE, "package.json"), peer_dir)
    subprocess.run(["npm", "install", "--no-audit", "--no-fund", "--ignore-scripts"],
                   cwd=peer_dir, check=True)


def bench_round(binary):
    """Each benchmark's median time in ms, and the receipts' sizes."""
    out = subprocess.run([binary, "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_enable_random_interleaving=true",
                          "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    figures = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        figures[b["run_name"]] = b["real_time"] * {"ms": 1.0, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
        if "receipt_bytes" in b:
            figures[b["run_name"] + " bytes"] = b["receipt_bytes"]
    return figures


def peer_round(peer_dir):
    out = subprocess.run(["node", os.path.join(HERE, "receipt_peer.mjs"), peer_dir],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def main():
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    binary = os.path.join(build, "benchmarks", "receipt_benchmark")
    peer_dir = os.path.join(build, "receipt-peer")
    install_peer(peer_dir)
    samples = {}
    for _ in range(rounds):
        for name, value in list(bench_round(binary).items()) + list(peer_round(peer_dir).items()):
            samples.setdefault(name, []).append(value)
    t = {name: statistics.median(v) for name, v in samples.items()}
    for name in sorted(t):
        if name.endswith("bytes"):
            print("%-45s %8d bytes" % (name, t[name]))
        else:
            print("%-45s %8.3f ms" % (name, t[name]))
    ratios = [
        ("peer threshold receipt / ours, bands (target >= 10)",
         t["peer threshold receipt"], t["ReceiptThresholdBands"]),
        ("peer Floyd-Steinberg receipt / ours, diffusion + JBIG (target >= 5)",
         t["peer floydsteinberg receipt"], t["ReceiptDiffusionJbig"]),
    ]
    for name, a, b in ratios:
        print("%-70s %6.1f" % (name, a / b))


if __name__ == "__main__":
    main()
