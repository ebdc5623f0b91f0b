#!/usr/bin/env bash
# Builds the release files into dist/: the Linux plugin (.so), the Windows x64 plugin (.dll, cross-
# built with mingw-w64), an install note and SHA-256 checksums. The binaries come from the same build
# directories that scripts/test-windows.sh checks, stripped of their symbol tables.
#   dist/linux-x86_64/VexloEmberplate.so
#   dist/windows-x64/VexloEmberplate.dll
#   dist/INSTALL.txt
#   dist/SHA256SUMS
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh windows
. scripts/plugin-builds.sh
win="$root/build-win"
lin="$root/build-windows-linux"
build_release "$win" VexloEmberplate -- -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake"
build_release "$lin" VexloEmberplate

dist="$root/dist"
rm -rf "$dist"
mkdir -p "$dist/linux-x86_64" "$dist/windows-x64"
strip --strip-unneeded -o "$dist/linux-x86_64/VexloEmberplate.so" "$(built_file "$lin" VexloEmberplate.so)"
x86_64-w64-mingw32-strip --strip-unneeded -o "$dist/windows-x64/VexloEmberplate.dll" \
    "$(built_file "$win" VexloEmberplate.dll)"

# Stripping must leave the two entry points a host looks up.
for plugin in "$dist/linux-x86_64/VexloEmberplate.so" "$dist/windows-x64/VexloEmberplate.dll"; do
    if ! exports_only_entry_points "$plugin"; then
        echo "dist: $plugin exports '$(exported_names "$plugin")' instead of plugMain and SetLogCallback" >&2
        exit 1
    fi
done

cat >"$dist/INSTALL.txt" <<'EOF'
Vexlo Emberplate 1.0 - FFGL 2.1 video effect

Needs a host that loads FFGL 2.x plugins and gives them an OpenGL 4.1 core context (Resolume Arena
and Avenue 7 do).

Windows (64-bit hosts only)
  Copy windows-x64\VexloEmberplate.dll into
      Documents\Resolume Arena\Extra Effects     (Avenue: Documents\Resolume Avenue\Extra Effects)
  or into another folder added in the host's preferences, then restart the host. The effect
  appears among the effects as "Vexlo Emberplate". The DLL needs no other files.

macOS
  The plugin is a universal bundle (Apple Silicon and Intel, macOS 10.15 or newer),
  VexloEmberplate.bundle, built on a Mac from the source; it is not part of this folder. Copy it
  into ~/Documents/Resolume Arena/Extra Effects (Avenue: ~/Documents/Resolume Avenue/Extra Effects)
  and restart the host. Other FFGL hosts (VDMX, Isadora) look in
  ~/Library/Graphics/FreeFrame Plug-Ins or /Library/Graphics/FreeFrame Plug-Ins.

Linux
  linux-x86_64/VexloEmberplate.so is for hosts that load FFGL 2.x plugins on Linux; none of the
  well-known hosts runs on Linux.

Check the files against SHA256SUMS:  sha256sum -c SHA256SUMS
EOF

(cd "$dist" && sha256sum linux-x86_64/VexloEmberplate.so windows-x64/VexloEmberplate.dll INSTALL.txt >SHA256SUMS)
echo "dist: wrote $dist"
(cd "$dist" && ls -l linux-x86_64 windows-x64 && cat SHA256SUMS)
