// The per-frame values of the per-cell and display passes: set as uniforms, handed on to the fragment
// stage as flat inputs (DisplayValues.part.glsl), which a software rasteriser reads once per block of
// pixels instead of at every read of every pixel. Most go on unchanged, named with v for u; the rest
// are packed into vInk, or worked out here once.
//
// Room: GL 4.1 promises 15 varying vectors between the stages; these take eleven flat vec4s and vUV,
// twelve, with the alpha of vColA and vColB spare. A new per-frame value: a uniform here, set in
// ThermalPasses.cpp (setCellUniforms, setDisplayUniforms) with the others; written in main below into
// a spare component or a new flat vec4, declared alike in DisplayValues.part.glsl. Past the
// fifteenth vector some drivers refuse to link the program: then pack further, or leave a value that
// few pixels read a plain uniform of the fragment stage (a uniform block for several), which costs a
// read at every use.
uniform vec4 uSrcP;
uniform vec4 uCell;
uniform vec4 uPal;
uniform vec4 uColA;
uniform vec4 uColB;
uniform vec4 uGlyph;
uniform vec4 uDots;
uniform vec2 uGrid;
uniform vec2 uView;

flat out vec4 vSrcP;
flat out vec4 vCell;
flat out vec4 vPal;
flat out vec4 vColA;
flat out vec4 vColB;
flat out vec4 vInk;   // the marks' darkness, 0 when cells carry none; the dots' amount; uView
flat out vec4 vGrid;  // uGrid, and 1 / uGrid in zw
// What follows from those values alone, worked out once here rather than at every pixel (a division
// costs a software rasteriser several multiplications).
flat out vec4 vEdges;   // heat edges of the dots (lower edge, 1 / width) and of the marks (the same)
flat out vec4 vMark0;   // the glyph's first segment in the mark's frame: start (xy), end - start (zw)
flat out vec4 vMark1;   // its second segment
flat out vec4 vMarkK;   // 1 / squared length of each segment, line width in cells, 1 to fold (Cross)

// Glyph gt's two segments, in the frame of a mark along x with the pixel folded onto y >= 0 (and,
// for Cross, x >= 0): Arrows its shaft and one barb; Hatch one line, twice; Cross one arm of each
// bar.
void markSegments(int gt, float side) {
    vec2 a0 = gt == 0 ? vec2(-0.3, 0.0) : gt == 1 ? vec2(-0.34, 0.14) : vec2(0.0);
    vec2 b0 = gt == 1 ? vec2(0.34, 0.14) : vec2(0.3, 0.0);
    vec2 a1 = gt == 0 ? vec2(0.3, 0.0) : a0;
    vec2 b1 = gt == 0 ? vec2(0.08, 0.2) : gt == 1 ? b0 : vec2(0.0, 0.3);
    vMark0 = vec4(a0, b0 - a0);
    vMark1 = vec4(a1, b1 - a1);
    vMarkK = vec4(1.0 / max(dot(b0 - a0, b0 - a0), 0.000001), 1.0 / max(dot(b1 - a1, b1 - a1), 0.000001),
                  max(0.06, 0.9 / side), gt == 2 ? 1.0 : 0.0);
}

// A smoothstep's edges e0 and e1 as e0 and 1 / (e1 - e0).
vec2 edges(float e0, float e1) {
    return vec2(e0, 1.0 / (e1 - e0));
}

void main() {
    fullscreenTriangle();
    vSrcP = uSrcP;
    vCell = uCell;
    vPal = uPal;
    vColA = uColA;
    vColB = uColB;
    vInk = vec4(uGlyph.z * uGlyph.w, uDots.x, uView);
    vGrid = vec4(uGrid, 1.0 / uGrid);
    vEdges = vec4(edges(uDots.y, uDots.y + 0.06), edges(uGlyph.y - 0.04, uGlyph.y + 0.04));
    markSegments(int(uGlyph.x + 0.5), uCell.x);
}
