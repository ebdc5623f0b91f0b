#!/usr/bin/env bash
# Fails when any C++ file of the project differs from the root .clang-format, and names the files;
# then holds the includes to the layer walls (scripts/check-includes.sh).
#   scripts/check-format.sh           check
#   scripts/check-format.sh --fix     rewrite the files in place
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format not found (Debian: clang-format)" >&2; exit 2; }
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.c')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
clang-format --dry-run -Werror "${files[@]}" || {
    echo "check-format: the files above differ from .clang-format; scripts/check-format.sh --fix rewrites them" >&2
    exit 1
}
echo "check-format: ${#files[@]} files formatted"
scripts/check-includes.sh
