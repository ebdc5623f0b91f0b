#!/usr/bin/env bash
# Builds the Debian package vexlo-emberplate_<version>_amd64.deb with CPack from a Release build in
# BUILD-DIR (default build-deb) and prints the package's path on its last line. A directory made
# here is configured without tests or benchmark; one configured before keeps its own settings, but is
# always given the install prefix /usr and its install folders, where the package installs and the
# hosts look.
#   scripts/build-deb.sh [BUILD-DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-"$(pwd)/build-deb"}

# The install folders are derived from the prefix when first configured and then kept in the cache;
# they are dropped here so that a directory first configured for another prefix gets Debian's
# folders (lib/x86_64-linux-gnu/obs-plugins, not lib/obs-plugins), where the hosts look.
configure=(-DCMAKE_INSTALL_PREFIX=/usr -U 'VEXLO_INSTALL_*' -U CMAKE_INSTALL_LIBDIR)
[ -f "$dir/CMakeCache.txt" ] ||
    configure+=(-DCMAKE_BUILD_TYPE=Release -DVEXLO_BUILD_TESTS=OFF -DVEXLO_BUILD_BENCH=OFF)
cmake -S . -B "$dir" "${configure[@]}" >/dev/null
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$dir/CMakeCache.txt"; then
    echo "build-deb: $dir is not a Release build; the package is made from one" >&2
    exit 1
fi
cmake --build "$dir" -j"${VEXLO_JOBS:-$(nproc)}" >&2
rm -f "$dir"/deb/*.deb
(cd "$dir" && cpack -G DEB >&2)
package=$(find "$dir/deb" -maxdepth 1 -name 'vexlo-emberplate_*_amd64.deb' -print -quit)
[ -n "$package" ] || {
    echo "build-deb: cpack made no vexlo-emberplate_*_amd64.deb in $dir/deb" >&2
    exit 1
}
echo "$package"
