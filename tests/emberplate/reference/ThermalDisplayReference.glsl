// The thermal display pass as one program per pixel, kept unchanged as the reference that the split
// passes (per-cell results, program variants) must draw alike. Not built into the plugin.
//
// Thermal display: every grid cell drawn as a square, disc or diamond in a palette colour, marks on
// hot cells along the heat's slope, faint dots on cold ones. Output is premultiplied.
//
// Cost: a software rasteriser runs every side of every branch for every pixel, whatever its
// condition, so this pass avoids alternatives instead of skipping them. Options pick data (palette
// stops, glyph segments) rather than code, the mark direction is the slope turned by the cell's angle
// rather than an angle taken apart again, and two gathers give the cell, its neighbours and the
// filtered heat at once.
uniform sampler2D uHeatTex;
uniform sampler2D uSrc;
uniform vec4 uSrcP;   // max u, max v, source mix, opacity
uniform vec4 uCell;   // side in pixels, gap, shape, smooth
uniform vec4 uPal;    // palette, shift, cycle phase, transparent cold
uniform vec4 uGlyph;  // type, level, darkness
uniform vec4 uDots;   // amount, level
uniform vec4 uColA;
uniform vec4 uColB;
uniform vec2 uGrid;
uniform vec2 uView;

in vec2 vUV;
out vec4 oCol;

// Six stops per ramp: Thermal's lower and upper halves, Iron, Arctic, Toxic, Night Vision.
const vec3 STOPS[36] = vec3[36](
    vec3(0.015, 0.015, 0.05), vec3(0.03, 0.07, 0.42), vec3(0.06, 0.2, 0.85),
    vec3(0.1, 0.8, 0.95), vec3(0.35, 0.95, 0.3), vec3(1.0, 0.8, 0.1),
    vec3(1.0, 0.8, 0.1), vec3(1.0, 0.4, 0.1), vec3(0.98, 0.22, 0.35),
    vec3(1.0, 0.25, 0.8), vec3(1.0, 0.45, 0.95), vec3(1.0, 0.8, 1.0),
    vec3(0.0, 0.0, 0.04), vec3(0.25, 0.0, 0.5), vec3(0.75, 0.1, 0.45),
    vec3(1.0, 0.45, 0.05), vec3(1.0, 0.85, 0.2), vec3(1.0, 1.0, 0.95),
    vec3(0.0, 0.01, 0.05), vec3(0.0, 0.1, 0.4), vec3(0.0, 0.4, 0.8),
    vec3(0.2, 0.8, 1.0), vec3(0.75, 0.95, 1.0), vec3(1.0, 1.0, 1.0),
    vec3(0.0, 0.03, 0.0), vec3(0.0, 0.25, 0.1), vec3(0.1, 0.7, 0.1),
    vec3(0.6, 1.0, 0.0), vec3(1.0, 1.0, 0.2), vec3(1.0, 0.3, 0.9),
    vec3(0.0, 0.02, 0.0), vec3(0.0, 0.2, 0.02), vec3(0.05, 0.5, 0.08),
    vec3(0.2, 0.85, 0.2), vec3(0.6, 1.0, 0.55), vec3(0.9, 1.0, 0.9));

// Stop j of ramp r. Chosen by comparisons with constant stops, not by an index that varies per
// pixel: the software rasteriser loads an indexed stop for every pixel separately, at several times
// the cost of the selects.
vec3 stop(int r, int j) {
    return r == 0 ? STOPS[j] : r == 1 ? STOPS[6 + j] : r == 2 ? STOPS[12 + j]
         : r == 3 ? STOPS[18 + j] : r == 4 ? STOPS[24 + j] : STOPS[30 + j];
}

// Ramp r through its six stops at h = 0, 0.2, ... 1.
vec3 ramp(float h, int r) {
    float x = clamp(h, 0.0, 1.0) * 5.0;
    vec3 c = mix(stop(r, 0), stop(r, 1), clamp(x, 0.0, 1.0));
    c = mix(c, stop(r, 2), clamp(x - 1.0, 0.0, 1.0));
    c = mix(c, stop(r, 3), clamp(x - 2.0, 0.0, 1.0));
    c = mix(c, stop(r, 4), clamp(x - 3.0, 0.0, 1.0));
    return mix(c, stop(r, 5), clamp(x - 4.0, 0.0, 1.0));
}

vec3 hsv2rgb(vec3 c) {
    vec3 k = abs(fract(c.x + vec3(0.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
    return c.z * mix(vec3(1.0), clamp(k - 1.0, 0.0, 1.0), c.y);
}

vec3 palette(float h) {
    int p = int(uPal.x + 0.5);
    // Cold cells keep their own colour; hot ones that cycle past 1 wrap to the cold end.
    if (uPal.z != 0.0 && h > 0.02) h = fract(h * 0.999 + uPal.z);
    h = clamp(h + uPal.y * 0.5 * step(0.02, h), 0.0, 1.0);

    // Thermal is two ramps joined at 0.55; Iron 1 -> ramp 2, Arctic 3 -> 3, Toxic 4 -> 4, Night
    // Vision 5 -> 5; the other palettes use no ramp.
    bool upper = h >= 0.55;
    int r = p == 0 ? (upper ? 1 : 0) : (p == 1 ? 2 : clamp(p, 3, 5));
    float x = p == 0 ? (upper ? (h - 0.55) / 0.45 : min(h / 0.55, 1.0)) : h;
    vec3 c = ramp(x, r);

    vec3 rainbow = h < 0.03 ? vec3(0.02) : hsv2rgb(vec3(0.72 * (1.0 - h), 0.95, 0.35 + 0.65 * h));
    c = p == 2 ? rainbow : c;
    c = p == 6 ? vec3(h) : c;
    return (p < 0 || p > 6) ? mix(uColA.rgb, uColB.rgb, h) : c;
}

float sdSeg(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a;
    vec2 ba = b - a;
    float t = clamp(dot(pa, ba) / max(dot(ba, ba), 0.000001), 0.0, 1.0);
    return length(pa - ba * t);
}

// A gather's four texels as the cell, its neighbour along x towards s, its neighbour along y towards
// s and the diagonal one, for a gather whose footprint holds the cell and lies towards s (+-1 per
// axis). Gather order: (u0,v1), (u1,v1), (u1,v0), (u0,v0).
vec4 around(vec4 g, vec2 s) {
    vec2 cellRow = s.y > 0.0 ? g.wz : g.xy;
    vec2 otherRow = s.y > 0.0 ? g.xy : g.wz;
    return s.x > 0.0 ? vec4(cellRow.x, cellRow.y, otherRow.x, otherRow.y)
                     : vec4(cellRow.y, cellRow.x, otherRow.y, otherRow.x);
}

void main() {
    vec2 P = vUV * uView;
    float cs = uCell.x;
    vec2 gp = (P - 0.5 * uView) / cs + 0.5 * uGrid;
    vec2 ci = floor(gp);
    vec2 f = gp - ci - 0.5;
    vec2 ic = clamp(ci, vec2(0.0), uGrid - 1.0);

    // The cell, its four neighbours and the texels that the linear filter mixes for Smooth, from two
    // gathers of 2 by 2 texels: one on the corner of the cell's quarter that holds the pixel (the
    // filter's own footprint) and one on the opposite corner. Clamping to the edge repeats the border
    // cells, as the neighbours' clamped indices and the filter do.
    vec2 side = step(0.0, f) * 2.0 - 1.0;
    vec4 near = around(textureGather(uHeatTex, (ic + 0.5 + 0.5 * side) / uGrid, 0), side);
    vec4 far = around(textureGather(uHeatTex, (ic + 0.5 - 0.5 * side) / uGrid, 0), -side);
    float raw = near.x;

    float h = raw;
    vec2 w = abs(f);
    float filtered = mix(mix(near.x, near.y, w.x), mix(near.z, near.w, w.x), w.y);
    if (uCell.w > 0.001) h = mix(h, filtered, uCell.w);
    h = clamp(h, 0.0, 1.0);

    vec3 col = palette(h);

    int shape = int(uCell.z + 0.5);
    float hw = 0.5 - 0.5 * uCell.y;
    vec2 af = abs(f);
    float sd = shape == 0 ? max(af.x, af.y) - hw
             : shape == 1 ? length(f) - hw
                          : (af.x + af.y) * 0.7071 - 0.8 * hw;
    float cov = clamp(0.5 - sd * cs, 0.0, 1.0);

    float hot = smoothstep(uGlyph.y - 0.04, uGlyph.y + 0.04, h);
    int gt = int(uGlyph.x + 0.5);
    if (gt < 3 && hot > 0.0 && cs >= 5.0) {
        // Raw neighbour heats: the slope of a saturated field still points somewhere.
        float hx = (near.y - far.y) * side.x;
        float hy = (near.z - far.z) * side.y;
        float len = length(vec2(hx, hy));
        // The heat's direction turned by up to +-0.6 radians per cell; flat cells point anywhere.
        float turn = (h21(ci) - 0.5) * 1.2 + (len <= 0.004 ? h21(ci + 3.0) * 6.2831853 : 0.0);
        // atan(0, 0) is undefined in GLSL; Mesa answers 3 pi / 4, and a slope of exactly zero keeps
        // the direction that the angle form gave it there.
        vec2 slope = len > 0.0 ? vec2(hx, hy) / len : vec2(-0.70710678, 0.70710678);
        vec2 rot = vec2(cos(turn), sin(turn));
        vec2 dir = vec2(slope.x * rot.x - slope.y * rot.y, slope.x * rot.y + slope.y * rot.x);
        float lw = max(0.06, 0.9 / cs);

        // The pixel in the mark's own frame (along dir, along its normal), folded onto the side that
        // holds the segments: each glyph is symmetric about dir (and Cross about the normal too), so
        // the nearest of its mirrored segments is always the one on the folded side. Arrows: shaft
        // and one barb; Hatch: one line (twice); Cross: one arm of each bar.
        vec2 q = vec2(dot(f, dir), abs(dot(f, vec2(-dir.y, dir.x))));
        q.x = gt == 2 ? abs(q.x) : q.x;
        vec2 a0 = gt == 0 ? vec2(-0.3, 0.0) : gt == 1 ? vec2(-0.34, 0.14) : vec2(0.0);
        vec2 b0 = gt == 1 ? vec2(0.34, 0.14) : vec2(0.3, 0.0);
        vec2 a1 = gt == 0 ? vec2(0.3, 0.0) : a0;
        vec2 b1 = gt == 0 ? vec2(0.08, 0.2) : gt == 1 ? b0 : vec2(0.0, 0.3);
        float d = min(sdSeg(q, a0, b0), sdSeg(q, a1, b1));

        float mark = clamp(0.5 - (d - lw) * cs, 0.0, 1.0) * hot * uGlyph.z;
        col = mix(col, col * 0.12, mark);
    }

    float cold = 1.0 - smoothstep(uDots.y, uDots.y + 0.06, h);
    float dotv = clamp(0.5 - (length(f) - 0.11) * cs, 0.0, 1.0) * cold * uDots.x;

    // Opaque output draws the gaps as black, so the colour carries the coverage. With Transparent
    // Cold the alpha carries it instead: scaling the colour by it too would premultiply every cell
    // edge twice and ring each cell with a dark fringe over a light background.
    bool clearCold = uPal.w > 0.5;
    vec3 outc = clearCold ? col : col * cov;
    outc = mix(outc, max(outc, vec3(0.34, 0.36, 0.42)), dotv);

    float a = clearCold ? clamp(max((1.0 - cold) * cov, dotv), 0.0, 1.0) : 1.0;

    vec4 src = texture(uSrc, vUV * uSrcP.xy);
    vec4 res = vec4(outc * a, a);
    oCol = mix(res, src, uSrcP.z) * uSrcP.w;
}
