#!/usr/bin/env bash
# Checks every C++ source of the project against the root's .clang-format (clang-format 14,
# as scripts/setup.sh installs it); names each file that differs and fails. Fix with
# `clang-format -i FILE`. Without git (or outside a git checkout) the sources are found in the
# tree itself, leaving out build folders (those holding a CMakeCache.txt) and hidden ones.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
files=()
if command -v git >/dev/null 2>&1 && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
else
  folders=()
  for folder in */; do
    folder=${folder%/}
    [ -e "$folder/CMakeCache.txt" ] || folders+=("$folder")
  done
  if [ ${#folders[@]} -gt 0 ]; then
    mapfile -d '' files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) \
      -print0 | sort -z)
  fi
fi
# Finding nothing means the listing went wrong, not that all is well.
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: found no C++ source to check" >&2
  exit 1
fi
if "$clang_format" --dry-run --Werror "${files[@]}"; then
  echo "check-format: ${#files[@]} files as .clang-format has them"
else
  echo "check-format: the files above differ from .clang-format" >&2
  exit 1
fi
