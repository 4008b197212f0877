#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: it does
# nothing when all of them are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  libgtest-dev libbenchmark-dev
  libsdl2-dev libpng-dev zlib1g-dev libogg-dev libvorbis-dev
  libgtk-3-dev libfreetype-dev fonts-dejavu-core fonts-ipafont-gothic
  xvfb xauth clang libclang-rt-14-dev clang-format time
)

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
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Need root (or sudo) to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
