#!/usr/bin/env bash
# Fuzzes the archive reader with libFuzzer (clang): builds the harnesses into build-fuzz and
# runs each for TILEFALL_FUZZ_SECONDS (60) on its own copy of tests/archive/corpus/ in the build
# folder, so that the inputs libFuzzer adds never land in the tree. An input that finds a fault
# is written to build-fuzz/fuzz/artifacts/: add it to tests/archive/corpus/ (as archive-* or
# lz-*) for the normal tests to replay. Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TILEFALL_BUILD_DIR:-build-fuzz}
seconds=${TILEFALL_FUZZ_SECONDS:-60}
harnesses=(archive_open_fuzz:archive lz_decompress_fuzz:lz)

bash scripts/setup.sh --dev
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILEFALL_BENCH=OFF \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DTILEFALL_FUZZ=ON "$@"
cmake --build "$build_dir" -j "$(nproc)" --target "${harnesses[@]%%:*}"

work=$build_dir/fuzz
mkdir -p "$work/artifacts"
for entry in "${harnesses[@]}"; do
  harness=${entry%%:*}
  mkdir -p "$work/$harness"
  cp tests/archive/corpus/"${entry#*:}"-* "$work/$harness/"
  "$build_dir/tests/fuzz/$harness" -max_total_time="$seconds" -artifact_prefix="$work/artifacts/" \
    "$work/$harness"
done
