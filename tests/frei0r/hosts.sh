#!/usr/bin/env bash
# The frei0r filter in the real hosts: ffmpeg's frei0r filter, melt and gst-launch each render a
# 3-second clip made from opencv-doc's vtest.avi with parameters set through the host's own syntax,
# and their frames are held against ffgl-render's frames of the same clip, size and parameters.
#   hosts.sh <filter.so> <ffgl-render> <FFGL library> <frei0r-ffmpeg-params> <scratch folder>
# Exit 77 (skipped) when a host or the clip is missing.
#
# Frame time: the filter drives the effect's own clock from the time each host passes (ffmpeg's
# milliseconds, MLT's seconds from the clip's in-point, GStreamer's buffer timestamps), and ffgl-render
# draws frame i at i / fps, so every frame of every host happens at the same moment as ffgl-render's,
# however fast each program renders. Two parameter sets, each compared on all 30 frames:
#  - "still": Gain 0 (no heat, so no simulation history), Source Mix 0.5, Palette Iron, Cell Size
#    12.3 px: every frame is a pure function of its input picture;
#  - "heat": heat from brightness with the default flames, Cell Size 7.65 px: every frame carries the
#    simulation's history, so it agrees only when the host's time reached the effect's clock frame by
#    frame. The outer cells of that grid reach beyond the picture and repeat its edge, while
#    ffgl-render hands the effect a power-of-two texture with padding, as hosts do, and the filter one
#    of the picture's size: they agree only if nothing of the padding reaches those cells.
# Tolerance: none, every channel of every compared frame must be equal. The effect runs the same GL
# calls on the same llvmpipe driver in all four programs, and the hosts' conversions around the filter
# (lossless PNG RGB to RGBA, RGBA out unchanged) are exact; a difference of even 1 means a host saw
# other pixels, other parameters or another moment.
set -euo pipefail

filter=$1 render=$2 effect=$3 params_tool=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)
video=/usr/share/doc/opencv-doc/examples/data/vtest.avi
for need in ffmpeg melt gst-launch-1.0 gst-inspect-1.0 python3; do
    command -v "$need" >/dev/null || { echo "hosts: $need missing (scripts/install-deps.sh frei0r)"; exit 77; }
done
[ -f "$video" ] || { echo "hosts: $video missing (scripts/install-deps.sh examples)"; exit 77; }

rm -rf "$work"
mkdir -p "$work/lib"
# An installed filter: the file alone in a folder that FREI0R_PATH names.
cp "$filter" "$work/lib/"
export FREI0R_PATH="$work/lib"
export GST_REGISTRY="$work/gst-registry.bin"
export MESA_SHADER_CACHE_DISABLE=true
name=$(basename "$filter" .so)
# 192 px wide: ffmpeg 5.1 passes its milliseconds only when the frame's rows need no realignment
# (widths a multiple of 64 here); at other widths it passes garbage (-9.2e18), the filter counts
# frames at its fallback rate of 25 fps instead of the clip's 10, and the frames differ from the
# first heat step on. 322x181 below takes that path.
w=192 h=144 fps=10 frames=30
compare() { python3 "$here/compare_frames.py" "$@"; }
# A sanitizer build's filter needs its runtimes loaded first; only the hosts get them.
host() { LD_PRELOAD="${FREI0R_HOSTS_PRELOAD:-}" "$@"; }

# The clip every program reads: lossless RGB frames, so that all of them start from the same pixels.
ffmpeg -v error -y -i "$video" -t 3 -vf "scale=$w:$h" -r $fps -c:v png -pix_fmt rgb24 "$work/clip.mkv"
ffmpeg -v error -y -i "$work/clip.mkv" -f rawvideo -pix_fmt rgba "$work/input.rgba"

cat >"$work/profile" <<PROFILE
description=frei0r test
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

# render_all <set> <ffgl-render --set ...> -- <frei0r Name=value ...>
render_all() {
    local set=$1
    shift
    local ffgl=() frei0r=()
    while [ "$1" != "--" ]; do ffgl+=(--set "$1"); shift; done
    shift
    frei0r=("$@")

    "$render" --plugin "$effect" "$work/clip.mkv" --size ${w}x$h --fps $fps --quiet "${ffgl[@]}" \
        -o "$work/ref-$set-%04d.png"
    ffmpeg -v error -y -i "$work/ref-$set-%04d.png" -f rawvideo -pix_fmt rgba "$work/ref-$set.rgba"

    host ffmpeg -v error -y -i "$work/clip.mkv" \
        -vf "frei0r=$name:$(host "$params_tool" "$filter" "${frei0r[@]}")" \
        -f rawvideo -pix_fmt rgba "$work/ffmpeg-$set.rgba"

    host melt -quiet -profile "$work/profile" "$work/clip.mkv" -filter "frei0r.$name" "${frei0r[@]}" \
        -consumer "avformat:$work/melt-$set.rgba" f=rawvideo pix_fmt=rgba mlt_image_format=rgba \
        real_time=-1 terminate_on_pause=1 2>/dev/null

    local props=()
    for setting in "${frei0r[@]}"; do
        local key=${setting%%=*}
        key=$(echo "$key" | tr 'A-Z _' 'a-z--')
        props+=("$key=${setting#*=}")
    done
    host gst-launch-1.0 -q filesrc location="$work/clip.mkv" ! matroskademux ! pngdec ! videoconvert \
        ! video/x-raw,format=RGBA ! "frei0r-filter-$(echo "$name" | tr '_' '-')" "${props[@]}" \
        ! videoconvert ! video/x-raw,format=RGBA ! filesink location="$work/gst-$set.rgba" >/dev/null
}

status=0
check() {
    local label=$1
    shift
    printf '%-22s' "$label:"
    compare "$@" || status=1
}

render_all still "Gain=0" "Source Mix=0.5" "Palette=Iron" "Cell Size=12.3" -- \
    "Gain=0" "Source Mix=0.5" "Palette=0.142857" "Cell Size=0.1"
render_all heat "Heat From=Brightness" "Gain=2" "Palette=Rainbow" "Cell Size=7.65" -- \
    "Heat From=0.2" "Gain=0.5" "Palette=0.285714" "Cell Size=0.05"
for host in ffmpeg melt gst; do
    check "$host, still" "$work/$host-still.rgba" "$work/ref-still.rgba" $w $h $frames 0 0
    check "$host, heat" "$work/$host-heat.rgba" "$work/ref-heat.rgba" $w $h $frames 0 0
    compare --changed "$work/$host-heat.rgba" "$work/input.rgba" || status=1
done

# A driver without GL_MESA_pack_invert (Mesa told to hide it): the filter reads the rows back in GL's
# order and turns them itself, and ffmpeg gets the same frames.
env MESA_EXTENSION_OVERRIDE=-GL_MESA_pack_invert LD_PRELOAD="${FREI0R_HOSTS_PRELOAD:-}" \
    ffmpeg -v error -y -i "$work/clip.mkv" \
    -vf "frei0r=$name:$(host "$params_tool" "$filter" "Heat From=0.2" "Gain=0.5" "Palette=0.285714" "Cell Size=0.05")" \
    -f rawvideo -pix_fmt rgba "$work/ffmpeg-heat-rows-turned.rgba"
check "ffmpeg, rows turned" "$work/ffmpeg-heat-rows-turned.rgba" "$work/ref-heat.rgba" $w $h $frames 0 0

# MLT's threading: an instance per render thread, each seeing every second frame (Kdenlive renders
# this way), and one instance driven by two slice threads at once. Neither may crash or hang.
for mode in real_time=-2 threads=0; do
    filter_args=()
    [ "$mode" = threads=0 ] && filter_args=(threads=0)
    consumer_mode=real_time=-1
    [ "$mode" = real_time=-2 ] && consumer_mode=real_time=-2
    timeout 120 env LD_PRELOAD="${FREI0R_HOSTS_PRELOAD:-}" melt -quiet -profile "$work/profile" "$work/clip.mkv" -filter "frei0r.$name" "Gain=0.5" \
        "${filter_args[@]}" -consumer "avformat:$work/melt-$mode.rgba" f=rawvideo pix_fmt=rgba \
        mlt_image_format=rgba "$consumer_mode" terminate_on_pause=1 2>/dev/null || {
        echo "melt $mode failed"
        status=1
    }
    size=$(stat -c %s "$work/melt-$mode.rgba")
    printf '%-22s%d frames\n' "melt $mode:" $((size / (w * h * 4)))
    [ "$size" -eq $((w * h * 4 * frames)) ] || { echo "melt $mode: wrong length"; status=1; }
    compare --changed "$work/melt-$mode.rgba" "$work/input.rgba" || status=1
done

# MLT takes the shipped metadata from its data folder (a copy of the system one with ours added).
yml="$(dirname "$filter")/filter_frei0r.$name.yml"
system_data=${MLT_DATA:-/usr/share/mlt-7}
mkdir -p "$work/mlt-data/frei0r"
for item in "$system_data"/*; do [ "$(basename "$item")" = frei0r ] || ln -s "$item" "$work/mlt-data/"; done
for item in "$system_data"/frei0r/*; do ln -s "$item" "$work/mlt-data/frei0r/"; done
cp "$yml" "$work/mlt-data/frei0r/"
MLT_DATA="$work/mlt-data" host melt -query "filter=frei0r.$name" >"$work/mlt-query.txt" 2>/dev/null
printf '%-22s' "MLT metadata:"
if grep -q 'widget: combo' "$work/mlt-query.txt" && grep -q '0.2857 Rainbow' "$work/mlt-query.txt"; then
    echo "drop-downs from $(basename "$yml")"
else
    echo "melt does not show the shipped metadata"
    status=1
fi

# ffmpeg passes garbage for the time at this width; the filter counts frames instead.
host ffmpeg -v error -y -i "$work/clip.mkv" -vf "scale=322:181,frei0r=$name:0.6" -f rawvideo -pix_fmt rgba \
    "$work/ffmpeg-322.rgba"
ffmpeg -v error -y -i "$work/clip.mkv" -vf "scale=322:181" -f rawvideo -pix_fmt rgba "$work/input-322.rgba"
printf '%-22s' "ffmpeg 322x181:"
compare --changed "$work/ffmpeg-322.rgba" "$work/input-322.rgba" && echo "drawn" || status=1
exit $status
