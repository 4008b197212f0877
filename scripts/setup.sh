#!/usr/bin/env bash
# Installs the Debian packages that are missing: with no argument, what building and running
# the game and TessavinKeyconfig takes; with --dev, also what the tests, the benchmarks and the
# checks take. Safe to run again: it does nothing when all of them are present.
set -euo pipefail

# The compilers and build tools; SDL2, libpng, zlib and vorbis for the game; GTK 3 for
# TessavinKeyconfig; FreeType and DejaVu for the asset generator's lettering; a Japanese font
# for TessavinKeyconfig's labels.
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libpng-dev zlib1g-dev libogg-dev libvorbis-dev
  libgtk-3-dev libfreetype-dev fonts-dejavu-core fonts-ipafont-gothic
)
# GoogleTest, Google Benchmark, Xvfb for the window tests, clang with its sanitizer runtimes and
# llvm-14 for their llvm-symbolizer-14 (clang 14's runtimes run /usr/bin/llvm-symbolizer-14 to
# name the file and line of each frame of a report), clang-format, Python for the checks, and
# /usr/bin/time for the window benchmark.
dev_packages=(
  libgtest-dev libbenchmark-dev xvfb xauth
  clang libclang-rt-14-dev llvm-14 clang-format python3 time
)

case "${1:-}" in
  "") ;;
  --dev) packages+=("${dev_packages[@]}") ;;
  *) echo "usage: $0 [--dev]" >&2; exit 2 ;;
esac

# Elsewhere than on Debian and its kin there is no package database to ask: say what the build
# needs and go on, so that a machine that has it all under other names still builds.
if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "No dpkg or apt-get here: not installing anything. The build needs these Debian" \
    "packages or their equivalents: ${packages[*]}" >&2
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
# Root runs apt-get through env, a user through sudo: both set the NAME=VALUE words given
# before the command, which sudo passes on where it drops the caller's exported variables.
if [ "$(id -u)" -eq 0 ]; then
  as_root=(env)
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Need root (or sudo) to install: ${missing[*]}" >&2
  exit 1
fi
# With it, debconf asks no question and needs no terminal.
as_root+=(DEBIAN_FRONTEND=noninteractive)
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
