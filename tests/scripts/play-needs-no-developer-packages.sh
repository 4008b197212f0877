#!/usr/bin/env bash
# On a player's machine the play command installs none of the developer packages, and its
# configure of build/ asks for none of the parts that need them, on the first run and the next:
# else cmake stops at the missing package and nothing builds. The tests and the benchmarks stay
# off until the test command, which installs what they need, asks for them.
set -euo pipefail
. "$(dirname "$0")/stand-in-checkout.sh" "$1"

# Each setting that builds a part of the project, and the package that the part needs.
parts=("TILEFALL_TESTS libgtest-dev" "TILEFALL_BENCH libbenchmark-dev")

failed=0
new_checkout
for run in first next; do
  if ! output=$(bash "$checkout/scripts/play.sh" 2>&1); then
    echo "the play command's $run run failed: $output"
    exit 1
  fi
  installed=$(grep '^apt-get|' "$STAND_IN_LOG" | cut -d'|' -f4 | grep '^install ' || true)
  if [ -z "$installed" ]; then
    echo "the play command's $run run installed nothing: its packages are all missing here"
    exit 1
  fi
  for part in "${parts[@]}"; do
    read -r setting package <<<"$part"
    if grep -qw -- "$package" <<<"$installed"; then
      echo "the play command's $run run installs $package: $installed"
      failed=1
    fi
    if ! grep -qxE "$setting:[A-Z]*=OFF" "$checkout/build/CMakeCache.txt"; then
      echo "the play command's $run run leaves $setting as:" \
        "$(grep "^$setting:" "$checkout/build/CMakeCache.txt" || echo "nothing (the default, ON)")"
      failed=1
    fi
  done
  : >"$STAND_IN_LOG"
done
if [ "$failed" -eq 0 ]; then
  echo "the play command neither installs nor needs what the tests and benchmarks need"
fi
exit "$failed"
