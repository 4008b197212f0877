#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# Extra arguments (e.g. -DTILEFALL_SANITIZE=ON) go to cmake's configure step after the
# settings that the play command states too (scripts/configure-build.sh): what they set with -D
# holds for this run only.
# The build is the play command's (build/, Release), so that either reuses the other's work.
# Root installs, and builds and tests as the checkout's owner (scripts/checkout-owner.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/checkout-owner.sh

build_dir=${TILEFALL_BUILD_DIR:-build}
jobs=$(nproc)

bash scripts/setup.sh --dev
give_back_build_folder "$build_dir"
"${as_owner[@]}" bash scripts/configure-build.sh "$build_dir" \
  -DTILEFALL_TESTS=ON -DTILEFALL_BENCH=ON -- "$@"
"${as_owner[@]}" cmake --build "$build_dir" -j "$jobs"
"${as_owner[@]}" ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure --timeout 300
