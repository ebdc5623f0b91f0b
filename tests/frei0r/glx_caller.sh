#!/usr/bin/env bash
# Runs the GLX caller test on an X server of its own: Xvfb on a display it picks itself, stopped when
# the test ends.
#   glx_caller.sh <frei0r_glx_test> [test arguments]
# Exit 77 (skipped) when no X server can be started here.
set -uo pipefail

test=$1
shift
command -v Xvfb >/dev/null || { echo "glx caller: Xvfb missing (scripts/install-deps.sh frei0r)"; exit 77; }
work=$(mktemp -d)
server=
stop() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap stop EXIT

# -displayfd: the server takes a free display and writes its number once it accepts clients. A 24-bit
# screen, since the default 8-bit one offers no OpenGL visual.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 300); do
    grep -q '^[0-9]' "$work/display" 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if ! grep -q '^[0-9]' "$work/display" 2>/dev/null; then
    echo "glx caller: Xvfb did not start; skipped"
    cat "$work/xvfb.log"
    exit 77
fi
DISPLAY=":$(head -n1 "$work/display")" "$test" "$@"
