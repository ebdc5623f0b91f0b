#!/usr/bin/env bash
# Installs the Debian packages that a build needs, when any are missing. Runs apt-get only when
# something is missing, so repeated runs on a set-up machine cost nothing.
#   scripts/install-deps.sh            build, tests, render command
#   scripts/install-deps.sh windows    also the mingw-w64 cross compiler, Wine and Xvfb
#   scripts/install-deps.sh fuzz       also clang and its sanitizer runtimes
#   scripts/install-deps.sh examples   also the public-domain photo (python3-skimage) and video
#                                      (opencv-doc) that scripts/demo.sh --all and scripts/look.sh use
#   scripts/install-deps.sh frei0r     also the frei0r hosts the filter is tested in (melt,
#                                      GStreamer) and the video they render (opencv-doc)
set -euo pipefail

packages=(
    build-essential cmake pkg-config git ca-certificates binutils
    python3-glad glslang-tools clang-format
    libegl-dev libgl-dev libopengl-dev libegl-mesa0 libgl1-mesa-dri
    libgtest-dev libbenchmark-dev
    libstb-dev libsndfile1-dev libfftw3-dev ffmpeg frei0r-plugins-dev
)
for set in "$@"; do
    case "$set" in
        windows) packages+=(g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth) ;;
        fuzz) packages+=(clang libclang-rt-14-dev) ;;
        examples) packages+=(python3-skimage opencv-doc) ;;
        frei0r) packages+=(melt gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
                           gstreamer1.0-plugins-bad gstreamer1.0-libav opencv-doc) ;;
        *) echo "install-deps: unknown set '$set' (known: windows, fuzz, examples, frei0r)" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
