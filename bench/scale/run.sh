#!/usr/bin/env bash
# Generates the large demo shop once into SHOP_DIR (kept between runs), copies
# it to a scratch folder (the benchmark saves orders and adds price rows) and
# times every screen action beside its floor.
#
#   bash bench/scale/run.sh SHOP_DIR [REPEATS]
set -euo pipefail
cd "$(dirname "$0")/../.."
shop=${1:?usage: bench/scale/run.sh SHOP_DIR [REPEATS]}
repeats=${2:-5}
build=${PAVO_BENCH_BUILD:-build/bench-scale}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAVO_BUILD_TESTS=OFF -DPAVO_BENCH=ON >/dev/null
nice -n 19 ninja -C "$build" -j1 pavotool pavo_scale_bench

if [ ! -f "$shop/mydb.mdb" ]; then
    mkdir -p "$shop"
    /usr/bin/time -f "generated in %e s, peak %M KB" \
        nice -n 19 "$build/bin/pavotool" gen-demo --data-dir "$shop" --size large --seed 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$shop/mydb.mdb" "$scratch/"
nice -n 19 "$build/bin/pavo_scale_bench" "$scratch" "$repeats"
