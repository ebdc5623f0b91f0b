// The per-frame values of the per-cell and display passes, from the uniforms named with u for v
// (DisplayValues.vert.glsl).
flat in vec4 vSrcP;   // max u, max v, source mix, opacity
flat in vec4 vCell;   // side in pixels, gap, shape, smooth
flat in vec4 vPal;    // palette, shift, cycle phase, transparent cold
flat in vec4 vColA;   // the custom palette's cold end (rgb)
flat in vec4 vColB;   // and its hot end
flat in vec4 vGlyph;  // type, level, darkness, 1 when cells carry marks
flat in vec4 vDots;   // amount, level
flat in vec2 vGrid;   // cells
flat in vec2 vView;   // pixels
