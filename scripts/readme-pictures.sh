#!/usr/bin/env bash
# Remakes the README's pictures from what ffgl-render draws on a real clip (opencv-doc's vtest.avi,
# people walking across a square), at fixed frame times and fixed settings, so the pictures show
# exactly what the effect draws today:
#   loop.png          an animated PNG: people found by Heat From Motion, their heat rising
#   still.png         one frame at the default settings beside the input (Source Mix 1 is the input
#                     as the plugin sees it)
#   palettes.png, cell-shapes.png, glyphs.png
#                     contact sheets: one tile per palette, cell shape and glyph type
#   scripts/readme-pictures.sh            writes them into docs/pictures/
#   scripts/readme-pictures.sh --check    remakes them into a temporary folder and compares them
#                                         with docs/pictures/ (the test command runs this)
# All pictures are lossless: a decoded frame is the rendered frame, so the check can hold every frame
# to within one level of what was committed. A GIF or a lossy WebP could not be held so: a palette
# search or a lossy encoder turns a one-level change of a frame into changes of many levels. The
# check first asks for the same bytes; when the bytes differ (another zlib, say) it decodes both with
# ffmpeg and compares them frame by frame with ffgl-hostcheck. BUILD_DIR (default: build) is the
# build directory.
set -euo pipefail
cd "$(dirname "$0")/.."

committed=docs/pictures
mode="write"
case "${1:-}" in
    "") ;;
    --check) mode=check ;;
    *) echo "usage: scripts/readme-pictures.sh [--check]" >&2; exit 2 ;;
esac

scripts/install-deps.sh pictures
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target ffgl-render VexloEmberplate ffgl-hostcheck >/dev/null
render="$build/tools/render/ffgl-render"
hostcheck="$build/tools/hostcheck/ffgl-hostcheck"
clip=/usr/share/doc/opencv-doc/examples/data/vtest.avi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$mode" = write ]; then out=$committed; else out="$work/pictures"; fi
mkdir -p "$out"
# What the script no longer makes must not stay behind.
rm -f "$out"/*.png

# The clip runs at 10 fps; every render starts at its sixth second, where people walk through the
# middle of the picture. Outputs are composed over black, so they carry no alpha to store.
common=("$clip" --fps 10 --time 6 --background black -q)

# 3 s for the first frame's heat (all of the picture is new to Motion) to fade, then 3 s of loop.
"$render" "${common[@]}" --size 320x240 --duration 6 --set "Heat From=Motion" --set "Gain=3" \
    --set "Cell Size=10" --set "Rise=0.3" --set "Decay=0.3" -o "$work/loop_%03d.png" >/dev/null
ffmpeg -nostdin -v error -y -framerate 10 -start_number 30 -i "$work/loop_%03d.png" \
    -pix_fmt rgb24 -plays 0 -f apng "$out/loop.png"

# A sheet shows the last frame of each tile, 3 s in: long enough for the heat to settle.
sheet() {
    local name=$1
    shift
    "$render" "${common[@]}" --duration 3 "$@" -o "$out/$name" >/dev/null
}
sheet still.png --size 240x180 --sheet "Source Mix=1,0"
sheet palettes.png --size 192x144 --sheet Palette
sheet cell-shapes.png --size 192x144 --set "Cell Size=20" --sheet "Cell Shape"
sheet glyphs.png --size 192x144 --set "Cell Size=20" --sheet Glyphs

if [ "$mode" = write ]; then
    du -b "$out"/*.png
    echo "readme-pictures: wrote $out ($(du -cb "$out"/*.png | tail -n 1 | cut -f1) bytes); commit it"
    exit 0
fi

stale() {
    echo "readme-pictures: $1" >&2
    echo "readme-pictures: the README's pictures no longer show what the effect draws; if the change is" \
        "meant, run scripts/readme-pictures.sh and commit $committed/" >&2
    exit 1
}

# Each picture decoded into numbered RGBA frames (one for a still), in the order they are shown.
frames() {
    mkdir -p "$2"
    ffmpeg -nostdin -v error -i "$1" -fps_mode passthrough -pix_fmt rgba -f image2 "$2/%03d.pam"
}

names() { find "$1" -maxdepth 1 -name '*.png' -printf '%f\n' 2>/dev/null | LC_ALL=C sort | xargs; }
count() { find "$1" -name '*.pam' | wc -l; }
made=$(names "$out")
[ "$made" = "$(names "$committed")" ] || stale "$committed/ holds [$(names "$committed")], the script makes [$made]"
for picture in $made; do
    cmp -s "$out/$picture" "$committed/$picture" && continue
    frames "$committed/$picture" "$work/committed/$picture"
    frames "$out/$picture" "$work/made/$picture"
    [ "$(count "$work/made/$picture")" = "$(count "$work/committed/$picture")" ] ||
        stale "$picture has $(count "$work/made/$picture") frames, the committed one $(count "$work/committed/$picture")"
    for frame in $(cd "$work/made/$picture" && LC_ALL=C ls); do
        "$hostcheck" compare "$work/committed/$picture/$frame" "$work/made/$picture/$frame" --max-diff 1 --max-mean 1 \
            >"$work/compare.txt" 2>&1 || stale "$picture, frame $((10#${frame%.pam})): $(cat "$work/compare.txt")"
    done
    echo "readme-pictures: $picture is made of other bytes but within one level in every frame"
done
echo "readme-pictures: the pictures in $committed/ are what the effect draws"
