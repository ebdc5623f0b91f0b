#!/usr/bin/env bash
# Builds the thread tests (parameters set from a second thread while frames render; instances,
# plugin-level queries and display texts from several host threads at once) and the plugins they load with
# ThreadSanitizer, and runs them. Reports in Mesa's own libraries are suppressed
# (tests/reliability/tsan.supp); anything in our code fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build=build-tsan
flags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVEXLO_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$build" -j"$(nproc)" --target reliability_threads_test

export MESA_SHADER_CACHE_DISABLE=true EGL_PLATFORM=surfaceless
export TSAN_OPTIONS="suppressions=$PWD/tests/reliability/tsan.supp halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
"$build/tests/reliability/reliability_threads_test"
