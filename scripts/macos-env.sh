# Sourced by the macOS scripts (with $root set to the source tree): the pinned Zig and the tools of the
# macOS cross build, and where they live. VEXLO_MACOS_CACHE moves the cache (npm package and Zig's
# cache of libc++ builds) away from ~/.cache/vexlo-macos.
macPin="$root/cmake/macos/zig.pin"
zigPackage=$(sed -n 's/^package=//p' "$macPin")
zigVersion=$(sed -n 's/^version=//p' "$macPin")
zigSha256=$(sed -n 's/^sha256=//p' "$macPin")
macCache=${VEXLO_MACOS_CACHE:-$HOME/.cache/vexlo-macos}
zig="$macCache/npm/node_modules/$zigPackage/zig"
zigCache="$macCache/zig-cache"
ld64=/usr/lib/llvm-16/bin/ld64.lld
lipo=/usr/lib/llvm-14/bin/llvm-lipo
