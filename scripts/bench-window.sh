#!/usr/bin/env bash
# The window benchmark: builds the release programs it needs into build/ (the play and test
# commands' folder) and runs bench/window/window_bench.py (its own Xvfb, the game and a
# minimal SDL loop run in turn). Arguments go to it (--runs N, --frames N).
# Root installs, and builds and measures as the checkout's owner (scripts/checkout-owner.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/checkout-owner.sh

bash scripts/setup.sh --dev
give_back_build_folder build
"${as_owner[@]}" bash scripts/configure-build.sh build -DTILEFALL_BENCH=ON
"${as_owner[@]}" cmake --build build -j "$(nproc)" --target GameHarness minimal_sdl_loop
exec "${as_owner[@]}" python3 bench/window/window_bench.py --build build "$@"
