#!/usr/bin/env bash
# Times the thumbnails of COUNT generated camera photos (6000 x 4000, 8-10 MB)
# against vipsthumbnail run two at a time over the same files.
#
#   bench/photo/run.sh [COUNT] [plain|exif|both]
#
# plain (the default): the photos carry no EXIF thumbnail, so every one is
# decoded. exif: each carries a 160 x 107 EXIF thumbnail, as camera files do.
# both: the same photos are timed without and then with the thumbnail.
#
# PAVO_BENCH_BASELINE=PATH also times that build of bench_thumbnails (one of
# an earlier commit, say) on the same photos.
#
# Builds a release copy of the benchmark in build/bench. The photos go to a
# temporary folder that is removed at the end, or, with PAVO_BENCH_PHOTOS=DIR,
# to DIR, where they are kept for the next run (making them takes longest).
set -euo pipefail
cd "$(dirname "$0")/../.."
count=${1:-100}
kind=${2:-plain}
case "$kind" in
plain | exif | both) ;;
*)
    echo "usage: $0 [COUNT] [plain|exif|both]" >&2
    exit 2
    ;;
esac
build=build/bench
# Quiet unless something fails.
quietly() {
    local out
    out=$("$@" 2>&1) || { echo "$out" >&2; return 1; }
}
quietly cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAVO_BUILD_TESTS=OFF \
    -DPAVO_BENCH=ON
quietly cmake --build "$build" --target bench_thumbnails make_camera_photos -- -j2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
photos=${PAVO_BENCH_PHOTOS:-$work}/$count
made() { [ "$(ls "$photos/$1" 2>/dev/null | wc -l)" = "$count" ]; }
if ! { [ "$kind" = exif ] || made plain; } || ! { [ "$kind" = plain ] || made exif; }; then
    echo "making $count photos ($kind)..."
    rm -rf "$photos"
    case "$kind" in
    plain) "$build/bin/make_camera_photos" "$photos/plain" "$count" ;;
    exif) "$build/bin/make_camera_photos" --exif-thumbnail "$photos/exif" "$count" ;;
    both) "$build/bin/make_camera_photos" --exif-copy "$photos/exif" "$photos/plain" "$count" ;;
    esac
fi

timeFolder() {
    local shoot=$1
    echo "== $(basename "$shoot"): $(du -sh "$shoot" | cut -f1)"
    ls -l "$shoot"/*.JPG | awk '{s=$5/1e6; if(min==""||s<min)min=s; if(s>max)max=s} END {printf "file sizes: %.1f-%.1f MB\n", min, max}'
    echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

    # Both read from the page cache.
    cat "$shoot"/*.JPG >/dev/null

    local vips=$work/vips-$(basename "$shoot")
    mkdir -p "$vips"
    local first t0 t1 t2
    # Not `ls | head -1`: ls killed by the closed pipe would end the script.
    first=$(printf '%s\n' "$shoot"/*.JPG | sed -n 1p)
    t0=$(date +%s%N)
    vipsthumbnail --size 100x90 -o "$vips/%s.jpg" "$first"
    t1=$(date +%s%N)
    ls "$shoot"/*.JPG | xargs -P2 -n1 vipsthumbnail --size 100x90 -o "$vips/%s.jpg"
    t2=$(date +%s%N)
    awk -v one=$(((t1 - t0) / 1000)) -v all=$(((t2 - t1) / 1000)) -v n="$count" 'BEGIN {
        printf "vipsthumbnail -P2: first %.1f ms, all %.1f ms (%.1f ms per photo)\n",
               one / 1000, all / 1000, all / 1000 / n }'

    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
    echo "bench_thumbnails:"
    "$build/bin/bench_thumbnails" "$shoot" 3
    if [ -n "${PAVO_BENCH_BASELINE:-}" ]; then
        echo "baseline $PAVO_BENCH_BASELINE:"
        "$PAVO_BENCH_BASELINE" "$shoot" 3
    fi
}

[ "$kind" = exif ] || timeFolder "$photos/plain"
[ "$kind" = plain ] || timeFolder "$photos/exif"
