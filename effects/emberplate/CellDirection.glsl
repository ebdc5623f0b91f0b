// Per-cell mark direction: one fragment per cell of the heat field writes the direction of its mark
// and how hot the cell is for marks (xy direction, z hotness of the unsmoothed heat, w 0). The
// display pass reads it with texelFetch.
uniform sampler2D uHeatTex;
uniform vec4 uGlyph;  // type, level, darkness
uniform vec2 uGrid;

in vec2 vUV;
out vec4 oCol;

float heatAt(ivec2 cell) {
    return texelFetch(uHeatTex, cell, 0).r;
}

void main() {
    ivec2 ic = ivec2(gl_FragCoord.xy);
    ivec2 last = ivec2(uGrid) - 1;
    // Raw neighbour heats, the border cells repeated: the slope of a saturated field still points
    // somewhere.
    float hx = heatAt(ivec2(min(ic.x + 1, last.x), ic.y)) - heatAt(ivec2(max(ic.x - 1, 0), ic.y));
    float hy = heatAt(ivec2(ic.x, min(ic.y + 1, last.y))) - heatAt(ivec2(ic.x, max(ic.y - 1, 0)));
    float len = length(vec2(hx, hy));
    // The heat's direction turned by up to +-0.6 radians per cell; flat cells point anywhere.
    vec2 ci = vec2(ic);
    float turn = (h21(ci) - 0.5) * 1.2 + (len <= 0.004 ? h21(ci + 3.0) * 6.2831853 : 0.0);
    // atan(0, 0) is undefined in GLSL; Mesa answers 3 pi / 4, and a slope of exactly zero keeps the
    // direction that the angle form gave it there.
    vec2 slope = len > 0.0 ? vec2(hx, hy) / len : vec2(-0.70710678, 0.70710678);
    vec2 rot = vec2(cos(turn), sin(turn));
    vec2 dir = vec2(slope.x * rot.x - slope.y * rot.y, slope.x * rot.y + slope.y * rot.x);

    float h = clamp(heatAt(ic), 0.0, 1.0);
    oCol = vec4(dir, smoothstep(uGlyph.y - 0.04, uGlyph.y + 0.04, h), 0.0);
}
