#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts the game in its run
# folder. Arguments go to the game ("full", "32", "debug", "novsync").
# It builds into the test command's folder with its settings, so that either command
# reuses what the other compiled; the tests are left out until the test command asks.
# Root installs, and builds and plays as the checkout's owner (scripts/checkout-owner.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/checkout-owner.sh

build_dir=build

bash scripts/setup.sh
give_back_build_folder "$build_dir"
if [ -f "$build_dir/CMakeCache.txt" ]; then
  "${as_owner[@]}" bash scripts/configure-build.sh "$build_dir"
else
  "${as_owner[@]}" bash scripts/configure-build.sh "$build_dir" \
    -DTILEFALL_TESTS=OFF -DTILEFALL_BENCH=OFF
fi
"${as_owner[@]}" cmake --build "$build_dir" -j "$(nproc)" --target Tilefall2 TessavinKeyconfig

cd "$build_dir/run"
exec "${as_owner[@]}" ./Tilefall2 "$@"
