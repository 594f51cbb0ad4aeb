#!/usr/bin/env bash
# Builds with all warnings (as errors), AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPAVO_SANITIZE=ON -DPAVO_WERROR=ON
cmake --build build/asan
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/asan --output-on-failure -j2
