#!/usr/bin/env bash
# Configures the build folder DIR as the play and test commands share it:
#   configure-build.sh DIR [SETTING...] [-- ARGUMENT...]
# Every setting they rely on, stated in full on every run, then the command's own SETTINGs,
# then the ARGUMENTs of this run. A cache entry that an ARGUMENT sets with -D (-DNAME=VALUE or
# -D NAME=VALUE, typed or not) holds for this run only: DIR/one-run-settings.txt keeps what each
# such entry held before the run, and the next run gives it back first. -U drops a cached
# value, so that the default in CMakeLists.txt applies again.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=$1
shift
settings=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  settings+=("$1")
  shift
done
if [ $# -gt 0 ]; then shift; fi
# -D NAME=VALUE as one word, as -DNAME=VALUE, so that every check below sees both forms.
for_one_run=()
while [ $# -gt 0 ]; do
  if [ "$1" = -D ] && [ $# -gt 1 ]; then
    for_one_run+=("-D$2")
    shift
  else
    for_one_run+=("$1")
  fi
  shift
done

cache=$dir/CMakeCache.txt
record=$dir/one-run-settings.txt
declare -A cached=()
if [ -f "$cache" ]; then
  while IFS= read -r line; do
    case "$line" in '' | '#'* | '//'*) continue ;; esac
    cached[${line%%:*}]=$line
  done <"$cache"
fi

# The record holds a line for each entry that the last run set for itself: the entry as the
# cache held it before (NAME:TYPE=VALUE), or NAME alone where the cache held none.
declare -A before=()
if [ -f "$record" ]; then
  while IFS= read -r line; do
    if [ -n "$line" ]; then before[${line%%:*}]=$line; fi
  done <"$record"
fi
restore=()
for name in "${!before[@]}"; do
  case "${before[$name]}" in
    *:*) restore+=("-D${before[$name]}") ;;
    *) restore+=("-U$name") ;;
  esac
done
# What each entry that this run sets held before it; for one that the last run set as well,
# what it held before that run, so that such runs in a row are undone together.
declare -A given=()
for arg in "${for_one_run[@]}"; do
  case "$arg" in
    -D*=*)
      name_and_type=${arg#-D}
      name_and_type=${name_and_type%%=*}
      name=${name_and_type%%:*}
      given[$name]=${before[$name]:-${cached[$name]:-$name}}
      ;;
  esac
done

args=(
  "${restore[@]}"
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=cc -DCMAKE_CXX_COMPILER=c++
  -UTILEFALL_SANITIZE -UTILEFALL_WERROR -UTILEFALL_FUZZ -UTILEFALL_ARCHIVE_KEY
  "${settings[@]}" "${for_one_run[@]}"
)

# Given another compiler than DIR was configured with, cmake empties its cache and configures
# again with the compilers alone, dropping the build type and the rest: start afresh instead,
# with every argument, after the project's own settings that the cache held (TILEFALL_TESTS and
# TILEFALL_BENCH, which the play command keeps as it finds them). cmake takes the last value
# given for a setting.
fresh=()
for language in C CXX; do
  wanted=
  for arg in "${args[@]}"; do
    case "$arg" in
      -DCMAKE_${language}_COMPILER=* | -DCMAKE_${language}_COMPILER:*) wanted=${arg#*=} ;;
    esac
  done
  cached_compiler=${cached[CMAKE_${language}_COMPILER]:-}
  cached_compiler=${cached_compiler#*=}
  if [ -n "$cached_compiler" ] &&
    [ "$(command -v "$cached_compiler")" != "$(command -v "$wanted")" ]; then
    fresh=(--fresh)
  fi
done
if [ ${#fresh[@]} -gt 0 ]; then
  kept=()
  for name in "${!cached[@]}"; do
    case "$name" in TILEFALL_*) kept+=("-D${cached[$name]}") ;; esac
  done
  args=("${kept[@]}" "${args[@]}")
fi

# The record is written before cmake runs, so that a run whose configure fails midway is
# undone as well.
write_record() {
  local -n lines=$1
  if [ ${#lines[@]} -eq 0 ]; then
    rm -f "$record"
  else
    printf '%s\n' "${lines[@]}" >"$record"
  fi
}
declare -A pending=()
for name in "${!before[@]}" "${!given[@]}"; do
  pending[$name]=${before[$name]:-${given[$name]}}
done
mkdir -p "$dir"
write_record pending
cmake "${fresh[@]}" -S . -B "$dir" -G Ninja "${args[@]}"
write_record given
