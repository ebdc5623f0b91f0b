// The per-frame values of the per-cell and display passes: set as uniforms, handed on unchanged to
// the fragment stage as flat inputs named with v for u (DisplayValues.part.glsl), which a software
// rasteriser reads once per block of pixels instead of at every read of every pixel.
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
flat out vec4 vGlyph;
flat out vec4 vDots;
flat out vec2 vGrid;
flat out vec2 vView;

void main() {
    fullscreenTriangle();
    vSrcP = uSrcP;
    vCell = uCell;
    vPal = uPal;
    vColA = uColA;
    vColB = uColB;
    vGlyph = uGlyph;
    vDots = uDots;
    vGrid = uGrid;
    vView = uView;
}
