// The per-frame values of the per-cell and display passes, from the uniforms named with u for v or
// packed into vInk (DisplayValues.vert.glsl).
flat in vec4 vSrcP;   // max u, max v, source mix, opacity
flat in vec4 vCell;   // side in pixels, gap, shape, smooth
flat in vec4 vPal;    // palette, shift, cycle phase, transparent cold
flat in vec4 vColA;   // the custom palette's cold end (rgb)
flat in vec4 vColB;   // and its hot end
flat in vec4 vInk;    // marks' darkness (0 when cells carry none), dots' amount, viewport (zw)
flat in vec4 vGrid;   // cells (xy), 1 / cells (zw)
flat in vec4 vEdges;    // heat edges of the dots (lower edge, 1 / width) and of the marks (the same)
flat in vec4 vMark0;    // the glyph's first segment: start (xy), end - start (zw)
flat in vec4 vMark1;    // its second segment
flat in vec4 vMarkK;    // 1 / squared length of each segment, line width in cells, 1 to fold (Cross)

// smoothstep over edges given as the lower edge and 1 / the width.
float ease(vec2 edges, float x) {
    float t = clamp((x - edges.x) * edges.y, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// How cold a heat is for the dots and Transparent Cold, and how hot for the marks (which draw
// nothing when the frame has none: their darkness is 0).
float coldness(float h) {
    return 1.0 - ease(vEdges.xy, h);
}

float hotness(float h) {
    return ease(vEdges.zw, h);
}
