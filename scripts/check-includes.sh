#!/usr/bin/env bash
# Fails when a C or C++ file includes a header by a path that climbs out of its folder ("..") or
# starts at the root of the disk, and names each such line. Each layer sees only the headers of the
# layers it links, through its CMake target's include directories; a path like "../fx/FxPlugin.h"
# or an absolute one reaches any folder and would pass through every wall (tests/layers).
#   scripts/check-includes.sh           check every C and C++ file git knows
#   scripts/check-includes.sh FILE...   check these files
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.c' '*.c.in')
fi
directive='^[[:space:]]*#[[:space:]]*include(_next)?[[:space:]]*["<]'
climbing="${directive}([^\">]*[/\\\\])?\\.\\.([/\\\\][^\">]*)?[\">]"
rooted="${directive}([/\\\\]|[A-Za-z]:)"
if offending=$(grep -nHE -e "$climbing" -e "$rooted" -- "${files[@]}"); then
    echo "$offending" >&2
    echo "check-includes: the includes above reach a header by a climbing or absolute path; include it by" \
         "its name and link the layer that holds it, if that layer is one this one may see" >&2
    exit 1
fi
echo "check-includes: ${#files[@]} files, none reaching a header by a climbing or absolute path"
