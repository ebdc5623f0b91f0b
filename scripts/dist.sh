#!/usr/bin/env bash
# Builds the release files into dist/: the Linux plugin (.so), the Windows x64 plugin (.dll, cross-
# built with mingw-w64), the universal macOS bundle (cross-built with Zig and lld 16, zipped as a Mac
# user downloads it), an install note and SHA-256 checksums. The binaries come from the same build
# directories that scripts/test-windows.sh and scripts/test-macos.sh check; the .so and .dll are
# stripped of their symbol tables, the bundle is checked again as it goes in.
#   dist/linux-x86_64/VexloEmberplate.so
#   dist/linux-x86_64/frei0r/vexlo_emberplate.so            the effect as a frei0r filter
#   dist/linux-x86_64/frei0r/filter_frei0r.vexlo_emberplate.yml   its MLT metadata
#   dist/linux-x86_64/obs/vexlo-emberplate/                  the effect as an OBS Studio filter: the
#                                                            plugin folder OBS loads
#   dist/debian/vexlo-emberplate_<version>_amd64.deb         all of the Linux files as a Debian 12
#                                                            package, made by scripts/build-deb.sh
#                                                            from the build the package test checks
#   dist/windows-x64/VexloEmberplate.dll
#   dist/macos/VexloEmberplate.bundle.zip
#   dist/INSTALL.txt
#   dist/SHA256SUMS
# Everything is written to a folder beside dist/ that replaces it only when complete: a failure
# leaves the previous dist/ (or none), never a half-written one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh windows obs deb mac
# shellcheck source=macos-env.sh
source scripts/macos-env.sh
. scripts/plugin-builds.sh
win="$root/build-win"
lin="$root/build-windows-linux"
build_release "$win" VexloEmberplate -- -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake"
build_release "$lin" VexloEmberplate vexlo_emberplate vexlo_obs_filter
scripts/build-macos.sh --out "$root/build-mac"
package=$(scripts/build-deb.sh | tail -n 1)
bundle="$root/build-mac/VexloEmberplate.bundle"
python3 tools/bundlecheck/bundlecheck.py "$bundle" --libsystem-dir "$(dirname "$zig")/lib/libc/darwin"

dist="$root/dist"
stage=$(mktemp -d "$root/.dist.XXXXXX")
trap 'rm -rf "$stage"' EXIT
obsPlugin="$stage/linux-x86_64/obs/vexlo-emberplate"
mkdir -p "$stage/linux-x86_64/frei0r" "$obsPlugin/bin/64bit" "$stage/windows-x64" "$stage/macos" \
    "$stage/debian"
cp "$package" "$stage/debian/"
strip --strip-unneeded -o "$stage/linux-x86_64/VexloEmberplate.so" "$(built_file "$lin" VexloEmberplate.so)"
x86_64-w64-mingw32-strip --strip-unneeded -o "$stage/windows-x64/VexloEmberplate.dll" \
    "$(built_file "$win" VexloEmberplate.dll)"
strip --strip-unneeded -o "$stage/linux-x86_64/frei0r/vexlo_emberplate.so" "$(built_file "$lin" vexlo_emberplate.so)"
cp "$(built_file "$lin" filter_frei0r.vexlo_emberplate.yml)" "$stage/linux-x86_64/frei0r/"
obsModule=$(built_file "$lin" vexlo-emberplate.so)
strip --strip-unneeded -o "$obsPlugin/bin/64bit/vexlo-emberplate.so" "$obsModule"
cp -r "$(dirname "$obsModule")/../../data" "$obsPlugin/data"

# Stripping must leave the two entry points a host looks up, and the filter only frei0r's.
for plugin in "$stage/linux-x86_64/VexloEmberplate.so" "$stage/windows-x64/VexloEmberplate.dll"; do
    if ! exports_only_entry_points "$plugin"; then
        echo "dist: $plugin exports '$(exported_names "$plugin")' instead of plugMain and SetLogCallback" >&2
        exit 1
    fi
done
filterExports=$(nm -D --defined-only "$stage/linux-x86_64/frei0r/vexlo_emberplate.so" | awk '{print $3}')
if grep -qv '^f0r_' <<<"$filterExports"; then
    echo "dist: the frei0r filter exports symbols other than f0r_*" >&2
    exit 1
fi
moduleExports=$(nm -D --defined-only "$obsPlugin/bin/64bit/vexlo-emberplate.so" | awk '{print $3}')
if grep -qv '^obs_module_' <<<"$moduleExports"; then
    echo "dist: the OBS module exports symbols other than obs_module_*" >&2
    exit 1
fi

# The bundle zipped as macOS's own Archive Utility unpacks it: Unix modes kept (the executable stays
# executable), entries in a fixed order with a fixed date, so the zip is the same bytes every time.
python3 - "$bundle" "$stage/macos/VexloEmberplate.bundle.zip" <<'PY'
import sys, zipfile
from pathlib import Path
bundle, target = Path(sys.argv[1]), sys.argv[2]
paths = [bundle] + sorted(bundle.rglob("*"))
with zipfile.ZipFile(target, "w") as archive:
    for path in paths:
        name = str(Path(bundle.name) / path.relative_to(bundle)) + ("/" if path.is_dir() else "")
        entry = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
        entry.create_system = 3
        mode = 0o40755 if path.is_dir() else (0o100755 if path.stat().st_mode & 0o100 else 0o100644)
        entry.external_attr = (mode << 16) | (0x10 if path.is_dir() else 0)
        if path.is_dir():
            archive.writestr(entry, b"")
        else:
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, path.read_bytes())
PY

cat >"$stage/INSTALL.txt" <<'EOF'
Vexlo Emberplate 1.0 - FFGL 2.1 video effect

Needs a host that loads FFGL 2.x plugins and gives them an OpenGL 4.1 core context (Resolume Arena
and Avenue 7 do).

Windows (64-bit hosts only)
  Copy windows-x64\VexloEmberplate.dll into
      Documents\Resolume Arena\Extra Effects     (Avenue: Documents\Resolume Avenue\Extra Effects)
  or into another folder added in the host's preferences, then restart the host. The effect
  appears among the effects as "Vexlo Emberplate". The DLL needs no other files.

macOS (Apple Silicon and Intel, macOS 11 Big Sur or newer)
  Unzip macos/VexloEmberplate.bundle.zip and copy VexloEmberplate.bundle into
      ~/Documents/Resolume Arena/Extra Effects   (Avenue: ~/Documents/Resolume Avenue/Extra Effects)
  then restart the host. Other FFGL hosts (VDMX, Isadora and others) look in
      ~/Library/Graphics/FreeFrame Plug-Ins   or   /Library/Graphics/FreeFrame Plug-Ins
  The bundle carries an ad-hoc signature, not a Developer ID one. macOS marks a file downloaded from
  the internet as quarantined and may refuse to load quarantined code without a Developer ID
  signature and notarization; remove the mark once after copying, for example:
      xattr -dr com.apple.quarantine ~/Documents/"Resolume Arena"/"Extra Effects"/VexloEmberplate.bundle
  The other way is to sign it with a Developer ID and have Apple notarize it, which needs a Mac and
  an Apple developer account.

Debian 12 (amd64): all of the Linux files below in one package
  debian/vexlo-emberplate_1.0_amd64.deb puts ffgl-render (man ffgl-render) and the FFGL plugin, the
  frei0r filter with its MLT metadata and the OBS filter where ffmpeg, MLT, GStreamer and OBS look,
  so none of the copying below is needed:
      sudo apt install ./vexlo-emberplate_1.0_amd64.deb
  apt installs the libraries it needs; sudo apt remove vexlo-emberplate takes its files away.

Linux
  linux-x86_64/VexloEmberplate.so is for hosts that load FFGL 2.x plugins on Linux; none of the
  well-known hosts runs on Linux.

Linux: ffmpeg, MLT (melt, Kdenlive, Shotcut) and GStreamer, as a frei0r filter
  linux-x86_64/frei0r/vexlo_emberplate.so is the effect as a frei0r filter; the FFGL effect is inside
  it, so it is the only file these hosts need. It renders with OpenGL through EGL without a window
  (Mesa, or a GPU driver with EGL_EXT_platform_device) on a thread of its own.
  Copy it into one of the folders frei0r hosts search:
      ~/.frei0r-1/lib              for the current user
      /usr/local/lib/frei0r-1      for everyone
      /usr/lib/frei0r-1            (Debian's own filters; x86_64-linux-gnu/frei0r-1 on some hosts)
  or point FREI0R_PATH at its folder (FREI0R_PATH replaces those folders; separate several with :).
  Keep the file name: ffmpeg finds it as frei0r=vexlo_emberplate, MLT as frei0r.vexlo_emberplate,
  GStreamer as frei0r-filter-vexlo-emberplate.
  Kdenlive and melt: also copy frei0r/filter_frei0r.vexlo_emberplate.yml into MLT's data folder
  (Debian: /usr/share/mlt-7/frei0r/; the folder MLT_DATA names, if set) for named options, grouped
  descriptions and checkboxes; restart Kdenlive, the effect is under "Vexlo Emberplate".
  Shotcut lists only filters it has a QML panel for; the filter works in Shotcut projects made with
  melt or Kdenlive, and a panel can be added as a Shotcut "add-on" filter (a folder of QML under
  Shotcut's share/shotcut/qml/filters/).
  Values are frei0r's 0..1: numbers span the effect's range (Cell Size 0 = 3 px, 1 = 96 px), an
  option picks its entry evenly (Palette 0 Thermal ... 1 Custom), switches are y/n in ffmpeg.
  Time: the filter reads ffmpeg's milliseconds and MLT's and GStreamer's seconds on its own; set
  VEXLO_FREI0R_TIME=ms, s or frames (frames@30 to count frames at 30 fps) to force one.

Linux: OBS Studio 29 (x86_64), as a video filter
  linux-x86_64/obs/vexlo-emberplate is the plugin folder; the FFGL effect is inside its module. Copy
  the whole folder into OBS's plugin folder for the current user, keeping its name:
      ~/.config/obs-studio/plugins/vexlo-emberplate/bin/64bit/vexlo-emberplate.so
      ~/.config/obs-studio/plugins/vexlo-emberplate/data/locale/en-US.ini
  then restart OBS. Right-click a source, Filters, "+" under Effect Filters: "Vexlo Emberplate". The
  effect draws in OBS's own OpenGL context (OBS's default on Linux); HDR pictures pass through
  unchanged.

Check the files against SHA256SUMS:  sha256sum -c SHA256SUMS   (macOS: shasum -a 256 -c SHA256SUMS)
EOF

(cd "$stage" && sha256sum linux-x86_64/VexloEmberplate.so linux-x86_64/frei0r/* \
    linux-x86_64/obs/vexlo-emberplate/bin/64bit/vexlo-emberplate.so \
    linux-x86_64/obs/vexlo-emberplate/data/locale/en-US.ini \
    windows-x64/VexloEmberplate.dll macos/VexloEmberplate.bundle.zip debian/*.deb INSTALL.txt >SHA256SUMS)
chmod 755 "$stage"
rm -rf "$dist"
mv "$stage" "$dist"
echo "dist: wrote $dist"
(cd "$dist" && ls -lR linux-x86_64 windows-x64 macos debian && cat SHA256SUMS)
