#!/usr/bin/env bash
# Scans a folder of N small photos (100,000 by default: hard links to 2,000
# JPEG headers of different printed sizes, a thousand a folder) in the
# area-scan dialog and prints the scan time and the longest stall of the
# window, then the same with 合并所有, and once more stopped after a second.
#
#   bash bench/areascan/run.sh [N]
set -euo pipefail
cd "$(dirname "$0")/../.."
count=${1:-100000}
build=build/bench-areascan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAVO_BUILD_TESTS=OFF \
    -DPAVO_BENCH=ON >/dev/null
cmake --build "$build" --target areascan_dialog -- -j2 >/dev/null
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
convert -size 600x400 xc:gray -density 300 -units PixelsPerInch "$corpus/base.jpg"
# Two thousand printed sizes: the same pixels at densities 100 to 2099 dpi
# (the JFIF density sits at bytes 14 to 17), each linked to fifty names.
python3 - "$corpus" "$count" <<'PY'
import os, struct, sys
corpus, count = sys.argv[1], int(sys.argv[2])
base = open(os.path.join(corpus, "base.jpg"), "rb").read()
assert base[6:11] == b"JFIF\0"
sizes = 2000
for d in range(sizes):
    data = base[:14] + struct.pack(">HH", 100 + d, 100 + d) + base[18:]
    open(os.path.join(corpus, f"size{d}.jpg"), "wb").write(data)
for i in range(count):
    folder = os.path.join(corpus, "shop", str(i // 1000))
    if i % 1000 == 0:
        os.makedirs(folder)
    os.link(os.path.join(corpus, f"size{i % sizes}.jpg"), os.path.join(folder, f"photo_{i}.jpg"))
PY
export QT_QPA_PLATFORM=offscreen
"$build/bin/areascan_dialog" "$corpus/shop"
"$build/bin/areascan_dialog" "$corpus/shop" --merge
"$build/bin/areascan_dialog" "$corpus/shop" --stop-after 1000
