#!/usr/bin/env bash
# Builds everything (plugin, headless host, render command, tests), then renders the effect on the
# built-in scene: a short clip (MP4 and GIF, with a beat driving "Audio Heat") and a contact sheet
# of every palette and cell shape. Prints where it wrote them.
#   scripts/demo.sh            the scene clip and the contact sheet
#   scripts/demo.sh --all      also the examples on a photo and on a video with sound
# BUILD_DIR (default: build) is the build directory; the results go to $BUILD_DIR/demo.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
all=no
for arg in "$@"; do
    case "$arg" in
        --all) all=yes ;;
        *) echo "demo: unknown argument '$arg' (known: --all)" >&2; exit 2 ;;
    esac
done

if [ "$all" = yes ]; then scripts/install-deps.sh examples; else scripts/install-deps.sh; fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
render="$build/tools/render/ffgl-render"
out="$build/demo"
mkdir -p "$out"

# A kick drum at 120 BPM: short 55 Hz pulses that decay, four to the bar.
ffmpeg -nostdin -v error -y -f lavfi \
    -i "aevalsrc=0.9*sin(2*PI*55*t)*exp(-9*mod(t\,0.5)):s=44100:d=8" "$out/beat.wav"

echo "== the effect on the built-in scene, with the beat raising the heat"
"$render" --size 640x360 --fps 30 --duration 4 --bpm 120 --audio "$out/beat.wav" \
    --set "Audio Heat=1.5" -o "$out/scene.mp4" -o "$out/scene.gif"

echo "== contact sheet: every palette (across) and cell shape (down)"
"$render" --size 200x112 --fps 30 --duration 2 --sheet Palette --sheet-y "Cell Shape" \
    -o "$out/sheet.png"

if [ "$all" = yes ]; then
    photo=/usr/lib/python3/dist-packages/skimage/data/astronaut.png
    video=/usr/share/doc/opencv-doc/examples/data/vtest.avi
    if [ -f "$photo" ]; then
        echo "== a photo: $photo"
        "$render" "$photo" --size 512x512 --fps 30 --duration 3 --set "Palette=Iron" --set "Cell Size=10" \
            -o "$out/astronaut.mp4" -o "$out/astronaut.png"
    else
        echo "demo: $photo is missing (Debian package python3-skimage); skipped" >&2
    fi
    if [ -f "$video" ]; then
        echo "== a video with the beat as its sound: $video"
        "$render" "$video" --duration 5 --audio "$out/beat.wav" --set "Heat From=Motion" \
            --set "Audio Heat=1" --set "Palette=Night Vision" -o "$out/vtest.mp4"
    else
        echo "demo: $video is missing (Debian package opencv-doc); skipped" >&2
    fi
fi

echo
echo "Results are in $(cd "$out" && pwd). More to try:"
echo "  $render --list"
echo "  $render /usr/lib/python3/dist-packages/skimage/data/astronaut.png --set Palette=Iron -o astronaut.mp4"
echo "  $render /usr/share/doc/opencv-doc/examples/data/vtest.avi --audio $out/beat.wav \\"
echo "      --set \"Heat From=Motion\" --set \"Audio Heat=1\" -o vtest.mp4"
