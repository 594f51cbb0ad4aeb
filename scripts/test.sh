#!/usr/bin/env bash
# Builds with all warnings (as errors), AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs every test headless: each store,
# repository and command test once on SQLite and once on a throwaway
# PostgreSQL server of its own, which is stopped however the run ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPAVO_SANITIZE=ON -DPAVO_WERROR=ON
cmake --build build/asan
eval "$(bash scripts/pg-test-cluster.sh start)"
trap 'bash scripts/pg-test-cluster.sh stop "$PAVO_TEST_PG_DIR"' EXIT
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/asan --output-on-failure -j2
