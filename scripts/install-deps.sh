#!/usr/bin/env bash
# Installs the Debian packages that a build needs, when any are missing. Runs apt-get only when
# something is missing, so repeated runs on a set-up machine cost nothing.
#   scripts/install-deps.sh            build, tests, render command
#   scripts/install-deps.sh windows    also the mingw-w64 cross compiler, Wine and Xvfb
#   scripts/install-deps.sh fuzz       also clang and its sanitizer runtimes
# Optional and never installed here: python3-skimage, whose astronaut photograph scripts/look.sh and
# scripts/demo.sh --all render; without it they use the built-in scene or skip the photo.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git ca-certificates binutils
    python3-glad glslang-tools
    libegl-dev libgl-dev libopengl-dev libegl-mesa0 libgl1-mesa-dri
    libgtest-dev libbenchmark-dev
    libstb-dev libsndfile1-dev libfftw3-dev ffmpeg
)
for set in "$@"; do
    case "$set" in
        windows) packages+=(g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth) ;;
        fuzz) packages+=(clang libclang-rt-14-dev) ;;
        *) echo "install-deps: unknown set '$set' (known: windows, fuzz)" >&2; exit 2 ;;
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
