#!/usr/bin/env bash
# Scans a folder of N small photos (100,000 by default: hard links to five
# generated JPEGs of different sizes, a thousand a folder) in the area-scan
# dialog and prints the scan time and the longest stall of the window, then
# the same with 合并所有, and once more stopped after a second.
#
#   bash bench/areascan/run.sh [N]
set -euo pipefail
cd "$(dirname "$0")/../.."
count=${1:-100000}
build=build/bench-areascan
cmake -S bench/areascan -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target areascan_dialog > /dev/null
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
for size in 600x400 800x600 1200x900 300x300 1500x1000; do
  convert -size "$size" xc:gray -density 300 -units PixelsPerInch "$corpus/$size.jpg"
done
python3 - "$corpus" "$count" <<'PY'
import os, sys
corpus, count = sys.argv[1], int(sys.argv[2])
sizes = ["600x400", "800x600", "1200x900", "300x300", "1500x1000"]
for i in range(count):
    folder = os.path.join(corpus, "shop", str(i // 1000))
    if i % 1000 == 0:
        os.makedirs(folder)
    os.link(os.path.join(corpus, sizes[i % 5] + ".jpg"), os.path.join(folder, f"photo_{i}.jpg"))
PY
export QT_QPA_PLATFORM=offscreen
"$build/areascan_dialog" "$corpus/shop"
"$build/areascan_dialog" "$corpus/shop" --merge
"$build/areascan_dialog" "$corpus/shop" --stop-after 1000
