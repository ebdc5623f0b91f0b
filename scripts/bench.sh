#!/usr/bin/env bash
# Builds and runs Emberplate's benchmark: frame time of the effect next to the framework's
# pass-through at 1280x720, 1920x1080 and 3840x2160 (llvmpipe through headless EGL), the heat pass's
# share, the plugMain call's own cost, GL calls and allocations per frame, and the parameter path.
# Prints a table and writes it as JSON.
#
#   scripts/bench.sh [--json=PATH] [--repetitions=N] [--frames=N] [other bench_emberplate flags]
#
# The JSON goes to bench-results.json in the current directory unless --json says otherwise. The
# build is optimised (Release) in build-bench unless BENCH_BUILD_DIR names another directory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BENCH_BUILD_DIR:-$root/build-bench}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEXLO_BUILD_TESTS=OFF -DVEXLO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_emberplate
"$build/bench/bench_emberplate" "$@"
