#!/usr/bin/env bash
# Runs inside a Debian root where the package and the hosts were installed with apt, as a user who
# typed nothing but the host's own command: no FREI0R_PATH, MLT_DATA, GST_PLUGIN_PATH, OBS_PLUGINS_PATH
# or --plugin, so each host has to find the package's files in its own system folders.
#   installed_hosts.sh <folder with clip.mkv and ffmpeg-params> <output folder>
# Writes the frames each program drew from the clip (render-NNNN.png, ffmpeg.rgba, melt.rgba,
# gst.rgba) for the caller to hold against the build tree's frames, then records the OBS filter in
# the obs program (tests/obs/app/obs_app.sh, copied beside this script), which holds obs's frames
# against the installed ffgl-render itself.
set -euo pipefail
in=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
fail() {
    echo "installed hosts: $*" >&2
    exit 1
}
mkdir -p "$out"
w=192 h=144 fps=10

ffgl-render --list >"$out/list.txt"
grep -q "Palette" "$out/list.txt" || fail "ffgl-render --list shows no Palette"
man ffgl-render >"$out/man.txt" 2>/dev/null
grep -q -- "--plugin PATH" "$out/man.txt" || fail "man ffgl-render does not show the page"
echo "ffgl-render --list and man ffgl-render work"
ffgl-render "$in/clip.mkv" --size ${w}x$h --fps $fps --quiet --set "Heat From=Brightness" --set "Gain=2" \
    --set "Palette=Rainbow" --set "Cell Size=7.65" -o "$out/render-%04d.png"

ffmpeg -v error -y -i "$in/clip.mkv" -vf "frei0r=vexlo_emberplate:$(cat "$in/ffmpeg-params")" \
    -f rawvideo -pix_fmt rgba "$out/ffmpeg.rgba"

cat >"$out/profile" <<PROFILE
description=installed package
frame_rate_num=$fps
frame_rate_den=1
width=$w
height=$h
progressive=1
sample_aspect_num=1
sample_aspect_den=1
display_aspect_num=4
display_aspect_den=3
colorspace=601
PROFILE
melt -quiet -profile "$out/profile" "$in/clip.mkv" -filter frei0r.vexlo_emberplate "Heat From=0.2" \
    "Gain=0.5" "Palette=0.285714" "Cell Size=0.05" -consumer "avformat:$out/melt.rgba" f=rawvideo \
    pix_fmt=rgba mlt_image_format=rgba real_time=-1 terminate_on_pause=1 2>/dev/null
# Whole outputs to files: grep -q would stop reading early, and the writer's broken pipe fail the pipeline.
melt -query "filter=frei0r.vexlo_emberplate" >"$out/mlt-query.txt" 2>/dev/null
grep -q "0.2857 Rainbow" "$out/mlt-query.txt" || fail "melt does not show the installed MLT metadata"
echo "melt shows the installed MLT metadata"

gst-inspect-1.0 frei0r-filter-vexlo-emberplate >/dev/null || fail "gst-inspect-1.0 does not find the filter"
echo "gst-inspect-1.0 finds frei0r-filter-vexlo-emberplate"
gst-launch-1.0 -q filesrc location="$in/clip.mkv" ! matroskademux ! pngdec ! videoconvert \
    ! video/x-raw,format=RGBA ! frei0r-filter-vexlo-emberplate heat-from=0.2 gain=0.5 palette=0.285714 \
    cell-size=0.05 ! videoconvert ! video/x-raw,format=RGBA ! filesink location="$out/gst.rgba" >/dev/null

bash "$here/obs/obs_app.sh" "" /usr/bin/ffgl-render /usr/lib/x86_64-linux-gnu/vexlo-emberplate/VexloEmberplate.so \
    "$out/obs"
