#!/usr/bin/env bash
# The test command's extra arguments take effect in their run, after the settings that the
# commands state, and what they set with -D holds for that run only: after it, each command that
# builds in that folder configures it as it does after a test command without them. Both in
# build/ and in a folder that TILEFALL_BUILD_DIR names.
set -euo pipefail
src=$1
. "$(dirname "$0")/stand-in-checkout.sh" "$src"

# Every setting of the project (its TILEFALL_* options and cached strings).
mapfile -t settings < <(find "$src" \( -name CMakeFiles -o -name .git \) -prune -o \
  -name CMakeLists.txt -print0 | xargs -0 grep -ohE \
  '^ *(option\(TILEFALL_[A-Z0-9_]+|set\(TILEFALL_[A-Z0-9_]+ .*CACHE)' |
  grep -oE 'TILEFALL_[A-Z0-9_]+' | sort -u)
if [ ${#settings[@]} -lt 5 ]; then
  echo "found only these settings in the CMakeLists.txt files: ${settings[*]}"
  exit 1
fi

# Each case: its name, |, and its arguments, each -D with a value of the test's own, in the forms
# that cmake reads (NAME=VALUE or NAME:TYPE=VALUE, in one word or after -D in the next): every
# setting of the project with the build type; the flags and an entry that nothing else sets;
# each compiler alone, as a change of compiler starts the cache afresh, which would hide a
# setting that stays.
planted='planted-by-the-test'
every_setting=()
for name in "${settings[@]}" CMAKE_BUILD_TYPE; do every_setting+=("-D$name=$planted"); done
cases=(
  "every setting of the project and the build type|${every_setting[*]}"
  "the flags and a new entry|-D CMAKE_CXX_FLAGS=$planted -DPLANTED_BY_THE_TEST:STRING=$planted"
  "-DCMAKE_C_COMPILER=|-DCMAKE_C_COMPILER=$planted"
  "-DCMAKE_CXX_COMPILER=|-DCMAKE_CXX_COMPILER=$planted"
  "-DCMAKE_CXX_COMPILER:FILEPATH=|-DCMAKE_CXX_COMPILER:FILEPATH=$planted"
  "-D CMAKE_CXX_COMPILER=|-D CMAKE_CXX_COMPILER=$planted"
  "-D CMAKE_C_COMPILER:FILEPATH=|-D CMAKE_C_COMPILER:FILEPATH=$planted"
)
# The commands that build in each folder after the test command.
declare -A next_commands=([build]="play.sh test.sh bench-window.sh" [build-asan]="test.sh")

# FOLDER SCRIPT ARGUMENT...: runs the script with TILEFALL_BUILD_DIR=FOLDER, which only the test
# command reads.
run() {
  if ! output=$(TILEFALL_BUILD_DIR=$1 bash "$checkout/scripts/$2" "${@:3}" 2>&1); then
    echo "$2 ${*:3} failed in $1: $output"
    exit 1
  fi
}
cache() { sort "$checkout/$1/CMakeCache.txt"; }
# The lines of standard input but the cache entries NAME...
without() {
  local name patterns=()
  for name in "$@"; do patterns+=(-e "^$name:"); done
  grep -v "${patterns[@]}" || true
}
failed=0
differs() {
  if [ "$2" != "$3" ]; then
    echo "$1 (<) : (>)"
    diff <(echo "$2") <(echo "$3") || true
    failed=1
  fi
}

# Each case starts from a checkout where the test command has configured both folders, and
# whose package installation does nothing: the packages are not this test's concern.
new_checkout
echo 'exit 0' >"$checkout/scripts/setup.sh"
for folder in "${!next_commands[@]}"; do run "$folder" test.sh; done
cp -a "$checkout" "$work/configured"
configured_checkout() {
  rm -rf "$checkout"
  cp -a "$work/configured" "$checkout"
}

# What each command makes of the folder after the test command without extra arguments.
declare -A usual=()
for folder in "${!next_commands[@]}"; do
  for next in ${next_commands[$folder]}; do
    configured_checkout
    run "$folder" test.sh
    run "$folder" "$next"
    usual[$folder $next]=$(cache "$folder")
  done
done

for case_line in "${cases[@]}"; do
  read -ra arguments <<<"${case_line#*|}"
  names=()
  for ((i = 0; i < ${#arguments[@]}; i++)); do
    entry=${arguments[i]#-D}
    if [ -z "$entry" ]; then
      i=$((i + 1))
      entry=${arguments[i]}
    fi
    entry=${entry%%=*}
    names+=("${entry%%:*}")
  done
  for folder in "${!next_commands[@]}"; do
    case_name="the test command with ${case_line%%|*} in $folder/"
    configured_checkout
    run "$folder" test.sh "${arguments[@]}"
    # The entries that the arguments name as they set them, and the others as without them.
    for name in "${names[@]}"; do
      if ! grep -qxE "$name:[A-Z]*=$planted" "$checkout/$folder/CMakeCache.txt"; then
        echo "$case_name leaves $name as:" \
          "$(grep "^$name:" "$checkout/$folder/CMakeCache.txt" || echo nothing)"
        failed=1
      fi
    done
    differs "$case_name configures the entries it does not name otherwise than without them" \
      "$(without "${names[@]}" <<<"${usual[$folder test.sh]}")" \
      "$(cache "$folder" | without "${names[@]}")"

    cp -a "$checkout/$folder" "$work/with-arguments"
    for next in ${next_commands[$folder]}; do
      rm -rf "${checkout:?}/$folder"
      cp -a "$work/with-arguments" "$checkout/$folder"
      run "$folder" "$next"
      differs "after $case_name, $next configures it otherwise than after the test command alone" \
        "${usual[$folder $next]}" "$(cache "$folder")"
    done
    rm -rf "$work/with-arguments"
  done
done
if [ "$failed" -eq 0 ]; then
  echo "the test command's -D settings took effect in their run and held for it alone," \
    "in each folder, in every form"
fi
exit "$failed"
