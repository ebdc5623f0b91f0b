#!/usr/bin/env bash
# The macOS plugin, proven as far as a Linux machine can: cross-builds the universal bundle
# (scripts/build-macos.sh), checks it with tools/bundlecheck (both slices MH_BUNDLE, the minimum
# macOS, exports, imports against that macOS's libSystem, the arm64 ad-hoc signature, the unwind and
# exception tables, Info.plist), shows every check failing on copies broken on purpose, and builds it
# a second time in another folder to prove the same bytes come out. Loading it in a host and drawing
# with Apple's OpenGL need a Mac (docs/macos-bundle.md).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh mac
# shellcheck source=macos-env.sh
source scripts/macos-env.sh
started=$SECONDS
out="$root/build-mac"
bundle="$out/VexloEmberplate.bundle"
libsystem="$(dirname "$zig")/lib/libc/darwin"

scripts/build-macos.sh --out "$out"
echo "   build took $((SECONDS - started)) s"

echo "== bundle checks: $bundle"
python3 tools/bundlecheck/bundlecheck.py "$bundle" --libsystem-dir "$libsystem"

echo "== every check fails on a broken copy"
VEXLO_MACOS_BUNDLE="$bundle" VEXLO_LIBSYSTEM_DIR="$libsystem" python3 -m unittest discover -s tools/bundlecheck

echo "== a missing zig, or one other than the pinned binary, is refused before anything is built"
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
for case in "missing|no zig at" "different|not the one pinned"; do
    IFS='|' read -r name message <<<"$case"
    rm -rf "${fake:?}"/*
    if [ "$name" = different ]; then
        mkdir -p "$fake/npm/node_modules/$zigPackage"
        printf '#!/bin/sh\necho %s\n' "$zigVersion" >"$fake/npm/node_modules/$zigPackage/zig"
        chmod +x "$fake/npm/node_modules/$zigPackage/zig"
    fi
    if VEXLO_MACOS_CACHE="$fake" scripts/build-macos.sh --out "$fake/out" 2>"$fake/err"; then
        echo "test-macos: FAIL: build-macos.sh built with a $name zig" >&2
        exit 1
    fi
    grep -q "$message" "$fake/err" || { cat "$fake/err" >&2; echo "test-macos: FAIL: no '$message' message" >&2; exit 1; }
    [ ! -e "$fake/out" ] || { echo "test-macos: FAIL: a $name zig left $fake/out behind" >&2; exit 1; }
    echo "   $name zig: $(head -1 "$fake/err")"
done

echo "== the same bytes from a second build in another folder"
again="$root/build-mac-again"
rm -rf "$again"
scripts/build-macos.sh --out "$again" >/dev/null 2>"$again.log" || { cat "$again.log" >&2; exit 1; }
if ! diff -r "$bundle" "$again/VexloEmberplate.bundle"; then
    echo "test-macos: FAIL: two builds of the same source gave different bundles" >&2
    exit 1
fi
rm -rf "$again" "$again.log"
echo "   $(sha256sum "$bundle/Contents/MacOS/VexloEmberplate" | cut -d' ' -f1)  both builds"

echo "== macOS suite passed in $((SECONDS - started)) s"
