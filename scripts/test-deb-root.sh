#!/usr/bin/env bash
# Installs the Debian package with apt into a clean Debian 12 root (debootstrap's minbase: none of
# the build's packages, no compiler, no host), runs it there in every host, and removes it again.
#   scripts/test-deb-root.sh <package.deb> <build dir the package was made from>
#
# What needs the clean root and what does not: scripts/test-deb.sh checks on this machine whatever
# the package file alone decides (its listing, control fields, lintian, its files run unpacked).
# Three things only an install into a machine without the build's packages can show, so they run
# here: which packages apt pulls in (on the build machine every library is there already, so a
# missing or surplus dependency stays hidden), that the hosts find the files in their system folders
# with no setting of ours (here no build tree and no FREI0R_PATH exist to hide a wrong folder), and
# that removal takes every file away (an install on the build machine would change the machine the
# rest of the tests run on).
#  - apt-get install --no-install-recommends ./the.deb: every package it pulls in is a library
#    (Debian's section libs), or a package that one of those libraries or our Depends names (a
#    library's data, such as xkb-data or fontconfig); never a -dev package, a compiler or a host, and
#    no compiler or host program is on the PATH afterwards. Recommends stay off: they are the
#    libraries' suggestions, which a user may turn off; the package must work without them.
#  - then, with the hosts from Debian's archive and only PATH and HOME set (tests/deb/installed_hosts.sh):
#    ffgl-render --list, man ffgl-render, ffmpeg's frei0r filter, melt with the filter and its
#    metadata, gst-inspect-1.0 and gst-launch-1.0, and the obs program loading the OBS filter. The
#    frames of ffgl-render, ffmpeg, melt and GStreamer are held against the build tree's ffgl-render
#    outside the root, with no tolerance: the same code on the same llvmpipe (the root takes Mesa from
#    the archive this machine's lists name, and the versions are printed), and lossless PNG frames in
#    and RGBA out, so a difference of even 1 means the installed files are other than the built ones.
#  - apt-get remove, then purge: every path dpkg -L listed is gone (a folder only while no other
#    package holds it), and nothing new under /usr or /etc outside any package names the package or
#    sits in one of its folders (the rest is the hosts' and libraries' caches, printed).
#
# Time: the base root is made once with debootstrap (about a minute) and kept in $VEXLO_DEB_BASE
# (default /var/tmp/vexlo-deb-base); each run works on a throwaway copy. Packages come from this
# machine's apt cache (bind-mounted, so the root's downloads are kept for the next run) and its apt
# lists, so the root installs the versions this machine has without an apt-get update.
# Needs root (chroot and mounts) and this machine's apt mirror; without either it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
# comm compares in the collation the lists were sorted in.
export LC_ALL=C
package=$(realpath "$1")
dir=$(realpath "$2")
fail() {
    echo "test-deb-root: $*" >&2
    exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root: the clean root is made with debootstrap, chroot and mounts"
command -v debootstrap >/dev/null || fail "debootstrap missing (scripts/install-deps.sh deb)"

sources=/etc/apt/sources.list.d/debian.sources
mirror=$(awk '/^URIs:/{print $2; exit}' "$sources" 2>/dev/null || true)
[ -n "$mirror" ] || mirror=$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
[ -n "$mirror" ] || fail "no Debian mirror in $sources or /etc/apt/sources.list"
archives=/var/cache/apt/archives
base=${VEXLO_DEB_BASE:-/var/tmp/vexlo-deb-base}
if [ ! -x "$base/usr/bin/apt-get" ]; then
    echo "test-deb-root: making the base root in $base from $mirror"
    rm -rf "$base.new"
    mkdir -p "$archives"
    debootstrap --variant=minbase --include=ca-certificates --cache-dir="$archives" bookworm "$base.new" \
        "$mirror" >"$base.log" 2>&1 || fail "debootstrap failed (no network to $mirror?); see $base.log"
    mv "$base.new" "$base"
fi

chroot=$(mktemp -d /var/tmp/vexlo-deb-root-XXXX)
mounts=(proc sys dev var/cache/apt/archives)
cleanup() {
    local mount
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        mount=$chroot/${mounts[i]}
        if mountpoint -q "$mount"; then umount "$mount" || umount -l "$mount"; fi
    done
    # A folder still mounted would take this machine's files with it.
    if grep -qF " $chroot/" /proc/mounts; then
        echo "test-deb-root: $chroot still has mounts; left in place" >&2
    else
        rm -rf "$chroot"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
cp -a "$base/." "$chroot/"
if [ -f "$sources" ]; then
    cp "$sources" "$chroot/etc/apt/sources.list.d/"
    rm -f "$chroot/etc/apt/sources.list"
else
    cp /etc/apt/sources.list "$chroot/etc/apt/sources.list"
fi
find /var/lib/apt/lists -maxdepth 1 -type f ! -name lock -exec cp {} "$chroot/var/lib/apt/lists/" \;
cp /etc/resolv.conf "$chroot/etc/resolv.conf" 2>/dev/null || true
# Authorities this machine trusts beyond Debian's own (a network's proxy) are trusted in the root too.
if ls /usr/local/share/ca-certificates/*.crt >/dev/null 2>&1; then
    cp /usr/local/share/ca-certificates/*.crt "$chroot/usr/local/share/ca-certificates/"
    chroot "$chroot" update-ca-certificates >/dev/null 2>&1 || true
fi
for mount in "${mounts[@]}"; do mount --bind "/$mount" "$chroot/$mount"; done

in_root() { chroot "$chroot" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
apt_root() {
    in_root DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dpkg::Use-Pty=0 --no-install-recommends "$@" \
        >"$chroot/tmp/apt.log" 2>&1 || {
        tail -n 30 "$chroot/tmp/apt.log" >&2
        fail "apt-get $* failed in the root (no network to $mirror?)"
    }
}
installed() { in_root dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" {print $2}' | sort; }
# Every path under /usr and /etc, and every path some installed package holds: dpkg records a file
# where its package put it, /bin or /lib, which Debian 12's merged /usr shows under /usr.
listing() { in_root find /usr /etc -printf '%p\n' | sort; }
owned() {
    in_root sh -c 'cat /var/lib/dpkg/info/*.list' | sed -E 'p; s#^/(bin|sbin|lib|lib32|lib64|libx32)(/|$)#/usr/\1\2#' |
        sort -u
}

echo "-- install into a clean Debian 12 root"
started=$SECONDS
before=$(installed)
clean_listing=$(listing)
mkdir "$chroot/tmp/deb"
cp "$package" "$chroot/tmp/deb/"
apt_root install "/tmp/deb/$(basename "$package")"
pulled=$(comm -13 <(echo "$before") <(installed) | grep -vx vexlo-emberplate || true)
# package, section, and the names in its Depends and Pre-Depends, for every installed package.
details=$(in_root dpkg-query -W -f='${Package}\t${Section}\t${Depends}, ${Pre-Depends}\n')
# The packages that dependencies reach from ours, through the pulled packages alone: anything apt
# pulled in for another reason is no run-time need of the package.
reached=$(awk -F'\t' -v pulled="$(tr '\n' ' ' <<<"$pulled")" '
    BEGIN { n = split(pulled, list, " "); for (i = 1; i <= n; i++) wanted[list[i]] = 1; reach["vexlo-emberplate"] = 1 }
    { depends[$1] = $3; section[$1] = $2 }
    END {
        do {
            grew = 0
            for (p in reach) {
                m = split(depends[p], names, /[,|]/)
                for (i = 1; i <= m; i++) {
                    name = names[i]; sub(/\(.*/, "", name); sub(/:any/, "", name); gsub(/ /, "", name)
                    if (name in wanted && !(name in reach)) { reach[name] = 1; grew = 1 }
                }
            }
        } while (grew)
        for (p in reach) print p, section[p]
    }' <<<"$details")
size=$(in_root dpkg-query -W -f='${Installed-Size}\n' $pulled | awk '{s += $1} END {printf "%.0f", s / 1024}')
echo "apt pulled in $(wc -l <<<"$pulled") packages, $size MB: $(tr '\n' ' ' <<<"$pulled")"
for name in $pulled; do
    case "$name" in
        *-dev | *-dbg | gcc* | g++* | cpp* | clang* | binutils* | make | cmake | build-essential | ffmpeg | melt | \
            gstreamer1.0-* | obs-studio | obs-plugins)
            fail "apt pulled in $name, which is no run-time library" ;;
    esac
    grep -q "^$name " <<<"$reached" || fail "apt pulled in $name, which no dependency of the package needs"
done
echo "not in Debian's section libs, each a dependency of a library: $(awk '$2 != "libs" && $1 != "vexlo-emberplate" {print $1 " (" $2 ")"}' <<<"$reached" | sort | tr '\n' ' ')"
for program in cc gcc g++ c++ clang cmake make ffmpeg melt gst-launch-1.0 obs; do
    if in_root sh -c "command -v $program"; then fail "$program is on the root's PATH after the install"; fi
done
echo "no -dev package, compiler or host among them, none on the PATH ($((SECONDS - started)) s)"

echo "-- the hosts from Debian's archive, finding the package with no setting"
started=$SECONDS
apt_root install ffmpeg melt gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good \
    gstreamer1.0-plugins-bad obs-studio obs-plugins xvfb xauth python3 man-db
for mesa in libgl1-mesa-dri libobs0; do
    echo "$mesa: $(in_root dpkg-query -W -f='${Version}' $mesa) in the root," \
        "$(dpkg-query -W -f='${Version}' $mesa 2>/dev/null || echo none) here"
done
w=192 h=144 fps=10 frames=10
input="$chroot/tmp/input"
mkdir -p "$input" "$chroot/tmp/checks"
cp tests/deb/installed_hosts.sh "$chroot/tmp/checks/"
cp -r tests/obs/app "$chroot/tmp/checks/obs"
ffmpeg -v error -y -i /usr/share/doc/opencv-doc/examples/data/vtest.avi -t 1 -vf "scale=$w:$h" -r $fps \
    -c:v png -pix_fmt rgb24 "$input/clip.mkv"
"$dir/adapters/frei0r/frei0r-ffmpeg-params" "$dir/adapters/frei0r/vexlo_emberplate.so" "Heat From=0.2" "Gain=0.5" \
    "Palette=0.285714" "Cell Size=0.05" >"$input/ffmpeg-params"
in_root bash /tmp/checks/installed_hosts.sh /tmp/input /tmp/output

# The build tree's frames of the same clip, outside the root.
reference="$chroot/tmp/reference"
mkdir "$reference"
MESA_SHADER_CACHE_DISABLE=true EGL_PLATFORM=surfaceless "$dir/tools/render/ffgl-render" "$input/clip.mkv" \
    --size ${w}x$h --fps $fps --quiet --set "Heat From=Brightness" --set "Gain=2" --set "Palette=Rainbow" \
    --set "Cell Size=7.65" -o "$reference/%04d.png"
to_rgba() { ffmpeg -v error -y -i "$1" -f rawvideo -pix_fmt rgba "$2"; }
to_rgba "$reference/%04d.png" "$reference/build.rgba"
output="$chroot/tmp/output"
to_rgba "$output/render-%04d.png" "$output/render.rgba"
for program in render ffmpeg melt gst; do
    printf '%-12s' "$program:"
    python3 tests/frei0r/compare_frames.py "$output/$program.rgba" "$reference/build.rgba" $w $h $frames 0 0 ||
        fail "the installed $program draws other frames than the build tree"
done

echo "hosts installed and run ($((SECONDS - started)) s)"
echo "-- remove and purge"
started=$SECONDS
files=$(in_root dpkg -L vexlo-emberplate | sort)
before_removal=$(listing)
apt_root remove vexlo-emberplate
# shellcheck disable=SC2034 # read through ${!state} below
after_remove=$(listing)
apt_root purge vexlo-emberplate
if in_root dpkg-query -W -f='${db:Status-Abbrev}' vexlo-emberplate 2>/dev/null | grep -q '^[ip]'; then
    fail "dpkg still knows vexlo-emberplate after the purge"
fi
after_purge=$(listing)
still_owned=$(owned)
for state in after_remove after_purge; do
    left=$(comm -12 <(echo "$files") <(echo "${!state}") | comm -23 - <(echo "$still_owned") |
        comm -23 - <(echo "$clean_listing"))
    [ -z "$left" ] || fail "$state, the package's paths remain: $left"
done
appeared=$(comm -13 <(echo "$before_removal") <(echo "$after_purge"))
[ -z "$appeared" ] || fail "removal made new paths: $appeared"
# Paths under /usr and /etc that no package holds and the clean root lacked: the libraries' and
# hosts' caches, made by their own scripts (obs's Python caches, say). None may be the package's: a
# file left in one of its own folders keeps that folder, which the check above finds; one left in a
# folder it shares with the hosts would carry its name.
stray=$(comm -13 <(echo "$clean_listing") <(echo "$after_purge") | comm -23 - <(echo "$still_owned"))
if grep -iE 'vexlo|emberplate|ffgl' <<<"$stray"; then fail "removal left the package's paths above"; fi
echo "$(wc -l <<<"$files") paths of dpkg -L gone ($((SECONDS - started)) s); paths under /usr and /etc that" \
    "no package holds, the libraries' and hosts' own, by folder:"
awk -F/ 'NF {print "/" $2 "/" $3 "/" $4}' <<<"$stray" | sort | uniq -c
echo "test-deb-root: passed ($SECONDS s in all)"
