# Sourced by dist.sh and test-windows.sh: the release builds of the plugin for Windows (cross-built
# with mingw-w64) and for Linux, and the export table of either binary.

# build_release DIR TARGET... [-- CMAKE-ARG...]: configures DIR once as a release build without
# tests or benchmark (a directory configured before keeps its own settings, so a test build handed
# over is not switched to release) and builds the targets in it.
build_release() {
    local dir=$1
    shift
    local -a targets=() extra=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        targets+=("$1")
        shift
    done
    if [ $# -gt 0 ]; then
        shift
        extra=("$@")
    fi
    [ -f "$dir/CMakeCache.txt" ] ||
        cmake -S . -B "$dir" -DVEXLO_BUILD_TESTS=OFF -DVEXLO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Release \
            "${extra[@]}" >/dev/null
    cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}"
}

# built_file DIR NAME: the path of the file NAME that the build in DIR made (the plugin, a tool).
built_file() {
    local found
    found=$(find "$1" -name "$2" -type f -not -path '*/CMakeFiles/*' -print -quit)
    [ -n "$found" ] || {
        echo "$(basename "$0"): no $2 in $1" >&2
        return 1
    }
    echo "$found"
}

# exported_names FILE: the names a plugin binary exports, sorted, on one line: the dynamic symbol
# table of a .so, the export name table of a .dll.
exported_names() {
    case "$1" in
        *.dll)
            x86_64-w64-mingw32-objdump -p "$1" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
                sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p'
            ;;
        *) nm -D --defined-only "$1" | awk '{print $3}' ;;
    esac | LC_ALL=C sort | tr '\n' ' '
}

# exports_only_entry_points FILE: true when the binary exports exactly plugMain and SetLogCallback.
exports_only_entry_points() {
    [ "$(exported_names "$1")" = "SetLogCallback plugMain " ]
}
