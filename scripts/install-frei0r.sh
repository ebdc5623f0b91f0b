#!/usr/bin/env bash
# Builds the frei0r filter (Release) and installs it for the current user, where ffmpeg, MLT (melt,
# Kdenlive, Shotcut) and GStreamer look without FREI0R_PATH:
#   scripts/install-frei0r.sh                 ~/.frei0r-1/lib/vexlo_emberplate.so
#   scripts/install-frei0r.sh --mlt           also MLT's metadata into MLT's data folder (uses sudo
#                                             when that folder is not writable)
#   scripts/install-frei0r.sh --uninstall     removes both again
set -euo pipefail
cd "$(dirname "$0")/.."
name=vexlo_emberplate
lib="$HOME/.frei0r-1/lib"
mlt_data=${MLT_DATA:-/usr/share/mlt-7}  # Debian's; MLT_DATA names another
yml="$mlt_data/frei0r/filter_frei0r.$name.yml"
as_needed() { if [ -w "$(dirname "$1")" ]; then "${@:2}"; else sudo "${@:2}"; fi; }

case "${1:-}" in
    --uninstall)
        rm -f "$lib/$name.so"
        [ ! -e "$yml" ] || as_needed "$yml" rm -f "$yml"
        echo "install-frei0r: removed $lib/$name.so and $yml"
        exit 0
        ;;
    "" | --mlt) ;;
    *) echo "usage: scripts/install-frei0r.sh [--mlt | --uninstall]" >&2; exit 2 ;;
esac

scripts/install-deps.sh
build=build-frei0r-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEXLO_BUILD_TESTS=OFF -DVEXLO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target $name
mkdir -p "$lib"
strip --strip-unneeded -o "$lib/$name.so" "$build/adapters/frei0r/$name.so"
echo "install-frei0r: installed $lib/$name.so"
if [ "${1:-}" = --mlt ]; then
    as_needed "$yml" install -m 644 "$build/adapters/frei0r/filter_frei0r.$name.yml" "$yml"
    echo "install-frei0r: installed $yml"
fi
