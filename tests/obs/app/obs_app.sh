#!/usr/bin/env bash
# The filter in the real obs program: a scene collection with a picture that carries the filter, a
# second picture beside it and a half-transparent colour over that one, recorded by obs started from
# the command line, then the same scene without the filter.
#   obs_app.sh <build tree> <ffgl-render> <FFGL library> <scratch folder>
# The build tree holds the OBS plugin, which scripts/install-obs.sh installs as a user would; with ''
# for it, obs loads the plugin from where OBS_PLUGINS_PATH and OBS_PLUGINS_DATA_PATH point. Exit 77 (skipped) when obs, Xvfb or ffmpeg is missing.
#
# Frame time: the filter follows obs's video frame time, from its first frame on, and obs runs at 10
# frames a second here, so each frame is 0.1 s after the last, the same step as ffgl-render's frames
# at --fps 10. 0.1 s is also the effect clock's largest step: when obs lags and draws a frame 0.2 s
# after the last, the effect still steps 0.1 s, so its frames stay those of ffgl-render in order, and
# obs repeats the frame it has in the recording instead (the comparison allows such repeats and
# counts them). The filter draws from the moment the collection loads, before the recording starts,
# so a recorded frame is matched against every reference frame, and each later one against the next.
# One difference is by design: the filter's first frame builds the effect's programs, which on
# llvmpipe stalls obs's graphics thread for most of a second; the effect's clock takes a gap that long
# for a pause and starts its heat history over, which ffgl-render, drawing without a gap, does not.
# That history fades (about 4 s at the default decay), so matching starts at the first recorded frame
# that equals a reference frame, within the first 6 s, and from there every frame must agree.
# Tolerance: none. The recording is lossless RGB (utvideo of the canvas, no YUV conversion) and the
# effect runs the same GL calls on the same llvmpipe driver as ffgl-render; a difference of even 1
# means the filter saw other pixels, other parameters or another moment.
# The rest of the scene must be exactly as recorded without the filter: the GL state the filter
# leaves behind is obs's again (the half-transparent colour draws with obs's blending after it).
set -euo pipefail
build=$1 render=$2 effect=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
for need in obs Xvfb ffmpeg python3; do
    command -v "$need" >/dev/null || { echo "obs_app: $need missing (scripts/install-deps.sh obs)"; exit 77; }
done

rm -rf "$work"
mkdir -p "$work"
export BUILD="$build"
export MESA_SHADER_CACHE_DISABLE=true
export CANVAS_SIZE=320x96
w=128 h=96 fps=10

ffmpeg -v error -y -f lavfi -i "testsrc2=size=${w}x$h" -frames:v 1 "$work/picture.png"
ffmpeg -v error -y -f lavfi -i "smptebars=size=${w}x$h" -frames:v 1 "$work/beside.png"
ffmpeg -v error -y -i "$work/picture.png" -f rawvideo -pix_fmt rgba "$work/picture.rgba"

# collection <file> <the picture's filters, a JSON object of filter id to settings>
collection() {
    python3 "$here/scene_collection.py" "$1" \
        "{\"name\": \"Picture\", \"x\": 0, \"y\": 0, \"image\": \"$work/picture.png\", \"filters\": $2}" \
        "{\"name\": \"Beside\", \"x\": $w, \"y\": 0, \"image\": \"$work/beside.png\"}" \
        "{\"name\": \"Veil\", \"x\": 192, \"y\": 0, \"colour\": [96, $h, 2147516671]}"
}

# The filter's settings as a saved collection holds them (keyed by the effect's parameter names),
# and the same values for ffgl-render: colours and marks, and a cell size that is no whole number of
# pixels, so that the grid samples the picture between its pixels as the host hands it over.
settings=("Palette Shift=0.25" "Glyph Level=0.5" "Cell Size=7.5")
json_settings="" render_settings=()
for setting in "${settings[@]}"; do
    json_settings+="${json_settings:+, }\"${setting%%=*}\": ${setting#*=}"
    render_settings+=(--set "$setting")
done
collection "$work/with-filter.json" "{\"vexlo_emberplate_filter\": {$json_settings}}"
collection "$work/without-filter.json" "{}"

bash "$here/record_scene.sh" "$work/with" "$work/with-filter.json" 9
# obs lists the modules it loaded, and says so when a source's or filter's id is unknown.
if ! grep -q ": *vexlo-emberplate.so$" "$work/with/obs.log" ||
    grep -q "Failed to create source\|Failed to load 'en-US' text for module: 'vexlo-emberplate.so'" \
        "$work/with/obs.log"; then
    echo "obs_app: obs did not load the filter with its texts"
    cat "$work/with/obs.log"
    exit 1
fi
bash "$here/record_scene.sh" "$work/without" "$work/without-filter.json" 2

to_rgba() { ffmpeg -v error -y -i "$1" -f rawvideo -pix_fmt rgba "$2"; }
to_rgba "$work/with/recording.avi" "$work/with.rgba"
to_rgba "$work/without/recording.avi" "$work/without.rgba"

# Frames from the effect's first one on, longer than obs runs before and while it records.
"$render" --plugin "$effect" "$work/picture.png" --size ${w}x$h --fps $fps --frames 200 --quiet \
    "${render_settings[@]}" -o "$work/ref-%04d.png"
ffmpeg -v error -y -i "$work/ref-%04d.png" -f rawvideo -pix_fmt rgba "$work/ref.rgba"

status=0
printf '%-28s' "filtered picture:"
python3 "$here/compare_recording.py" effect "$work/with.rgba" 320 $h 0 0 $w $h "$work/ref.rgba" "$work/picture.rgba" || status=1
printf '%-28s' "rest of the scene:"
python3 "$here/compare_recording.py" same "$work/with.rgba" "$work/without.rgba" 320 $h $w 0 $((320 - w)) $h ||
    status=1
[ "$status" -eq 0 ] || { echo "---- obs log with the filter"; cat "$work/with/obs.log"; }
exit $status
