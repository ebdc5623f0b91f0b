#!/usr/bin/env bash
# Builds everything and runs every test: the plain build, then the same tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

run_suite() {
    local dir=$1; shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 600
}

echo "== build and test: $(pwd)/build"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== build and test with ASan+UBSan: $(pwd)/build-asan"
# Mesa keeps process-lifetime allocations that LeakSanitizer would report as leaks of ours.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DVEXLO_SANITIZE=ON

echo "== all tests passed"
