#!/usr/bin/env bash
# The window benchmark: builds the release programs it needs into build-rel and
# runs bench/window/window_bench.py (its own Xvfb, the game and a minimal SDL
# loop run in turn). Arguments go to it (--runs N, --frames N).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-rel -j "$(nproc)" --target GameHarness minimal_sdl_loop
exec python3 bench/window/window_bench.py --build build-rel "$@"
