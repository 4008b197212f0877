#!/usr/bin/env bash
# Checks every C++ source of the project against the root's .clang-format (clang-format 14,
# as scripts/setup.sh installs it); names each file that differs and fails. Fix with
# `clang-format -i FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if "$clang_format" --dry-run --Werror "${files[@]}"; then
  echo "check-format: ${#files[@]} files as .clang-format has them"
else
  echo "check-format: the files above differ from .clang-format" >&2
  exit 1
fi
