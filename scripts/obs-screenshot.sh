#!/usr/bin/env bash
# Makes docs/obs-filter.png, the picture of the filter in OBS in docs/obs.md: the real obs program on an
# Xvfb of its own, a scene of opencv-doc's fruits.jpg twice, the left copy with the filter, and a
# screenshot of obs's window while it records. Needs a build in build/ with the OBS plugin
# (scripts/install-deps.sh obs examples for obs and the photo).
#   scripts/obs-screenshot.sh [output.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/obs-filter.png}
photo=/usr/share/doc/opencv-doc/examples/data/fruits.jpg
[ -f "$photo" ] || { echo "obs-screenshot: $photo missing (scripts/install-deps.sh examples)"; exit 1; }
[ -d "$root/build/adapters/obs/plugin" ] || { echo "obs-screenshot: no OBS plugin in $root/build (build the target vexlo_obs_filter)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -v error -y -i "$photo" -vf scale=384:288 "$work/fruits.png"
python3 "$root/tests/obs/app/scene_collection.py" "$work/collection.json" \
    "{\"name\": \"Fruits, thermal\", \"x\": 0, \"y\": 0, \"image\": \"$work/fruits.png\",
      \"filters\": {\"vexlo_emberplate_filter\": {\"Cell Size\": 10.0}}}" \
    "{\"name\": \"Fruits\", \"x\": 384, \"y\": 0, \"image\": \"$work/fruits.png\"}"
BUILD="$root/build" CANVAS_SIZE=768x288 SCREENSHOT="$work/screen.png" \
    bash "$root/tests/obs/app/record_scene.sh" "$work/run" "$work/collection.json" 4 >/dev/null
# obs's window sits at the top left of the screen; the rest is the empty root window. 256 colours
# keep the file small.
ffmpeg -v error -y -i "$work/screen.png" \
    -filter_complex "crop=1080:725:0:0,scale=810:-1,split[a][b];[a]palettegen[p];[b][p]paletteuse=dither=none" "$out"
echo "obs-screenshot: wrote $out"
