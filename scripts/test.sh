#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# Extra arguments (e.g. -DTILEFALL_SANITIZE=ON) go to cmake's configure step after the
# settings that the play command states too (scripts/build-settings.sh): they hold for this run.
# The build is the play command's (build/, Release), so that either reuses the other's work.
# Root installs, and builds and tests as the checkout's owner (scripts/checkout-owner.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-settings.sh
. scripts/checkout-owner.sh

build_dir=${TILEFALL_BUILD_DIR:-build}
jobs=$(nproc)

bash scripts/setup.sh --dev
"${as_owner[@]}" cmake -S . -B "$build_dir" -G Ninja "${build_settings[@]}" \
  -DTILEFALL_TESTS=ON -DTILEFALL_BENCH=ON "$@"
"${as_owner[@]}" cmake --build "$build_dir" -j "$jobs"
"${as_owner[@]}" ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure --timeout 300
