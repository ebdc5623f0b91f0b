#!/usr/bin/env bash
# Builds the plugMain fuzzer with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs it for a bounded time from the corpus kept in fuzz/corpus. New inputs go to a scratch corpus in
# the build directory; a crashing input is written there too and fails the script.
#   scripts/fuzz.sh                 60 seconds
#   scripts/fuzz.sh --seconds 900   a longer run
#   scripts/fuzz.sh --merge         also add the scratch corpus's inputs that reach new code to fuzz/corpus
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
merge=0
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds=${2:?--seconds needs a number}; shift 2 ;;
        --merge) merge=1; shift ;;
        *) echo "fuzz.sh: unknown argument '$1' (known: --seconds N, --merge)" >&2; exit 2 ;;
    esac
done
case "$seconds" in ''|*[!0-9]*) echo "fuzz.sh: --seconds takes a whole number" >&2; exit 2 ;; esac

scripts/install-deps.sh fuzz
build=build-fuzz
CC=clang CXX=clang++ cmake -S fuzz -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target plugmain_fuzzer

mkdir -p "$build/corpus" "$build/artifacts" "$build/mesa-cache"
# Programs repeat in every session; the driver's cache makes the second compile of each cheap.
export MESA_SHADER_CACHE_DIR="$PWD/$build/mesa-cache"
export EGL_PLATFORM=surfaceless
# Mesa keeps allocations for the life of the process that LeakSanitizer would blame on the input.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

"$build/plugmain_fuzzer" "$build/corpus" fuzz/corpus \
    -max_total_time="$seconds" -timeout=30 -max_len=1024 -len_control=0 -rss_limit_mb=4096 \
    -artifact_prefix="$build/artifacts/" -print_final_stats=1

if [ "$merge" -eq 1 ]; then
    # Edges only, not hit counts: a few inputs per new branch keep the kept corpus small.
    rm -rf "$build/merged"
    mkdir -p "$build/merged"
    "$build/plugmain_fuzzer" -merge=1 -use_counters=0 "$build/merged" fuzz/corpus "$build/corpus" -max_len=1024
    cp "$build/merged"/* fuzz/corpus/
    echo "fuzz.sh: fuzz/corpus now holds $(ls fuzz/corpus | wc -l) inputs"
fi
