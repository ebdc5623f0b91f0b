#!/usr/bin/env bash
# The frei0r filter under hostile conditions, each case bounded in time: only an old OpenGL to be had
# (ffmpeg), a pid namespace whose /proc is the outer one, a debugger running the host, no room for the
# filter's GL thread, memory gone at the first call, and a host that exits while another of its
# threads is inside f0r_update, again and again.
#   hostile.sh <filter.so> <frei0r-hostile-host>
# In a sanitizer build (FREI0R_SANITIZED=1) the address-space case is left out: the sanitizer's own
# reservations leave no meaningful limit to set. HOSTILE_RUNS (default 20) sets how many exits are tried.
set -uo pipefail

filter=$1 host=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lib"
cp "$filter" "$work/lib/"
export FREI0R_PATH="$work/lib"
export MESA_SHADER_CACHE_DISABLE=true
name=$(basename "$filter" .so)
status=0
result() { printf '%-40s%s\n' "$1:" "$2"; }
failed() { result "$1" "FAILED: $2"; status=1; }
# The lines the filter said on stderr.
said() { grep -c '^frei0r filter:' "$1"; }

# No OpenGL the filter can draw with: 2.1 has no framebuffer objects for the filter, 3.1 is refused
# by the effect. Either way ffmpeg runs to the end, every picture passes through unchanged, and the
# filter says why once.
ffmpeg -nostdin -v error -f lavfi -i testsrc=size=64x48:rate=25 -t 0.2 -vf format=rgba -f rawvideo \
    "$work/input.rgba"
for version in 2.1 3.1; do
    label="OpenGL $version"
    MESA_GL_VERSION_OVERRIDE=$version LD_PRELOAD="${FREI0R_HOSTS_PRELOAD:-}" timeout -k 5 30 \
        ffmpeg -nostdin -v error -f lavfi -i testsrc=size=64x48:rate=25 -t 0.2 -vf "frei0r=$name" \
        -f rawvideo -pix_fmt rgba "$work/gl$version.rgba" 2>"$work/gl$version.err"
    code=$?
    if [ $code -ne 0 ]; then
        failed "$label" "ffmpeg ended with $code"
    elif ! cmp -s "$work/gl$version.rgba" "$work/input.rgba"; then
        failed "$label" "the pictures did not pass through"
    elif [ "$(said "$work/gl$version.err")" -ne 1 ]; then
        failed "$label" "the filter said $(said "$work/gl$version.err") lines, not one"
    else
        result "$label" "passed through, said: $(cut -c1-60 "$work/gl$version.err")"
    fi
done

# A sandbox that gives the host a pid namespace of its own but keeps the outer /proc: the filter's
# name for its embedded library under this process's id leads elsewhere there, yet the frames must be
# those drawn outside.
if unshare --pid --fork true 2>/dev/null; then
    label="own pid namespace, outer /proc"
    for where in outside inside; do
        wrap=()
        [ $where = inside ] && wrap=(unshare --pid --fork)
        LD_PRELOAD="${FREI0R_HOSTS_PRELOAD:-}" timeout -k 5 60 "${wrap[@]}" \
            ffmpeg -nostdin -v error -f lavfi -i testsrc=size=64x48:rate=25 -t 0.2 -vf "frei0r=$name" \
            -f rawvideo -pix_fmt rgba "$work/ns-$where.rgba" 2>"$work/ns-$where.err"
        echo $? >"$work/ns-$where.code"
    done
    if [ "$(cat "$work/ns-inside.code")" -ne 0 ]; then
        failed "$label" "ffmpeg ended with $(cat "$work/ns-inside.code"): $(head -c 200 "$work/ns-inside.err")"
    elif cmp -s "$work/ns-inside.rgba" "$work/input.rgba"; then
        failed "$label" "the pictures passed through undrawn"
    elif ! cmp -s "$work/ns-inside.rgba" "$work/ns-outside.rgba"; then
        failed "$label" "the frames differ from those drawn outside"
    else
        result "$label" "the frames drawn outside"
    fi
else
    result "own pid namespace, outer /proc" "skipped: unshare --pid needs root"
fi

# A user debugging their host: the debugger reads the filter's libraries by the names the loader
# was given, from its own process.
if command -v gdb >/dev/null; then
    timeout -k 5 30 gdb -batch -nx -ex run --args "$host" "$filter" frames >"$work/gdb.log" 2>&1
    code=$?
    if [ $code -ne 0 ] || ! grep -q 'exited normally' "$work/gdb.log"; then
        failed "under gdb" "gdb ended with $code"
        tail -n 5 "$work/gdb.log"
    else
        result "under gdb" "frames drawn, ran to its end"
    fi
else
    result "under gdb" "skipped: gdb missing (scripts/install-deps.sh frei0r)"
fi

run_case() {
    local label=$1
    shift
    timeout -k 5 30 "$host" "$filter" "$@" 2>"$work/case.err"
    local code=$?
    # A sanitizer's report can come while the process exits with 0 anyway.
    if [ $code -ne 0 ] || grep -q 'ERROR: AddressSanitizer\|runtime error' "$work/case.err"; then
        failed "$label" "ended with $code"
        cat "$work/case.err"
        return 1
    fi
    return 0
}

if [ "${FREI0R_SANITIZED:-0}" != 1 ]; then
    run_case "no room for the GL thread" no-thread &&
        if [ "$(said "$work/case.err")" -ne 1 ]; then
            failed "no room for the GL thread" "the filter said $(said "$work/case.err") lines, not one"
        else
            result "no room for the GL thread" "passed through, said: $(cut -c1-60 "$work/case.err")"
        fi
fi

run_case "no memory at the first call" no-memory-first && result "no memory at the first call" "answered nothing"

# The exit lands at a different point of a new instance's set-up and frames each time: the first
# 300 ms, where the driver compiles the effect's programs (an address sanitizer caught freed memory
# read there in about one run of three before the filter ended its GL thread at exit).
runs=${HOSTILE_RUNS:-20}
exits=0
for run in $(seq 0 $((runs - 1))); do
    run_case "exit during a frame (run $run)" exit-in-frame $((run * 15)) && exits=$((exits + 1))
done
[ $exits -eq $runs ] && result "exit during a frame" "$runs clean exits"
exit $status
