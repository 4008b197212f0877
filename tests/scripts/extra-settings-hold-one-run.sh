#!/usr/bin/env bash
# The test command's extra arguments hold for its own run: after it, each command that builds
# into build/ configures it as it configures a new build/ (the choice of what to build,
# TILEFALL_TESTS and TILEFALL_BENCH, aside: the play command keeps the one it finds).
set -euo pipefail
src=$1
. "$(dirname "$0")/stand-in-checkout.sh" "$src"

# Every setting of the project (its TILEFALL_* options and cached strings) and the build type
# together, then each compiler alone: a change of compiler starts the cache afresh, which would
# hide a setting that stays. Each is given a value of the test's own.
mapfile -t settings < <(find "$src" \( -name CMakeFiles -o -name .git \) -prune -o \
  -name CMakeLists.txt -print0 | xargs -0 grep -ohE \
  '^ *(option\(TILEFALL_[A-Z0-9_]+|set\(TILEFALL_[A-Z0-9_]+ .*CACHE)' |
  grep -oE 'TILEFALL_[A-Z0-9_]+' | sort -u)
if [ ${#settings[@]} -lt 5 ]; then
  echo "found only these settings in the CMakeLists.txt files: ${settings[*]}"
  exit 1
fi
plantings=("${settings[*]} CMAKE_BUILD_TYPE" CMAKE_C_COMPILER CMAKE_CXX_COMPILER)

# A checkout whose package installation does nothing: the packages are not this test's concern.
new_build_checkout() {
  new_checkout
  echo 'exit 0' >"$checkout/scripts/setup.sh"
}
run() {
  if ! output=$(bash "$checkout/scripts/$1" "${@:2}" 2>&1); then
    echo "$1 failed: $output"
    exit 1
  fi
}
cache() { grep -vE '^TILEFALL_(TESTS|BENCH):' "$checkout/build/CMakeCache.txt" | sort; }

# What each command makes of a new build/.
declare -A fresh=()
for next in play.sh test.sh bench-window.sh; do
  new_build_checkout
  run "$next"
  fresh[$next]=$(cache)
done

failed=0
for planting in "${plantings[@]}"; do
  arguments=()
  for name in $planting; do arguments+=("-D$name=planted-by-the-test"); done
  for next in play.sh test.sh bench-window.sh; do
    new_build_checkout
    run test.sh "${arguments[@]}"
    run "$next"
    after=$(cache)
    if [ "$after" != "${fresh[$next]}" ]; then
      echo "after the test command with other values of $planting, $next configures build/" \
        "otherwise than a new build/ (<) : (>)"
      diff <(echo "${fresh[$next]}") <(echo "$after") || true
      failed=1
    fi
  done
done
if [ "$failed" -eq 0 ]; then
  echo "the test command's extra settings held for its own run: ${plantings[*]}"
fi
exit "$failed"
