#!/usr/bin/env bash
# Builds the header-reader fuzzer with clang and runs it on one core for a
# bounded time (seconds, default 900), starting from the seed corpus.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-900}"
work="$root/build/fuzz"
for p in clang libclang-rt-dev; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends clang libclang-rt-dev
    break
  fi
done
cmake -S "$root" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPAVO_FUZZ=ON -DPAVO_BUILD_TESTS=OFF >/dev/null
cmake --build "$work" --target measure_fuzzer -- -j2
mkdir -p "$work/corpus" "$work/artifacts"
"$work/bin/measure_fuzzer" "$work/corpus" "$root/fuzz/seeds" \
  -max_total_time="$seconds" -max_len=4096 -artifact_prefix="$work/artifacts/" -print_final_stats=1
