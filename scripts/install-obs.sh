#!/usr/bin/env bash
# Builds the OBS Studio filter (Release) and installs it for the current user, where OBS 29 looks for
# third-party plugins: the module file is named like its folder.
#   scripts/install-obs.sh                ~/.config/obs-studio/plugins/vexlo-emberplate/
#                                             bin/64bit/vexlo-emberplate.so
#                                             data/locale/en-US.ini
#   scripts/install-obs.sh --from BUILD   installs the plugin an existing build made, building nothing
#   scripts/install-obs.sh --uninstall    removes that folder again
# Restart OBS afterwards; the filter is "Vexlo Emberplate" among a source's Effect Filters.
set -euo pipefail
cd "$(dirname "$0")/.."
name=vexlo-emberplate
plugin="${XDG_CONFIG_HOME:-$HOME/.config}/obs-studio/plugins/$name"

usage() { echo "usage: scripts/install-obs.sh [--from BUILD | --uninstall]" >&2; exit 2; }
case "${1:-}" in
    --uninstall)
        [ $# -eq 1 ] || usage
        rm -rf "$plugin"
        echo "install-obs: removed $plugin"
        exit 0
        ;;
    --from)
        [ $# -eq 2 ] || usage
        build=$2
        ;;
    "")
        scripts/install-deps.sh obs
        build=build-obs-release
        cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEXLO_BUILD_TESTS=OFF -DVEXLO_BUILD_BENCH=OFF >/dev/null
        cmake --build "$build" -j"$(nproc)" --target vexlo_obs_filter
        ;;
    *) usage ;;
esac

built="$build/adapters/obs/plugin/$name"
[ -f "$built/bin/64bit/$name.so" ] || { echo "install-obs: no OBS plugin in $build (its target is vexlo_obs_filter)" >&2; exit 1; }
# Replaced whole, so that nothing of an older version stays behind.
rm -rf "$plugin"
mkdir -p "$plugin/bin/64bit"
strip --strip-unneeded -o "$plugin/bin/64bit/$name.so" "$built/bin/64bit/$name.so"
cp -r "$built/data" "$plugin/data"
echo "install-obs: installed $plugin"
