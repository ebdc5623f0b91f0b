// parts: ThermalPalette.part.glsl
// Per-cell colour: one fragment per cell of the heat field writes what every pixel of a cell without
// Smooth shares, its palette colour and how cold it is (rgb colour, a cold share for the dots and
// Transparent Cold). The display pass reads it with texelFetch.
uniform sampler2D uHeatTex;
uniform vec4 uDots;  // amount, level

in vec2 vUV;
out vec4 oCol;

void main() {
    float h = clamp(texelFetch(uHeatTex, ivec2(gl_FragCoord.xy), 0).r, 0.0, 1.0);
    oCol = vec4(palette(h), 1.0 - smoothstep(uDots.y, uDots.y + 0.06, h));
}
