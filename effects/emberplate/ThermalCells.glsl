// parts: DisplayValues.part.glsl ThermalPalette.part.glsl
// vertex: DisplayValues.vert.glsl
// Per-cell results: what every pixel of a cell shares, computed once per cell of the heat field and
// read by the display pass with nearest samples. The target is two grids side by side, so that one
// program, compiled once, writes both; for cell (i, j):
//   texel (i, j)           its palette colour (rgb) and how cold it is for the dots and Transparent
//                          Cold (a), read without Smooth;
//   texel (i + width, j)   the direction of its mark (xy), its hotness for marks (z) and its raw
//                          heat (w).
// The halves are apart so that a frame that needs no colours draws the second half alone.
uniform sampler2D uHeatTex;

in vec2 vUV;
out vec4 oCol;

// The mark of cell ic from the gathers of 2 by 2 texels on its upper right and lower left corners
// (gather order: (u0, v1), (u1, v1), (u1, v0), (u0, v0)), which hold its raw heat and all four of
// its neighbours'. Raw values, the border cells repeated by clamping to the edge: the slope of a
// saturated field still points somewhere.
vec4 markOf(ivec2 ic, vec4 upRight, vec4 downLeft) {
    float hx = upRight.z - downLeft.x;
    float hy = upRight.x - downLeft.z;
    float len = length(vec2(hx, hy));
    // The heat's direction turned by up to +-0.6 radians per cell; flat cells point anywhere.
    vec2 ci = vec2(ic);
    float turn = (h21(ci) - 0.5) * 1.2 + (len <= 0.004 ? h21(ci + 3.0) * 6.2831853 : 0.0);
    // atan(0, 0) is undefined in GLSL; Mesa answers 3 pi / 4, and a slope of exactly zero keeps the
    // direction that the angle form gave it there.
    vec2 slope = len > 0.0 ? vec2(hx, hy) / len : vec2(-0.70710678, 0.70710678);
    vec2 rot = vec2(cos(turn), sin(turn));
    vec2 dir = vec2(slope.x * rot.x - slope.y * rot.y, slope.x * rot.y + slope.y * rot.x);

    float raw = upRight.w;
    return vec4(dir, hotness(clamp(raw, 0.0, 1.0)), raw);
}

void main() {
    ivec2 texel = ivec2(gl_FragCoord.xy);
    int width = int(vGrid.x);
    bool colourHalf = texel.x < width;
    ivec2 ic = ivec2(colourHalf ? texel.x : texel.x - width, texel.y);
    // The cell's own heat is the lower left texel of the upper right gather.
    vec4 upRight = textureGather(uHeatTex, (vec2(ic) + 1.0) * vGrid.zw, 0);
    vec4 downLeft = textureGather(uHeatTex, vec2(ic) * vGrid.zw, 0);
    if (colourHalf) {
        float h = clamp(upRight.w, 0.0, 1.0);
        oCol = vec4(palette(h), coldness(h));
    } else {
        oCol = markOf(ic, upRight, downLeft);
    }
}
