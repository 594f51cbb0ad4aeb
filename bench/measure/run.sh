#!/usr/bin/env bash
# Times `pavotool measure` against exiftool, ImageMagick identify and libvips
# vipsheader on the same files, with a floor that only opens each file and
# reads its first 64 KiB. Prints the medians and the ratios.
#
# usage: bench/measure/run.sh [SMALL_COUNT] [BIG_COUNT]   (defaults 5000 and 25)
# PAVOTOOL=path times that pavotool instead of building one (an earlier build,
# to compare); PEERS=no leaves out identify, vipsheader and exiftool.
# The corpus and the release build go to build/bench-measure (never committed).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
here="$root/bench/measure"
work="$root/build/bench-measure"
small_count="${1:-5000}"
big_count="${2:-25}"

bash "$root/scripts/install-deps.sh"
peers=(libimage-exiftool-perl imagemagick libvips-tools hyperfine)
missing=()
for p in "${peers[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

mkdir -p "$work" "$work/empty"
pavotool="${PAVOTOOL:-$work/build/bin/pavotool}"
if [ -z "${PAVOTOOL:-}" ]; then
  cmake -S "$root" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAVO_BUILD_TESTS=OFF >/dev/null
  cmake --build "$work/build" --target pavotool -- -j2
fi
cc -O2 -o "$work/floor" "$here/floor.c"

corpus="$work/corpus-$small_count-$big_count"
if [ ! -f "$corpus/.complete" ]; then
  rm -rf "$corpus"
  python3 "$here/make_corpus.py" "$corpus" "$small_count" "$big_count"
  touch "$corpus/.complete"
fi

for set in small big; do
  dir="$corpus/$set"
  files=$(find "$dir" -type f | wc -l)
  bytes=$(du -sb "$dir" | cut -f1)
  measured=$("$pavotool" measure "$dir" 2>/dev/null | wc -l)
  echo "== $set: $files files, $((bytes / 1024 / 1024)) MiB; pavotool measured $measured"
  # On the big corpus the commands take a few milliseconds, less than
  # hyperfine can subtract a shell's start-up from reliably: run them without
  # one (-N), the file list expanded here (the corpus names hold no spaces).
  # The small corpus's list is too long for one argument; a shell expands it.
  if [ "$set" = big ]; then
    shell=(-N)
    list=$(printf '%s ' "$dir"/*)
  else
    shell=()
    list="$dir/*"
  fi
  peers=()
  if [ "${PEERS:-yes}" != no ]; then
    peers=(-n "identify -ping" "identify -ping -format '%w %h %x %y %U\n' $list"
      -n "vipsheader" "vipsheader $list"
      -n "exiftool -fast2" "exiftool -fast2 -q -s3 -ImageSize -XResolution -YResolution -ResolutionUnit $dir")
  fi
  hyperfine "${shell[@]}" --warmup 2 --min-runs 10 --max-runs 100 --style basic \
    --export-json "$work/$set.json" \
    -n "pavotool measure" "$pavotool measure $dir" \
    -n "floor (open + 64 KiB read)" "$work/floor $list" \
    -n "pavotool start-up (empty folder)" "$pavotool measure $work/empty" \
    "${peers[@]}" >/dev/null
  python3 "$here/summarise.py" "$work/$set.json"
done
