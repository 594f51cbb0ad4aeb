#!/usr/bin/env bash
# Takes the pictures of the user guide (docs/guide/*.png) anew: makes a demo
# shop, opens every screen on it under a virtual display and saves what it
# shows, then draws the receipt of the order it saved. Run it after a screen
# has changed and commit the pictures that changed.
#
#   bash scripts/guide-shots.sh [BUILD_DIR]     # default build/asan
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="${1:-build/asan}"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPAVO_SANITIZE=ON -DPAVO_WERROR=ON
fi
cmake --build "$build" --target guide_shots pavotool pavotool-full pavotool-imagereader
bin="$root/$build/bin"
out="$root/docs/guide"
mkdir -p "$out"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
mkdir -p "$work/runtime" "$work/shop"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" ASAN_OPTIONS=detect_leaks=0
# The screens show the data folder as it was given: a short name.
cd "$work"
"$bin/pavotool" gen-demo --data-dir pavotill-data --seed 1 > /dev/null

# One picture a screen, at the size of a common shop display.
xvfb-run -a -s "-screen 0 1600x1000x24" \
    "$bin/guide_shots" pavotill-data shop "$out" | tee "$work/shots.txt"
order=$(tail -n 1 "$work/shots.txt")

# The receipt of the order that the cashier screen saved, as print.ini lays it out.
"$bin/pavotool" receipt --data-dir pavotill-data --order "$order" --pdf receipt.pdf --dpi 203
pdftoppm -png -r 150 -singlefile receipt.pdf receipt
convert receipt.png -trim +repage -bordercolor white -border 24 "$out/receipt.png"
echo "pictures in docs/guide: $(ls "$out" | wc -l)"
