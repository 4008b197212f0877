#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts the game in its run
# folder. Arguments go to the game ("full", "32", "debug", "novsync").
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTILEFALL_TESTS=OFF -DTILEFALL_BENCH=OFF
cmake --build build -j "$(nproc)"

cd build/run
exec ./Tilefall2 "$@"
