#!/usr/bin/env bash
# The Windows build, proven under Wine: cross-builds the plugin DLL and ffgl-hostcheck.exe with
# mingw-w64, checks the DLL's export and import tables, then renders the effect through Wine's
# OpenGL (Mesa llvmpipe on Xvfb) and holds its frames against the Linux build's frames of the same
# input and parameters. Also proves the context rules under Wine: a 3.3 context is accepted, a 3.2
# context makes instantiation fail; and the host's clock for a loaded DLL (clock_check).
#
# What is compared: the cases on the wall clock give their first frame only (the plugin's first step
# is 0 whatever the clock reads; later frames follow how fast each machine drew them). The
# "overtime" case runs in frame time: the host drives the plugin's own clock (the DLL's performance
# counter imports, the .so's clock imports), so frame i sees exactly i / 30 s on both sides, with a
# picture that moves and a kick drum in the FFT buffer that are the same bits on both sides; every
# one of its 60 frames is compared, the first against the last to show that the run moves, and the
# last against a Linux run with Rise 0 to show that the heat rose.
#
# Frames must match within one 8-bit step per channel and a mean difference of 0.02: both sides run
# the same llvmpipe, so the only difference allowed is a rounding step where a colour lands
# exactly between two 8-bit values; anything wrong in the DLL (a GL entry point resolved to the
# wrong function, a parameter misread, a shader built differently, a clock that reads other time
# steps) moves far more than that. Over time the tolerance still holds because nothing differs
# between the sides that could accumulate: the time steps are the same nanoseconds, the heat field
# is fed back through the same llvmpipe in 16-bit floats, and only the C runtime's exp() (the keep
# factor, the audio envelope) may differ in its last bit, far below a 16-bit float step.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh windows
. scripts/plugin-builds.sh
win="$root/build-win"
# The Linux reference build: scripts/test.sh passes its own build directory so nothing is built twice.
lin=${VEXLO_LINUX_BUILD:-"$root/build-windows-linux"}
maxDiff=1
maxMean=0.02

fail() {
    echo "test-windows: FAIL: $*" >&2
    exit 1
}

started=$SECONDS
echo "== cross-build for Windows x64: $win"
# The tests' folder gives only the clock check there: the cross build has no GoogleTest. Later
# settings on the command line win over the release defaults.
build_release "$win" VexloEmberplate ffgl-hostcheck clock_check clock_probe_windows clock_probe_windows_raw -- \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" -DVEXLO_BUILD_TESTS=ON -DVEXLO_CLOCK_CHECK_ONLY=ON
echo "== Linux build of the same plugin and host, for the reference frames: $lin"
build_release "$lin" VexloEmberplate ffgl-hostcheck
dll=$(built_file "$win" VexloEmberplate.dll)
exe=$(built_file "$win" ffgl-hostcheck.exe)
so=$(built_file "$lin" VexloEmberplate.so)
check=$(built_file "$lin" ffgl-hostcheck)
echo "   builds took $((SECONDS - started)) s"

echo "== export and import tables"
objdump=x86_64-w64-mingw32-objdump
exports=$(exported_names "$dll")
exports_only_entry_points "$dll" || fail "the DLL exports '$exports', not exactly plugMain and SetLogCallback"

# imports FILE ALLOWED-REGEX: every DLL the file imports must be one of the allowed system DLLs.
imports() {
    local file=$1 allowed=$2 name
    while read -r name; do
        echo "$name" | grep -Eqix "$allowed" || fail "$(basename "$file") imports $name"
    done < <("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
    echo "   $(basename "$file") imports: $("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '\n' ' ')"
}
# The plugin resolves GL at run time from opengl32.dll, so it must not import it; the compiler's
# runtime is linked in, so no libstdc++, libgcc or libwinpthread DLL has to travel with it.
crt='msvcrt\.dll|ucrtbase\.dll|api-ms-win-crt-[a-z0-9-]+\.dll'
imports "$dll" "kernel32\.dll|$crt"
imports "$exe" "kernel32\.dll|user32\.dll|gdi32\.dll|opengl32\.dll|$crt"
echo "   exports: $exports"

work=$(mktemp -d -t vexlo-windows.XXXXXX)
cleanup() {
    # Stops only the wineserver of this run's own prefix, should the run have been cut short.
    if [ -d "$work/prefix" ]; then
        WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
cp "$dll" "$exe" "$work/"
clockDir="$win/tests/clock"
cp "$clockDir/clock_check.exe" "$clockDir/clock_probe_windows.dll" "$clockDir/clock_probe_windows_raw.dll" "$work/"
# The same probe under another name loads as a DLL of its own: the one whose clocks stay real.
cp "$clockDir/clock_probe_windows.dll" "$work/clock_probe_copy.dll"
mkdir -p "$work/out"

# Both sides render with Mesa's llvmpipe, whatever GPU the machine has; no shader cache from an
# earlier run may decide a compile.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe MESA_SHADER_CACHE_DISABLE=true

# The cases: name, expected exit status, frames kept, environment, hostcheck arguments. 3.3 is shown
# with GLSL held at 3.30 too: the loader accepts the context, the GLSL 4.10 shaders cannot compile,
# and the framework's rules then give transparent black. The first three run on the wall clock, so
# only their first frame (a step of 0, whatever the clock says) is the same on both sides; "overtime"
# runs in frame time and keeps every frame: two seconds at 30 fps, the heat taken from the dark part
# of the picture and rising into the bright part, a kick drum on every beat adding heat, marks on.
overtimeArgs="--size 96x64 --frames 60 --fps 30 --beat 120 --set Heat\ From=2 --set Gain=0.7 --set Decay=0.5"
overtimeArgs+=" --set Cell\ Size=6 --set Glyphs=0 --set Audio\ Heat=1"
cases=(
    "default|0|first||--size 90x60 --frames 3"
    "params|0|first||--size 90x60 --frames 2 --set Heat\ From=1 --set Cell\ Size=6 --set Cell\ Shape=1 --set Palette=2 --set Glyphs=2 --set Smooth=0.5 --set Source\ Mix=0.25"
    "gl33|0|first|MESA_GL_VERSION_OVERRIDE=3.3 MESA_GLSL_VERSION_OVERRIDE=330|--size 32x24 --frames 2"
    "gl32|3|first|MESA_GL_VERSION_OVERRIDE=3.2|--size 32x24 --frames 2"
    "overtime|0|all||$overtimeArgs"
)

# run_case SIDE NAME STATUS KEPT ENV ARGS... : runs one case on one side, checks its exit status, keeps
# its summary in $work/out/SIDE-NAME.txt, its first frame in $work/out/SIDE-NAME.pam and, when KEPT
# is "all", every frame in $work/out/SIDE-NAME/.
run_case() {
    local side=$1 name=$2 status=$3 kept=$4 environment=$5 args=$6 got=0
    local -a argv
    eval "argv=($args)"
    if [ "$kept" = all ]; then
        argv+=(--out-dir "out/$side-$name")
    fi
    if [ "$side" = windows ]; then
        (cd "$work" && env $environment wine ffgl-hostcheck.exe render VexloEmberplate.dll "${argv[@]}" \
            --out "out/windows-$name.pam") </dev/null >"$work/out/$side-$name.raw" 2>&1 || got=$?
    else
        (cd "$work" && env $environment "$check" render "$so" "${argv[@]}" --out "out/linux-$name.pam") \
            </dev/null >"$work/out/$side-$name.raw" 2>&1 || got=$?
    fi
    tr -d '\r' <"$work/out/$side-$name.raw" >"$work/out/$side-$name.txt"
    # Every frame's own line stays in the file; the log shows the first and the last.
    sed -n "/^frame [1-9][0-9]*: /!s/^/   [$side $name] /p" "$work/out/$side-$name.txt"
    sed -n "/^frame [1-9][0-9]*: /s/^/   [$side $name] /p" "$work/out/$side-$name.txt" | tail -n 1
    [ "$got" = "$status" ] || fail "$side $name: exit status $got, expected $status"
}

echo "== Linux reference frames"
linuxStarted=$SECONDS
for c in "${cases[@]}"; do
    IFS='|' read -r name status kept environment args <<<"$c"
    run_case linux "$name" "$status" "$kept" "$environment" "$args"
done
echo "   Linux frames took $((SECONDS - linuxStarted)) s"

echo "== Windows frames under Wine (llvmpipe on Xvfb)"
wineStarted=$SECONDS
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export work check so
printf '%s\n' "${cases[@]}" >"$work/cases"
# One X server and one wineserver for every run; the wineserver is stopped before the X server goes.
# A 24-bit screen, since the default 8-bit one offers no OpenGL visual. Each case runs in a subshell
# so that a failing one still lets the wineserver be stopped. xvfb-run is a POSIX shell script, which
# drops exported bash functions, so the helpers travel inside the command.
xvfb-run -a -s "-screen 0 640x480x24" bash -c "$(declare -f fail run_case)"'
    set -uo pipefail
    wine wineboot -i </dev/null >/dev/null 2>&1 || { echo "test-windows: FAIL: wineboot failed" >&2; exit 1; }
    echo "   prefix ready after $SECONDS s"
    status=0
    while IFS="|" read -r name expected kept environment args; do
        caseStarted=$SECONDS
        (run_case windows "$name" "$expected" "$kept" "$environment" "$args") || { status=1; break; }
        echo "   [windows $name] took $((SECONDS - caseStarted)) s"
    done <"$work/cases"
    if [ $status = 0 ]; then
        (cd "$work" && wine clock_check.exe clock_probe_windows.dll clock_probe_copy.dll \
            clock_probe_windows_raw.dll VexloEmberplate.dll) </dev/null >"$work/out/clock.raw" 2>&1 || status=1
        tr -d "\r" <"$work/out/clock.raw" | sed "s/^/   /"
    fi
    wineserver -k 2>/dev/null
    exit $status
'
echo "   Wine part took $((SECONDS - wineStarted)) s"

echo "== the host's clock for a DLL"
tr -d '\r' <"$work/out/clock.raw" >"$work/out/clock.txt"
grep -qxF "clock check: passed" "$work/out/clock.txt" || fail "the clock check failed"
# The plugin's steady clock is the mingw runtime's clock_gettime, which reads the performance counter.
grep -q "^clock check: plugin: rebound.* QueryPerformanceCounter QueryPerformanceFrequency" "$work/out/clock.txt" ||
    fail "the plugin's performance counter imports were not rebound"

echo "== Windows frames against Linux frames (largest difference $maxDiff, mean $maxMean)"
# compare_frame NAME LINUX-FILE WINDOWS-FILE: adds the comparison's line to $work/out/compare-NAME.txt.
compare_frame() {
    "$check" compare "$2" "$3" --max-diff "$maxDiff" --max-mean "$maxMean" >>"$work/out/compare-$1.txt" ||
        fail "$1: the Windows $(basename "$3") differs from the Linux one: $(tail -n 1 "$work/out/compare-$1.txt")"
}
for c in "${cases[@]}"; do
    IFS='|' read -r name status kept environment args <<<"$c"
    [ "$status" = 0 ] || continue
    : >"$work/out/compare-$name.txt"
    if [ "$kept" = first ]; then
        compare_frame "$name" "$work/out/linux-$name.pam" "$work/out/windows-$name.pam"
        sed "s/^/   [$name] /" "$work/out/compare-$name.txt"
        continue
    fi
    linuxFrames=("$work/out/linux-$name"/frame-*.pam)
    windowsFrames=("$work/out/windows-$name"/frame-*.pam)
    [ "${#linuxFrames[@]}" -ge 60 ] || fail "$name: ${#linuxFrames[@]} Linux frames, not 60 or more"
    [ "${#windowsFrames[@]}" = "${#linuxFrames[@]}" ] ||
        fail "$name: ${#windowsFrames[@]} Windows frames for ${#linuxFrames[@]} Linux frames"
    for frame in "${linuxFrames[@]}"; do
        compare_frame "$name" "$frame" "$work/out/windows-$name/$(basename "$frame")"
    done
    # How many frames came out how close; each frame's own line stays in compare-NAME.txt.
    sed 's/; tolerance.*//' "$work/out/compare-$name.txt" | sort | uniq -c | sed "s/^ */   [$name] frames: /"
    echo "   [$name] every one of ${#linuxFrames[@]} frames matches"
done

echo "== the frames over time"
for side in linux windows; do
    grep -qxF "clock: driven" <(cut -d, -f1 "$work/out/$side-overtime.txt") ||
        fail "$side overtime: the plugin's clock was not driven"
    grep -q "^audio: a kick drum at 120 bpm into 'Audio FFT'" "$work/out/$side-overtime.txt" ||
        fail "$side overtime: no kick drum reached the plugin's FFT buffer"
done
# same_frame A B: true when the two frames are identical, false when they differ at all.
same_frame() {
    "$check" compare "$1" "$2" >"$work/out/same.txt" && return 0
    grep -q "MISMATCH" "$work/out/same.txt" || fail "cannot compare $1 and $2: $(cat "$work/out/same.txt")"
    return 1
}
frames="$work/out/linux-overtime"
lastFrame=$(basename "$(ls "$frames"/frame-*.pam | tail -n 1)")
if same_frame "$frames/frame-000.pam" "$frames/$lastFrame"; then
    fail "overtime: the last frame is the first"
fi
# The heat rises by Rise x dt cells per frame: with Rise 0 and everything else the same, the first
# frame (no time has passed) is the same and the last one is not.
run_case linux overtime-still 0 all "" "$overtimeArgs --set Rise=0"
same_frame "$frames/frame-000.pam" "$work/out/linux-overtime-still/frame-000.pam" ||
    fail "overtime: Rise changed the first frame, before any time passed"
if same_frame "$frames/$lastFrame" "$work/out/linux-overtime-still/$lastFrame"; then
    fail "overtime: the heat did not rise (the last frame is the same with Rise 0)"
fi
echo "   the last frame differs from the first, and from the last frame with Rise 0: the heat rose"

echo "== what the frames show"
expect() {
    grep -qxF "$3" <(cut -d, -f1 "$work/out/$1-$2.txt") || fail "$1 $2: no line '$3'"
}
for side in linux windows; do
    expect "$side" default "frame 0: an effect picture"
    expect "$side" params "frame 0: an effect picture"
    expect "$side" gl33 "loader: accepted"
    expect "$side" gl33 "frame 0: transparent black"
    expect "$side" gl32 "loader: refused"
    expect "$side" overtime "frame 0: an effect picture"
    grep -q "renderer: llvmpipe" "$work/out/$side-default.txt" || fail "$side did not render with llvmpipe"
done
grep -qxF "context: WGL" <(cut -d, -f1 "$work/out/windows-default.txt") || fail "the Windows host made no WGL context"
if cmp -s "$work/out/windows-default.pam" "$work/out/windows-params.pam"; then
    fail "the parameters changed nothing"
fi

echo "== Windows suite passed in $((SECONDS - started)) s"
