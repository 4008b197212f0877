#!/usr/bin/env bash
# On a system without dpkg and apt-get, scripts/setup.sh names what the build needs and lets the
# build go on instead of stopping at the missing package tools.
set -euo pipefail
setup="$1/scripts/setup.sh"

bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
# A PATH with the shell's own tools and none of the package tools.
for tool in bash env id grep sudo; do
  if found=$(command -v "$tool"); then ln -s "$found" "$bin/$tool"; fi
done

for mode in "" --dev; do
  if ! output=$(PATH="$bin" bash "$setup" $mode 2>&1); then
    echo "setup.sh $mode failed without dpkg: $output"
    exit 1
  fi
  for package in libsdl2-dev libgtk-3-dev; do
    if ! grep -q "$package" <<<"$output"; then
      echo "setup.sh $mode did not name $package: $output"
      exit 1
    fi
  done
done
# With --dev (the last mode above), also the tests' packages and the sanitizers' symbolizer.
for package in libgtest-dev llvm-14; do
  if ! grep -q "$package" <<<"$output"; then
    echo "setup.sh --dev did not name $package: $output"
    exit 1
  fi
done
echo "setup.sh names the packages and goes on"
