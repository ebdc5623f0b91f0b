#!/usr/bin/env bash
# Records a scene with the real obs program under an Xvfb of its own, from a throwaway configuration
# folder, and stops it the way a user's Ctrl+C does (SIGINT, which obs handles by closing its window).
#   record_scene.sh <folder> <scene collection JSON> [seconds]
# The folder gets home/ (HOME and XDG_CONFIG_HOME point there), rec/ with the recording, and
# obs.log, a copy of obs's own log, which is printed when anything goes wrong. BUILD names a build
# tree with the OBS plugin: scripts/install-obs.sh installs it into the throwaway configuration, where
# obs looks for a user's plugins, as a user installs it. (OBS_PLUGINS_PATH and OBS_PLUGINS_DATA_PATH
# cannot name the build's plugin folder: obs 29 appends /%module% to the data path, so a module's data
# would have to sit in a folder of the module's name apart from its binary.) The canvas is the profile's: CANVAS_SIZE (WxH) at 10 frames a second.
# SCREENSHOT=<file.png> also takes a picture of the whole X screen, obs's window on it, just before
# the recording is stopped.
set -euo pipefail
work=$1 collection=$2 seconds=${3:-5}
size=${CANVAS_SIZE:-320x96}

config="$work/home/.config/obs-studio"
rm -rf "$work"
mkdir -p "$config/basic/profiles/AppTest" "$config/basic/scenes" "$work/rec"
cp "$collection" "$config/basic/scenes/AppTest.json"
if [ -n "${BUILD:-}" ]; then
    XDG_CONFIG_HOME="$work/home/.config" bash "$(dirname "$0")/../../../scripts/install-obs.sh" --from "$BUILD" >/dev/null
fi

# FirstRun and LastVersion (29.0.2 as obs numbers it) keep the auto-configuration wizard shut;
# ConfirmOnExit=false lets SIGINT close obs while it records instead of asking.
cat >"$config/global.ini" <<INI
[General]
FirstRun=true
LastVersion=486539266
ConfirmOnExit=false
INI
# Simple output's lossless preset: utvideo in AVI whatever RecFormat says (obs fixes the container
# for it), the only simple preset whose frames can be held against another renderer's pixel for pixel.
# RGB colour format: the canvas reaches the encoder without a YUV conversion, so nothing rounds.
cat >"$config/basic/profiles/AppTest/basic.ini" <<INI
[General]
Name=AppTest
[Output]
Mode=Simple
[SimpleOutput]
FilePath=$work/rec
RecFormat=mkv
RecQuality=Lossless
[Video]
BaseCX=${size%x*}
BaseCY=${size#*x}
OutputCX=${size%x*}
OutputCY=${size#*x}
FPSType=1
FPSInt=10
ColorFormat=RGB
ColorRange=Full
INI

fail() {
    echo "record_scene: $*"
    for log in "$config"/logs/*.txt; do
        [ -f "$log" ] && { echo "---- obs log $log"; cat "$log"; }
    done
    exit 1
}

# A display of its own: -displayfd picks a free number, so runs side by side never meet.
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
obs_pid=""
cleanup() {
    [ -n "$obs_pid" ] && kill -KILL "$obs_pid" 2>/dev/null
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
display=$(head -n1 "$work/display")
[ -n "$display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

# --multi: obs looks for other instances of itself through abstract sockets, which every obs on the
# machine shares; another one running would open a modal question. No tray exists under Xvfb, so
# --minimize-to-tray leaves the window shown; it is passed as a user starting a recorder would.
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" DISPLAY=":$display" \
    obs --multi --collection AppTest --profile AppTest --scene Scene --startrecording \
    --minimize-to-tray --disable-missing-files-check >"$work/obs.stdout" 2>&1 &
obs_pid=$!

started=""
for _ in $(seq 600); do
    kill -0 "$obs_pid" 2>/dev/null || fail "obs ended before it recorded"
    if grep -qs "==== Recording Start" "$config"/logs/*.txt; then
        started=yes
        break
    fi
    sleep 0.1
done
[ -n "$started" ] || fail "obs did not start recording within 60 s"
sleep "$seconds"
if [ -n "${SCREENSHOT:-}" ]; then
    ffmpeg -v error -y -f x11grab -video_size 1280x1024 -i ":$display" -frames:v 1 "$SCREENSHOT" ||
        fail "no screenshot"
fi

kill -INT "$obs_pid"
for _ in $(seq 300); do
    kill -0 "$obs_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$obs_pid" 2>/dev/null && fail "obs did not end within 30 s of SIGINT"
status=0
wait "$obs_pid" || status=$?
obs_pid=""
[ "$status" -eq 0 ] || fail "obs exited with $status"
cat "$config"/logs/*.txt >"$work/obs.log"
grep -q "Output 'simple_ffmpeg_output': stopping" "$work/obs.log" || fail "the recording was not stopped"
recordings=("$work"/rec/*.avi)
[ -f "${recordings[0]}" ] || fail "no recording in $work/rec"
ln -sf "${recordings[0]}" "$work/recording.avi"
