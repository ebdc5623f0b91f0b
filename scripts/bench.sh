#!/usr/bin/env bash
# Builds and runs Emberplate's benchmarks. First the effect through plugMain: frame time next to the
# framework's pass-through at 1280x720, 1920x1080 and 3840x2160 (llvmpipe through headless EGL), the
# heat pass's share, the plugMain call's own cost, GL calls and allocations per frame, the parameter
# path, and the frei0r filter's frame time through f0r_update next to the effect alone and to
# ffgl-render's renderer at 1280x720 and 1920x1080 (--frei0r-baseline=SO measures an older build of
# the filter beside it). Then the OBS filter inside libobs (when libobs is installed): OBS's frame time at
# 1280x720 and 1920x1080 with the filter, with no filter and with OBS's own Color Correction filter,
# and the filter's video_render on its own (CPU time, GL time, allocations). Prints tables and writes
# them as JSON.
#
#   scripts/bench.sh [--json=PATH] [--repetitions=N] [--frames=N] [other bench_emberplate flags]
#                    [--obs-OPTION=VALUE ...]
#
# The JSON goes to bench-results.json (the OBS part to bench-obs-results.json beside it) unless --json
# says otherwise. --repetitions and --frames count for both; flags that start with --obs- go to the
# OBS benchmark without that prefix (--obs-module=SO --obs-module-data=FOLDER measure another build
# of the OBS plugin). The OBS part runs on the X display that DISPLAY names, or on an Xvfb of its own.
# The build is optimised (Release) in build-bench unless BENCH_BUILD_DIR names another directory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BENCH_BUILD_DIR:-$root/build-bench}"

effect_args=() obs_args=() obs_json=bench-obs-results.json
for arg in "$@"; do
    case "$arg" in
        --obs-*) obs_args+=("--${arg#--obs-}") ;;
        --repetitions=* | --frames=*) effect_args+=("$arg") obs_args+=("$arg") ;;
        --json=*)
            effect_args+=("$arg")
            obs_json="$(dirname "${arg#--json=}")/bench-obs-results.json"
            ;;
        *) effect_args+=("$arg") ;;
    esac
done

# The tests are configured too: the OBS benchmark runs on the libobs test host. Only the benchmarks'
# targets are built.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEXLO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_emberplate
"$build/bench/bench_emberplate" "${effect_args[@]}"
if cmake --build "$build" -j"$(nproc)" --target bench_obs 2>/dev/null; then
    "$build/bench/obs/bench_obs" --json="$obs_json" "${obs_args[@]}"
else
    echo "bench: no OBS benchmark in this build (libobs-dev missing?)"
fi
