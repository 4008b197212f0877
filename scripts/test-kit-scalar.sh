#!/usr/bin/env bash
# Builds the kit's tests with the plain C++ that stands beside each SSE2 block (__SSE2__
# undefined) and runs its drawing tests: the ordinary builds run that code only on the last few
# pixels of a row. Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TILEFALL_BUILD_DIR:-build-kit-scalar}
jobs=$(nproc)

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILEFALL_BENCH=OFF \
  -DCMAKE_CXX_FLAGS=-U__SSE2__ "$@"
cmake --build "$build_dir" -j "$jobs" -t kit_tests
filter='*Graphics*'
# A filter that selects nothing would pass having run nothing: count what it selects first.
selected=$("$build_dir/tests/kit_tests" --gtest_filter="$filter" --gtest_list_tests | grep -c '^  ' || true)
if [ "$selected" -eq 0 ]; then
  echo "test-kit-scalar: the filter '$filter' selects no test of kit_tests" >&2
  exit 1
fi
echo "test-kit-scalar: $selected drawing tests on the scalar code"
"$build_dir/tests/kit_tests" --gtest_filter="$filter" --gtest_brief=1
