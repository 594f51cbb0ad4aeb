#!/usr/bin/env bash
# Generates the large demo shop once into SHOP_DIR (kept between runs), copies
# it to a scratch folder (the benchmark saves orders and adds price rows) and
# times every screen action beside its floor.
#
#   bash bench/scale/run.sh SHOP_DIR [REPEATS] [--server]
#
# With --server the same shop then goes onto a PostgreSQL server of the run's
# own (a throwaway cluster on a Unix socket, fsync on, as a shop runs it) with
# `pavotool copy-db`, and the benchmark runs again there: each item beside its
# floor through libpq and beside its time on the SQLite file.
set -euo pipefail
cd "$(dirname "$0")/../.."
server=0
args=()
for a in "$@"; do
    if [ "$a" = --server ]; then server=1; else args+=("$a"); fi
done
shop=${args[0]:?usage: bench/scale/run.sh SHOP_DIR [REPEATS] [--server]}
repeats=${args[1]:-5}
build=${PAVO_BENCH_BUILD:-build/bench-scale}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAVO_BUILD_TESTS=OFF -DPAVO_BENCH=ON >/dev/null
nice -n 19 ninja -C "$build" -j1 pavotool pavo_scale_bench

if [ ! -f "$shop/mydb.mdb" ]; then
    mkdir -p "$shop"
    /usr/bin/time -f "generated in %e s, peak %M KB" \
        nice -n 19 "$build/bin/pavotool" gen-demo --data-dir "$shop" --size large --seed 1
fi

scratch=$(mktemp -d)
cluster=
cleanup() {
    [ -z "$cluster" ] || bash scripts/pg-test-cluster.sh stop "$cluster"
    rm -rf "$scratch"
}
trap cleanup EXIT
cp "$shop/mydb.mdb" "$scratch/"
[ "$server" = 1 ] && echo "## SQLite (the data folder's file)"
PAVO_BENCH_RESULTS="$scratch/sqlite.tsv" nice -n 19 "$build/bin/pavo_scale_bench" "$scratch" "$repeats"
[ "$server" = 1 ] || exit 0

eval "$(bash scripts/pg-test-cluster.sh start durable)"
cluster=$PAVO_TEST_PG_DIR
psql -q "$PAVO_TEST_PG" -c "create database shop"
url=${PAVO_TEST_PG/\/postgres\?//shop?}
/usr/bin/time -f "copied onto the server in %e s" \
    nice -n 19 "$build/bin/pavotool" copy-db --from "$shop" --to "$url" >/dev/null
mkdir "$scratch/server"
echo
echo "## PostgreSQL server (local socket); other engine = SQLite"
PAVO_BENCH_BESIDE="$scratch/sqlite.tsv" \
    nice -n 19 "$build/bin/pavo_scale_bench" "$scratch/server" "$repeats" --database "$url"
