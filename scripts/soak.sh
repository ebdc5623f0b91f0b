#!/usr/bin/env bash
# The long form of the soak test: instances of every size created, rendered and destroyed for many
# cycles, with the process's memory and the live GL objects compared before and after.
#   scripts/soak.sh               300 cycles
#   scripts/soak.sh --cycles N
set -euo pipefail
cd "$(dirname "$0")/.."

cycles=300
while [ $# -gt 0 ]; do
    case "$1" in
        --cycles) cycles=${2:?--cycles needs a number}; shift 2 ;;
        *) echo "soak.sh: unknown argument '$1' (known: --cycles N)" >&2; exit 2 ;;
    esac
done
case "$cycles" in ''|*[!0-9]*) echo "soak.sh: --cycles takes a whole number" >&2; exit 2 ;; esac

scripts/install-deps.sh
# The plain build of scripts/test.sh, so nothing is built twice.
build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target reliability_test

export MESA_SHADER_CACHE_DISABLE=true EGL_PLATFORM=surfaceless
VEXLO_SOAK_CYCLES="$cycles" "$build/tests/reliability/reliability_test" --gtest_filter='Soak.*'
