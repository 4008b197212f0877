#!/usr/bin/env bash
# The test command's extra arguments hold for its own run: after it, each command that builds
# into build/ configures it as it configures a new build/ (the choice of what to build,
# TILEFALL_TESTS and TILEFALL_BENCH, aside: the play command keeps the one it finds).
set -euo pipefail
src=$1
. "$(dirname "$0")/stand-in-checkout.sh" "$src"

# The build type, the compilers and every setting of the project (its TILEFALL_* options and
# cached strings), each given a value of the test's own.
mapfile -t names < <(find "$src" \( -name CMakeFiles -o -name .git \) -prune -o \
  -name CMakeLists.txt -print0 | xargs -0 grep -ohE \
  '^ *(option\(TILEFALL_[A-Z0-9_]+|set\(TILEFALL_[A-Z0-9_]+ .*CACHE)' |
  grep -oE 'TILEFALL_[A-Z0-9_]+' | sort -u)
if [ ${#names[@]} -lt 5 ]; then
  echo "found only these settings in the CMakeLists.txt files: ${names[*]}"
  exit 1
fi
names+=(CMAKE_BUILD_TYPE CMAKE_C_COMPILER CMAKE_CXX_COMPILER)
planted=()
for name in "${names[@]}"; do planted+=("-D$name=planted-by-the-test"); done

run() {
  if ! output=$(bash "$checkout/scripts/$1" "${@:2}" 2>&1); then
    echo "$1 failed: $output"
    exit 1
  fi
}
settings() { grep -vE '^TILEFALL_(TESTS|BENCH)=' "$checkout/build/CMakeCache.txt" | sort; }

failed=0
for next in play.sh test.sh bench-window.sh; do
  new_checkout
  run "$next"
  fresh=$(settings)
  new_checkout
  run test.sh "${planted[@]}"
  run "$next"
  after=$(settings)
  if [ "$after" != "$fresh" ]; then
    echo "after the test command with extra settings, $next configures build/ otherwise" \
      "than a new build/ (<) : (>)"
    diff <(echo "$fresh") <(echo "$after") || true
    failed=1
  fi
done
if [ "$failed" -eq 0 ]; then
  echo "extra settings of the test command held for its own run (${#names[@]} settings)"
fi
exit "$failed"
