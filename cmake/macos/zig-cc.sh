#!/usr/bin/env bash
# The C and C++ compiler of the macOS cross build (cmake/toolchain-macos.cmake), one slice per tree:
#   zig-cc.sh ZIG CACHE ARCH MACOS LANG [compiler arguments as CMake passes them]
# ZIG is the pinned zig binary, CACHE Zig's cache folder, ARCH arm64 or x86_64, MACOS the minimum
# macOS (11.0), LANG cc or c++.
#
# Compiling goes to Zig, which brings the macOS libc headers and its own libc++. Linking goes to
# Debian's clang driver with lld 16's ld64.lld: Zig's linker makes no MH_BUNDLE and refuses an
# exported-symbols list, and lld 14 writes wrong unwind and exception tables. The link adds the static
# libc++, libc++abi and compiler-rt that Zig builds for the slice (the first time about two minutes,
# then from Zig's cache) and Zig's libSystem stub of the minimum macOS, so that the plugin imports
# nothing but libSystem.
set -euo pipefail

if [ $# -lt 5 ]; then
    echo "zig-cc.sh: usage: zig-cc.sh ZIG CACHE ARCH MACOS cc|c++ [arguments...]" >&2
    exit 2
fi
zig=$1 cache=$2 arch=$3 macos=$4 lang=$5
shift 5

die() {
    echo "zig-cc.sh: $*" >&2
    exit 1
}

case "$arch" in
    arm64) zigArch=aarch64 ;;
    x86_64) zigArch=x86_64 ;;
    *) die "unknown architecture '$arch' (arm64 or x86_64)" ;;
esac
target="$zigArch-macos.$macos-none"
ld64=/usr/lib/llvm-16/bin/ld64.lld
[ -x "$zig" ] || die "no zig at $zig: run scripts/install-deps.sh mac"

# Nothing from the Linux environment may reach a macOS compile or link.
unset LIBRARY_PATH CPATH C_INCLUDE_PATH CPLUS_INCLUDE_PATH OBJC_INCLUDE_PATH
export ZIG_GLOBAL_CACHE_DIR="$cache" ZIG_LOCAL_CACHE_DIR="$cache"

# CMake adds -arch and -mmacosx-version-min from CMAKE_OSX_ARCHITECTURES and
# CMAKE_OSX_DEPLOYMENT_TARGET; the slice is fixed by the arguments above, so those must agree.
args=()
compileOnly=0
sources=0
while [ $# -gt 0 ]; do
    case "$1" in
        -arch)
            [ "${2:-}" = "$arch" ] || die "asked for -arch ${2:-} in the $arch slice"
            shift 2
            continue
            ;;
        -mmacosx-version-min=*)
            [ "${1#*=}" = "$macos" ] || die "asked for macOS ${1#*=} in a build for macOS $macos"
            shift
            continue
            ;;
        -c | -E | -S) compileOnly=1 ;;
        # Only CMake's compiler identification compiles and links in one call; it reads the
        # compiler's identity from whatever file the call leaves, so an object will do.
        *.c | *.cpp | *.cc | *.cxx) sources=1 ;;
    esac
    args+=("$1")
    shift
done

if [ "$compileOnly" = 1 ] || [ "$sources" = 1 ]; then
    [ "$compileOnly" = 1 ] || args+=(-c)
    # Linker arguments mean nothing to a compile, and Zig refuses those it does not know.
    compileArgs=()
    for arg in "${args[@]}"; do
        case "$arg" in
            -Wl,*) ;;
            *) compileArgs+=("$arg") ;;
        esac
    done
    # Zig drops frame pointers when it optimises; Apple's arm64 code needs its frame records, and the
    # compact unwind encodings describe frames through them.
    exec "$zig" "$lang" -target "$target" "${compileArgs[@]}" -fno-omit-frame-pointer
fi

[ -x "$ld64" ] || die "no ld64.lld of lld 16 at $ld64: run scripts/install-deps.sh mac (Debian package lld-16)"
command -v clang >/dev/null || die "no clang driver: run scripts/install-deps.sh mac (Debian package clang)"
tbd="$(dirname "$zig")/lib/libc/darwin/libSystem.${macos%%.*}.tbd"
[ -f "$tbd" ] || die "Zig has no libSystem stub for macOS $macos ($tbd)"

# The runtime archives: Zig builds them for a probe library and names them on its link line. The
# probe is built like our objects (optimised, frame pointers kept) and lands in Zig's cache.
probe=$(mktemp -d "$cache/runtime-probe.XXXXXX")
trap 'rm -rf "$probe"' EXIT
echo 'int vexloRuntimeProbe(void) { return 0; }' >"$probe/probe.c"
if ! (cd "$probe" && "$zig" build-lib -dynamic -target "$target" -O ReleaseFast -fno-omit-frame-pointer -lc++ \
    probe.c --name probe -femit-bin="$probe/libprobe.dylib" --verbose-link >"$probe/log" 2>&1); then
    cat "$probe/log" >&2
    die "Zig could not build libc++ for $target"
fi
runtime=()
for name in libc++.a libc++abi.a libcompiler_rt.a; do
    found=$(grep '^zig ld ' "$probe/log" | tr ' ' '\n' | grep -m1 "/$name\$" || true)
    [ -n "$found" ] || die "Zig's link line names no $name for $target"
    runtime+=("$found")
done

# -mlinker-version: clang 14 passes -platform_version, which ld64.lld requires, only to a linker it
# believes is ld64 520 or newer.
"$(command -v clang)" -target "$arch-apple-macos$macos" -mlinker-version=609 -fuse-ld=lld --ld-path="$ld64" \
    -nostdlib "${args[@]}" "${runtime[@]}" "$tbd"
