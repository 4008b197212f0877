#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# Extra arguments go to cmake's configure step (e.g. -DTILEFALL_SANITIZE=ON).
# The build is the play command's (build/, Release), so that either reuses the other's work.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TILEFALL_BUILD_DIR:-build}
jobs=$(nproc)

bash scripts/setup.sh --dev
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTILEFALL_TESTS=ON -DTILEFALL_BENCH=ON "$@"
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure --timeout 300
