#!/usr/bin/env bash
# Builds the Debian package (scripts/build-deb.sh) and checks it without installing it on this
# machine: an install needs root and leaves the machine changed, so the files are checked where they
# stand in the package and then run from an unpacked copy.
#  - the listing (dpkg-deb -c): exactly the expected files, each in the folder its hosts search, root's,
#    with the modes Debian wants; the control fields: run-time libraries as Depends, the hosts as
#    Suggests;
#  - nothing of the build: no ELF file with an RPATH or RUNPATH, no file naming the build or source
#    folder;
#  - lintian: no error (its warnings are printed);
#  - the unpacked files work: the unpacked ffgl-render finds the unpacked plugin with no --plugin and
#    draws the same frames as the build tree's command; the manual page renders and lists --plugin;
#    the unpacked frei0r filter in ffmpeg, melt and GStreamer frame for frame against the unpacked
#    ffgl-render, and melt showing the unpacked MLT metadata (tests/frei0r/hosts.sh); the unpacked
#    OBS module and its texts loaded by the obs program and recorded (tests/obs/app/obs_app.sh).
# Then scripts/test-deb-root.sh installs the package with apt into a clean Debian 12 root, runs it
# there in every host and removes it (what that proves, and why it needs the clean root, is said there).
#   scripts/test-deb.sh [BUILD-DIR]      (default build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
dir=$(realpath -m "${1:-"$root/build-deb"}")  # absolute: the build-path check looks for it in the files
scripts/install-deps.sh frei0r obs deb
package=$(scripts/build-deb.sh "$dir" | tail -n 1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "test-deb: $*" >&2
    exit 1
}
echo "test-deb: $package"

echo "-- listing"
expected=$(
    cat <<'LIST'
-rwxr-xr-x ./usr/bin/ffgl-render
-rw-r--r-- ./usr/lib/frei0r-1/vexlo_emberplate.so
-rw-r--r-- ./usr/lib/x86_64-linux-gnu/obs-plugins/vexlo-emberplate.so
-rw-r--r-- ./usr/lib/x86_64-linux-gnu/vexlo-emberplate/VexloEmberplate.so
-rw-r--r-- ./usr/share/doc/vexlo-emberplate/README.md
-rw-r--r-- ./usr/share/doc/vexlo-emberplate/changelog.gz
-rw-r--r-- ./usr/share/doc/vexlo-emberplate/copyright
-rw-r--r-- ./usr/share/man/man1/ffgl-render.1.gz
-rw-r--r-- ./usr/share/mlt-7/frei0r/filter_frei0r.vexlo_emberplate.yml
-rw-r--r-- ./usr/share/obs/obs-plugins/vexlo-emberplate/locale/en-US.ini
LIST
)
listing=$(dpkg-deb -c "$package")
files=$(awk '$1 !~ /^d/ {print $1, $6}' <<<"$listing" | LC_ALL=C sort -k2)
if [ "$files" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$files") >&2 || true
    fail "the package's files differ from the expected ones (< expected, > in the package)"
fi
awk '$2 != "root/root" || ($1 ~ /^d/ && $1 != "drwxr-xr-x") {print}' <<<"$listing" | grep . &&
    fail "entries above are not root's, or folders not drwxr-xr-x"
echo "$(wc -l <<<"$files") files, each where expected"

echo "-- control"
field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package) $(field Architecture)" = "vexlo-emberplate amd64" ] || fail "wrong Package or Architecture"
[ "$(basename "$package")" = "vexlo-emberplate_$(field Version)_amd64.deb" ] || fail "file name is not name_version_arch"
# names NAME: the package names of a relation field, one a line, without versions.
names() { field "$1" | sed 's/ *([^)]*)//g; s/, */\n/g'; }
depends=$(names Depends)
suggests=$(names Suggests)
for library in libc6 libegl1 libstdc++6; do
    grep -qxF "$library" <<<"$depends" || fail "Depends lacks $library: $(field Depends)"
done
for host in ffmpeg melt gstreamer1.0-plugins-bad obs-studio; do
    grep -qxF "$host" <<<"$depends" && fail "the host $host is a Depends, not a Suggests"
    grep -qxF "$host" <<<"$suggests" || fail "Suggests lacks $host"
done
echo "Depends: $(field Depends)"
echo "Suggests: $(field Suggests)"

echo "-- nothing of the build"
unpacked="$work/root"
dpkg-deb -x "$package" "$unpacked"
while IFS= read -r -d '' file; do
    if head -c 4 "$file" | grep -q $'^\x7fELF'; then
        readelf -d "$file" | grep -E 'RPATH|RUNPATH' && fail "${file#"$unpacked"} has a library path"
    fi
    for folder in "$dir" "$root"; do
        grep -aqF "$folder" "$file" && fail "${file#"$unpacked"} names $folder"
    done
done < <(find "$unpacked" -type f -print0)
echo "no RPATH or RUNPATH, no file naming $dir or $root"

echo "-- lintian"
report=$(lintian --pedantic "$package" 2>&1 | grep -v '^running with root privileges' || true)
echo "${report:-no tags}"
grep -q '^E:' <<<"$report" && fail "lintian reports errors"

echo "-- the unpacked files"
export MESA_SHADER_CACHE_DISABLE=true EGL_PLATFORM=surfaceless
render="$unpacked/usr/bin/ffgl-render"
plugin="$unpacked/usr/lib/x86_64-linux-gnu/vexlo-emberplate/VexloEmberplate.so"
"$render" --help | grep -qF "(default $plugin)" || fail "the unpacked ffgl-render does not default to the unpacked plugin"
"$render" --list | grep -q "Palette" || fail "ffgl-render --list shows no Palette"
# The same command through the unpacked program (its default plugin) and the build tree's.
args=(--size 96x64 --fps 30 --frames 8 --set "Gain=2" --quiet)
"$render" "${args[@]}" -o "$work/unpacked_%02d.png" >/dev/null
"$dir/tools/render/ffgl-render" "${args[@]}" -o "$work/built_%02d.png" >/dev/null
for frame in "$work"/built_*.png; do
    cmp -s "$frame" "$work/unpacked_${frame##*_}" || fail "frame ${frame##*_} differs from the build tree's"
done
echo "ffgl-render: the unpacked plugin found by default, 8 frames equal to the build tree's"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$unpacked/usr/share/man/man1/ffgl-render.1.gz" 2>/dev/null |
    grep -q -- "--plugin PATH" || fail "the manual page does not render or lacks --plugin"
echo "man: the page renders"
# The hosts' test takes the MLT metadata from beside the filter: both packaged files, side by side.
mkdir "$work/frei0r"
ln -s "$unpacked/usr/lib/frei0r-1/vexlo_emberplate.so" "$unpacked/usr/share/mlt-7/frei0r/filter_frei0r.vexlo_emberplate.yml" \
    "$work/frei0r/"
bash tests/frei0r/hosts.sh "$work/frei0r/vexlo_emberplate.so" "$render" "$plugin" \
    "$dir/adapters/frei0r/frei0r-ffmpeg-params" "$work/hosts"
# OBS from its module paths (the package's folders, as Debian's obs-studio finds them under /usr):
# the recorded filter frame for frame against the unpacked ffgl-render (tests/obs/app/obs_app.sh,
# with no build tree to install from).
OBS_PLUGINS_PATH="$unpacked/usr/lib/x86_64-linux-gnu/obs-plugins" \
    OBS_PLUGINS_DATA_PATH="$unpacked/usr/share/obs/obs-plugins" \
    bash tests/obs/app/obs_app.sh "" "$render" "$plugin" "$work/obs"
# The install with apt into a clean Debian 12 root, the hosts finding it there, and its removal.
scripts/test-deb-root.sh "$package" "$dir"
echo "test-deb: passed"
