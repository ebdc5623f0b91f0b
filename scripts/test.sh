#!/usr/bin/env bash
# Builds everything and runs every test: the plain build (and the README's pictures drawn again with
# it), the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer, the Debian package,
# the Windows DLL under Wine, the macOS bundle cross-built and checked, a bounded fuzzing run of
# plugMain and the two-thread test under ThreadSanitizer. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh frei0r obs
jobs=$(nproc)

echo "== C++ formatting"
scripts/check-format.sh

run_suite() {
    local dir=$1; shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 600
}

echo "== build and test: $(pwd)/build"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== the README's pictures drawn again from the plain build and compared: $(pwd)/docs/pictures"
scripts/readme-pictures.sh --check

echo "== build and test with ASan+UBSan: $(pwd)/build-asan"
# Mesa keeps process-lifetime allocations that LeakSanitizer would report as leaks of ours.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DVEXLO_SANITIZE=ON

echo "== Debian package, checked and run unpacked: $(pwd)/build-deb"
scripts/test-deb.sh

echo "== Windows DLL under Wine"
VEXLO_LINUX_BUILD="$(pwd)/build" scripts/test-windows.sh

echo "== macOS universal bundle, cross-built and checked: $(pwd)/build-mac"
scripts/test-macos.sh

echo "== fuzz plugMain for 60 s (clang, libFuzzer, ASan+UBSan): $(pwd)/build-fuzz"
scripts/fuzz.sh --seconds 60

echo "== parameters from a second thread under ThreadSanitizer: $(pwd)/build-tsan"
scripts/tsan.sh

echo "== all tests passed"
