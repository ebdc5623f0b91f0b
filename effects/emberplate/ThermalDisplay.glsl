// parts: DisplayValues.part.glsl ThermalPalette.part.glsl FiniteInput.part.glsl
// variants: FULL SOURCE
// vertex: DisplayValues.vert.glsl
// Thermal display: every grid cell drawn as a square, disc or diamond in a palette colour, marks on
// hot cells along the heat's slope, faint dots on cold ones. Output is premultiplied.
//
// Cost: a software rasteriser (llvmpipe) runs all of a program for every pixel, both sides of a
// select and the body of an if that no pixel of the group takes alike, so this pass leaves out what
// a frame does not need when the program is built instead of skipping it at run time. Three variants
// of this text (DisplayVariant):
//   neither       Smooth 0 and Source Mix 0 (the defaults): the per-cell pass has done the palette
//                 and the display reads its result; the input is not sampled.
//   FULL          Smooth alone: the heat, and with it the colour, varies inside the cell.
//   FULL SOURCE   any Source Mix: the input picture is sampled and mixed in as well.
// Each draws the settings of the ones before it alike.
uniform sampler2D uHeatTex;   // the heat field (r), for FULL
uniform sampler2D uCells;     // per-cell results, two grids side by side (ThermalCells.glsl)
uniform sampler2D uSrc;       // the input picture, for SOURCE

in vec2 vUV;
out vec4 oCol;

// Distance from p to a segment given as start (xy) and end - start (zw), with k = 1 / its squared
// length.
float sdSeg(vec2 p, vec4 seg, float k) {
    vec2 pa = p - seg.xy;
    float t = clamp(dot(pa, seg.zw) * k, 0.0, 1.0);
    return length(pa - seg.zw * t);
}

void main() {
    vec2 view = vInk.zw;
    vec2 P = vUV * view;
    float cs = vCell.x;
    vec2 gp = (P - 0.5 * view) / cs + 0.5 * vGrid.xy;
    vec2 ci = floor(gp);
    vec2 f = gp - ci - 0.5;
    vec2 ic = clamp(ci, vec2(0.0), vGrid.xy - 1.0);

    // The cell's texels of the per-cell results, sampled at their centres: llvmpipe was measured to
    // take less for a nearest sample than for a texelFetch of the same texel.
    // The mark's texel lies half the target's width to the right of the colour's.
    vec2 colourAt = (ic + 0.5) * vec2(0.5 * vGrid.z, vGrid.w);
    // What the per-cell pass found for the cell's mark: its direction, hotness and raw heat.
    vec4 mark = texture(uCells, colourAt + vec2(0.5, 0.0));
#ifdef FULL
    // The linear filter at the pixel's place in the grid mixes the cell's raw heat with its
    // neighbours' (clamping to the edge repeats the border cells).
    float filtered = texture(uHeatTex, gp * vGrid.zw).r;
    // At a Smooth of 0.001 or less the heat is the cell's own (a mix by 0 keeps it exactly).
    float h = clamp(mix(mark.w, filtered, vCell.w > 0.001 ? vCell.w : 0.0), 0.0, 1.0);
    vec3 col = palette(h);
    float cold = coldness(h);
#else
    vec4 cell = texture(uCells, colourAt);
    vec3 col = cell.rgb;
    float cold = cell.a;
#endif

    int shape = int(vCell.z + 0.5);
    float hw = 0.5 - 0.5 * vCell.y;
    vec2 af = abs(f);
    float sd = shape == 0 ? max(af.x, af.y) - hw
             : shape == 1 ? length(f) - hw
                          : (af.x + af.y) * 0.7071 - 0.8 * hw;
    float cov = clamp(0.5 - sd * cs, 0.0, 1.0);

    // Marks along the direction that the per-cell pass found for the cell, where the cell is hot (FULL
    // finds that from its own heat) and the frame draws marks at all (cells too small or Glyphs None
    // give them a darkness of 0).
#ifdef FULL
    float hot = hotness(h);
#else
    float hot = mark.z;
#endif
    // Most pixels are not hot: a GPU skips the block for a group of them.
    if (hot * vInk.x > 0.0) {
        // The pixel in the mark's own frame (along dir, along its normal), folded onto the side that
        // holds the segments: each glyph is symmetric about dir (and Cross about the normal too), so
        // the nearest of its mirrored segments is always the one on the folded side.
        vec2 dir = mark.xy;
        vec2 q = vec2(dot(f, dir), abs(dot(f, vec2(-dir.y, dir.x))));
        q.x = vMarkK.w > 0.5 ? abs(q.x) : q.x;
        float d = min(sdSeg(q, vMark0, vMarkK.x), sdSeg(q, vMark1, vMarkK.y));

        float ink = clamp(0.5 - (d - vMarkK.z) * cs, 0.0, 1.0) * hot * vInk.x;
        col = mix(col, col * 0.12, ink);
    }

    float dotv = clamp(0.5 - (length(f) - 0.11) * cs, 0.0, 1.0) * cold * vInk.y;

    // Opaque output draws the gaps as black, so the colour carries the coverage. With Transparent
    // Cold the alpha carries it instead: scaling the colour by it too would premultiply every cell
    // edge twice and ring each cell with a dark fringe over a light background.
    bool clearCold = vPal.w > 0.5;
    vec3 outc = clearCold ? col : col * cov;
    outc = mix(outc, max(outc, vec3(0.34, 0.36, 0.42)), dotv);

    float a = clearCold ? clamp(max((1.0 - cold) * cov, dotv), 0.0, 1.0) : 1.0;
    vec4 res = vec4(outc * a, a);

#ifdef SOURCE
    vec4 src = finiteOrZero(texture(uSrc, vUV * vSrcP.xy));
    oCol = mix(res, src, vSrcP.z) * vSrcP.w;
#else
    oCol = res * vSrcP.w;
#endif
}
