#!/usr/bin/env bash
# Configures the build folder DIR (the first argument) as the play and test commands share it:
# every setting they rely on, stated in full on every run, then the other arguments, which so
# hold for this run only (a later run states the settings again). -U drops a cached value, so
# that the default in CMakeLists.txt applies again.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=$1
shift
args=(
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=cc -DCMAKE_CXX_COMPILER=c++
  -UTILEFALL_SANITIZE -UTILEFALL_WERROR -UTILEFALL_FUZZ -UTILEFALL_ARCHIVE_KEY
  "$@"
)

# Given another compiler than DIR was configured with, cmake empties its cache and configures
# again with the compilers alone, dropping the build type and the rest: start afresh instead,
# with every argument. cmake takes the last value given for a setting.
fresh=()
for language in C CXX; do
  wanted=
  for arg in "${args[@]}"; do
    case "$arg" in
      -DCMAKE_${language}_COMPILER=* | -DCMAKE_${language}_COMPILER:*) wanted=${arg#*=} ;;
    esac
  done
  cached=$(sed -n "s/^CMAKE_${language}_COMPILER:[A-Z]*=//p" "$dir/CMakeCache.txt" 2>/dev/null ||
    true)
  if [ -n "$cached" ] && [ "$(command -v "$cached")" != "$(command -v "$wanted")" ]; then
    fresh=(--fresh)
  fi
done

exec cmake "${fresh[@]}" -S . -B "$dir" -G Ninja "${args[@]}"
