#!/usr/bin/env bash
# Renders the contact sheets we look at to judge the effect, on a real photograph: every palette
# against every cell shape, every kind of mark, and the transparent cold parts over a checkerboard.
# Each tile runs long enough for the heat to settle; a sheet shows the last frame. Prints the paths.
#   scripts/look.sh
# The photograph is scikit-image's astronaut (Debian package python3-skimage); without it the
# built-in scene is used. BUILD_DIR (default: build) is the build directory; the sheets go to
# $BUILD_DIR/look.
set -euo pipefail
cd "$(dirname "$0")/.."

[ $# -eq 0 ] || { echo "look: takes no arguments" >&2; exit 2; }

scripts/install-deps.sh examples
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target ffgl-render VexloEmberplate >/dev/null
render="$build/tools/render/ffgl-render"
out="$build/look"
mkdir -p "$out"

photo=/usr/lib/python3/dist-packages/skimage/data/astronaut.png
if [ -f "$photo" ]; then
    input=("$photo")
    size=320x320
else
    echo "look: $photo is missing (Debian package python3-skimage); using the built-in scene" >&2
    input=()
    size=320x180
fi
# 1.5 s at 15 fps: long enough for heat to rise and settle, short enough for a sheet of 24 tiles.
common=("${input[@]}" --size "$size" --fps 15 --duration 1.5 -q)

sheets=()
look() {
    local name=$1
    shift
    "$render" "${common[@]}" "$@" -o "$out/$name" >/dev/null
    sheets+=("$out/$name")
}

look palettes-shapes.png --sheet Palette --sheet-y "Cell Shape"
look glyphs.png --set "Cell Size=16" --sheet Glyphs --sheet-y "Glyph Level=0.3,0.55"
look transparent-cold.png --set "Transparent Cold=on" --background checker \
    --sheet "Dot Level=0.1,0.3,0.5" --sheet-y "Background Dots=0,0.5,1"

printf '%s\n' "${sheets[@]}"
