#!/usr/bin/env bash
# Cross-builds the universal macOS plugin from Linux: the VexloEmberplate target once per architecture
# (cmake/toolchain-macos.cmake: Zig compiles, lld 16 links), then llvm-lipo joins the two slices into
# one executable inside VexloEmberplate.bundle. Each slice stays byte-identical inside the universal
# file, and the bundle is the same bytes on every run from the same source.
#   scripts/build-macos.sh [--out DIR]     default build-mac/; the bundle is DIR/VexloEmberplate.bundle
# Needs scripts/install-deps.sh mac (which scripts/test-macos.sh and scripts/dist.sh run first).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# shellcheck source=macos-env.sh
source scripts/macos-env.sh

out="$root/build-mac"
while [ $# -gt 0 ]; do
    case "$1" in
        --out) out=$(realpath -m "$2"); shift 2 ;;
        *) echo "build-macos: unknown argument '$1' (--out DIR)" >&2; exit 2 ;;
    esac
done
jobs=$(nproc)
plugin=VexloEmberplate

fail() {
    echo "build-macos: $*" >&2
    exit 1
}

[ -x "$zig" ] || fail "no zig at $zig: run scripts/install-deps.sh mac (npm package $zigPackage@$zigVersion)"
sha=$(sha256sum "$zig" | cut -d' ' -f1)
[ "$sha" = "$zigSha256" ] || fail "$zig has SHA-256 $sha, not the one pinned in cmake/macos/zig.pin
    ($zigSha256): scripts/install-deps.sh mac installs the pinned one again"
[ -x "$ld64" ] || fail "no ld64.lld of lld 16 at $ld64: run scripts/install-deps.sh mac (Debian package lld-16)"
[ -x "$lipo" ] || fail "no llvm-lipo at $lipo: run scripts/install-deps.sh mac (Debian package llvm)"
command -v clang >/dev/null || fail "no clang driver: run scripts/install-deps.sh mac (Debian package clang)"
mkdir -p "$out" "$zigCache"

# Zig compiles with debug information; -S keeps the debug map out of the plugin, since it names the
# object files by their paths in the build tree (a debugger could not use it without those objects).
# build_slice ARCH: configures and builds the plugin target for one architecture in $out/ARCH and
# prints the path of the bundle it made.
build_slice() {
    local arch=$1 dir="$out/$1" started=$SECONDS
    echo "== macOS $arch slice: $dir" >&2
    cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-macos.cmake" \
        -DVEXLO_MACOS_ARCH="$arch" -DVEXLO_ZIG="$zig" -DVEXLO_ZIG_CACHE="$zigCache" \
        -DCMAKE_BUILD_TYPE=Release -DVEXLO_BUILD_TESTS=OFF -DVEXLO_BUILD_TOOLS=OFF -DVEXLO_BUILD_BENCH=OFF \
        -DCMAKE_MODULE_LINKER_FLAGS=-Wl,-S \
        >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log" >&2; fail "the $arch slice failed to configure"; }
    cmake --build "$dir" -j"$jobs" --target "$plugin" >&2 || fail "the $arch slice failed to build (messages above)"
    local bundles
    mapfile -t bundles < <(find "$dir" -type d -name "$plugin.bundle" -not -path '*/CMakeFiles/*')
    [ ${#bundles[@]} -eq 1 ] || fail "the $arch build holds ${#bundles[@]} $plugin.bundle folders, not one"
    echo "   $arch slice took $((SECONDS - started)) s" >&2
    echo "${bundles[0]}"
}

arm=$(build_slice arm64)
intel=$(build_slice x86_64)
cmp -s "$arm/Contents/Info.plist" "$intel/Contents/Info.plist" ||
    fail "the two slices' Info.plist files differ: $arm/Contents/Info.plist $intel/Contents/Info.plist"

# Assembled beside the result and moved into place whole, so a failed join leaves no half bundle.
stage=$(mktemp -d "$out/join.XXXXXX")
trap 'rm -rf "$stage"' EXIT
bundle="$stage/$plugin.bundle"
mkdir -p "$bundle/Contents/MacOS"
install -m 644 "$arm/Contents/Info.plist" "$bundle/Contents/Info.plist"
"$lipo" -create "$arm/Contents/MacOS/$plugin" "$intel/Contents/MacOS/$plugin" -output "$bundle/Contents/MacOS/$plugin"
chmod 755 "$bundle/Contents/MacOS/$plugin"
archs=$("$lipo" -archs "$bundle/Contents/MacOS/$plugin" | xargs)
[ "$archs" = "x86_64 arm64" ] || [ "$archs" = "arm64 x86_64" ] || fail "the joined file holds '$archs'"
rm -rf "$out/$plugin.bundle"
mv "$bundle" "$out/$plugin.bundle"
echo "build-macos: $out/$plugin.bundle ($archs)"
