#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# Extra arguments go to cmake's configure step (e.g. -DTILEFALL_SANITIZE=ON).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TILEFALL_BUILD_DIR:-build-test}
jobs=$(nproc)

bash scripts/setup.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure --timeout 300
