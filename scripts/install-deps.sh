#!/usr/bin/env bash
# Installs the Debian packages that a build needs, when any are missing. Runs apt-get only when
# something is missing, so repeated runs on a set-up machine cost nothing.
#   scripts/install-deps.sh            build, tests, render command
#   scripts/install-deps.sh windows    also the mingw-w64 cross compiler, Wine and Xvfb
#   scripts/install-deps.sh fuzz       also clang and its sanitizer runtimes
#   scripts/install-deps.sh examples   also the public-domain photo (python3-skimage) and video
#                                      (opencv-doc) that scripts/demo.sh --all and scripts/look.sh use
#   scripts/install-deps.sh pictures   also the video the README's pictures are drawn from (opencv-doc)
#   scripts/install-deps.sh frei0r     also the frei0r hosts the filter is tested in (melt,
#                                      GStreamer), gdb to run a host under, the video they render
#                                      (opencv-doc), and Xvfb
#                                      and the X11 headers for the GLX caller test
#   scripts/install-deps.sh obs        also OBS Studio (the application, libobs and its headers, its own
#                                      plugins) and Xvfb, which the OBS filter is built against and
#                                      tested in, and the X11 headers its test host needs
#   scripts/install-deps.sh deb        also what the Debian package is made and checked with: file
#                                      (CPack sorts the files with it), lintian, man-db, and
#                                      debootstrap for the clean root it is installed into
#   scripts/install-deps.sh mac        also the macOS cross build: clang, lld 16, llvm (llvm-lipo),
#                                      npm, and the pinned Zig from npm into ~/.cache/vexlo-macos
#                                      (or $VEXLO_MACOS_CACHE), checked against cmake/macos/zig.pin
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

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
        pictures) packages+=(opencv-doc) ;;
        frei0r) packages+=(melt gdb gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
                           gstreamer1.0-plugins-bad gstreamer1.0-libav opencv-doc xvfb libx11-dev) ;;
        obs) packages+=(obs-studio libobs-dev obs-plugins xvfb xauth libx11-dev) ;;
        deb) packages+=(file lintian man-db debootstrap) ;;
        # npm only where no npm is on the PATH: a nodejs package from elsewhere may bring its own.
        mac)
            packages+=(clang lld-16 llvm python3)
            command -v npm >/dev/null || packages+=(npm)
            ;;
        *) echo "install-deps: unknown set '$set' (known: windows, fuzz, examples, pictures, frei0r, obs, deb, mac)" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}" >&2
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The macOS cross compiler comes from npm, at the pinned version, into a cache outside the tree. A
# binary that differs from the pinned checksum is removed, never used.
if [[ " $* " == *" mac "* ]]; then
    # shellcheck source=macos-env.sh
    source "$root/scripts/macos-env.sh"
    if [ -x "$zig" ] && [ "$(sha256sum "$zig" | cut -d' ' -f1)" != "$zigSha256" ]; then
        echo "install-deps: $zig differs from the pinned SHA-256; installing it again" >&2
        rm -rf "$macCache/npm"
    fi
    if [ ! -x "$zig" ]; then
        echo "install-deps: installing $zigPackage@$zigVersion from npm into $macCache/npm" >&2
        mkdir -p "$macCache/npm"
        # Node trusts only its own built-in authorities unless told otherwise; a machine whose traffic
        # goes out through a proxy of its own lists that proxy's authority in the system bundle.
        caOption=()
        if [ -z "${NODE_EXTRA_CA_CERTS:-}" ] && [ -r /etc/ssl/certs/ca-certificates.crt ]; then
            caOption=(--cafile /etc/ssl/certs/ca-certificates.crt)
        fi
        npm install "${caOption[@]}" --prefix "$macCache/npm" --no-save --no-audit --no-fund --no-package-lock \
            "$zigPackage@$zigVersion" >/dev/null
        got=$(sha256sum "$zig" | cut -d' ' -f1)
        if [ "$got" != "$zigSha256" ]; then
            rm -rf "$macCache/npm"
            echo "install-deps: $zigPackage@$zigVersion has a zig binary with SHA-256 $got, not the pinned" \
                "$zigSha256 (cmake/macos/zig.pin); removed it" >&2
            exit 1
        fi
    fi
fi
