#!/usr/bin/env bash
# Times the thumbnails of 100 generated camera photos (6000 x 4000, 8-10 MB)
# against vipsthumbnail run two at a time over the same files.
#
#   bench/photo/run.sh [COUNT]
#
# Builds a release copy of the benchmark in build/bench. The photos go to a
# temporary folder that is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/../.."
count=${1:-100}
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAVO_BUILD_TESTS=OFF \
    -DPAVO_BENCH=ON >/dev/null
cmake --build "$build" --target bench_thumbnails make_camera_photos -- -j2 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "making $count photos..."
"$build/bin/make_camera_photos" "$work/shoot" "$count"
du -sh "$work/shoot" | cut -f1 | sed 's/^/total size: /'
ls -l "$work"/shoot/*.JPG | awk '{s=$5/1e6; if(min==""||s<min)min=s; if(s>max)max=s} END {printf "file sizes: %.1f-%.1f MB\n", min, max}'
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

# Both read from the page cache.
cat "$work"/shoot/*.JPG >/dev/null

mkdir -p "$work/vips"
first=$(ls "$work"/shoot/*.JPG | head -1)
t0=$(date +%s%N)
vipsthumbnail --size 100x90 -o "$work/vips/%s.jpg" "$first"
t1=$(date +%s%N)
ls "$work"/shoot/*.JPG | xargs -P2 -n1 vipsthumbnail --size 100x90 -o "$work/vips/%s.jpg"
t2=$(date +%s%N)
awk -v one=$(((t1 - t0) / 1000)) -v all=$(((t2 - t1) / 1000)) -v n="$count" 'BEGIN {
    printf "vipsthumbnail -P2: first %.1f ms, all %.1f ms (%.1f ms per photo)\n",
           one / 1000, all / 1000, all / 1000 / n }'

QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bin/bench_thumbnails" "$work/shoot" 3
