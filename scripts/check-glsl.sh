#!/usr/bin/env bash
# Compiles every shader of the project with the reference GLSL compiler, each exactly as the program
# builder assembles it: fragment bodies as the version line + GlslCommon + body, the full-screen
# triangle as its own vertex shader, and GlslCommon alone with a trivial main. A body may begin with
#   // parts: A.part.glsl B.part.glsl     (pieces from its own folder that go before it, in order)
#   // variants: NAME1 NAME2              (macros; every combination is compiled, each defined ahead)
#   // vertex: V.vert.glsl                (the pass's own vertex body after the triangle, whose main
#                                          is renamed fullscreenTriangle; both stages are linked)
# as the effect's program builder assembles them; *.part.glsl and *.vert.glsl files are checked
# inside those bodies.
#   scripts/check-glsl.sh [path to glslangValidator]
# Exits non-zero when any shader fails and names the file.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
validator="${1:-glslangValidator}"
command -v "$validator" >/dev/null || { echo "check-glsl: $validator not found (Debian: glslang-tools)" >&2; exit 2; }

version_line=$'#version 410 core\n'
common="$root/fx/gl/GlslCommon.glsl"
triangle="$root/fx/gl/FullscreenTriangle.glsl"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# check <label> <stage> <source file> [vertex source file: link the two]
check() {
    local command=("$validator" -S "$2" "$3")
    if [[ -n "${4:-}" ]]; then command=("$validator" -l "$4" "$3"); fi
    if glsl_log=$("${command[@]}" 2>&1); then
        echo "ok       $1"
    else
        echo "FAILED   $1"
        sed 's/^/    /' <<<"$glsl_log"
        failed=1
    fi
}

{ printf '%s' "$version_line"; cat "$common"; printf 'out vec4 oCol;\nvoid main() { oCol = vec4(0.0); }\n'; } \
    > "$work/common.frag"
check "fx/gl/GlslCommon.glsl (alone)" frag "$work/common.frag"
check "fx/gl/FullscreenTriangle.glsl" vert "$triangle"

# directive <name> <body>: the words after "// <name>:" on one of the body's first lines.
directive() {
    head -n 3 "$2" | sed -n "s|^// $1: *||p"
}

while IFS= read -r -d '' body; do
    label="${body#"$root"/}"
    case "$body" in "$common" | "$triangle" | *.part.glsl | *.vert.glsl) continue ;; esac
    parts=()
    for part in $(directive parts "$body"); do parts+=("$(dirname "$body")/$part"); done
    read -r -a variants <<<"$(directive variants "$body")"
    vertex=""
    vertex_body="$(directive vertex "$body")"
    if [[ -n "$vertex_body" ]]; then
        vertex="$work/$(tr '/' '_' <<<"$label").vert"
        { printf '%s#define main fullscreenTriangle\n' "$version_line"; tail -n +2 "$triangle"
          printf '#undef main\n'; cat "$(dirname "$body")/$vertex_body"; } > "$vertex"
    fi
    for ((mask = 0; mask < (1 << ${#variants[@]}); ++mask)); do
        defines=""
        for i in "${!variants[@]}"; do
            if ((mask & (1 << i))); then defines+="#define ${variants[$i]}"$'\n'; fi
        done
        out="$work/$(tr '/' '_' <<<"$label").$mask.frag"
        { printf '%s' "$version_line"; cat "$common"; printf '%s' "$defines"; cat "${parts[@]}" "$body"; } > "$out"
        check "$label${defines:+ with $(tr '\n' ' ' <<<"$defines")}${vertex:+ and its vertex body}" frag "$out" "$vertex"
    done
done < <(find "$root/fx" "$root/effects" -name '*.glsl' -print0 | sort -z)

exit "$failed"
