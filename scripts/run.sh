#!/usr/bin/env bash
# Builds a release build and starts Pavotill on its embedded database.
# The data folder defaults to ~/pavotill-data; pass another as the first argument.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAVO_BUILD_TESTS=OFF
cmake --build build/release
data="${1:-$HOME/pavotill-data}"
mkdir -p "$data"
exec ./build/release/bin/pavotill --data-dir "$data"
