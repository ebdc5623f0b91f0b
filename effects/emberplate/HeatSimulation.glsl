// parts: FiniteInput.part.glsl
// Heat simulation: one texel per cell. r is the heat (unclamped: the display clamps, the mark slopes
// want the raw values), g the luma of the cell's picture for the next frame's Motion mode.
uniform sampler2D uPrev;
uniform sampler2D uSrc;
uniform vec4 uSrcP;   // max u, max v, reset, dt
uniform vec4 uHeat;   // mode, gain, low, high
uniform vec4 uFlame;  // rise in cells per second, keep factor, turbulence, spread
uniform vec4 uMisc;   // time, audio boost, grid extent / picture extent (x, y)
uniform vec2 uGrid;

in vec2 vUV;
out vec4 oCol;

float heatOf(vec3 c, float prevLuma) {
    int m = int(uHeat.x + 0.5);
    float l = luma(c);
    if (m == 0) {
        // Red well above blue (and above most of the green) reads as warm: skin, fire, sunsets.
        float warm = clamp((c.r - max(c.b, 0.82 * c.g)) * 3.0 + 0.15, 0.0, 1.0);
        return l * (0.35 + 1.1 * warm);
    }
    if (m == 1) return l;
    if (m == 2) return 1.0 - l;
    if (m == 3) return abs(l - prevLuma) * 6.0;
    if (m == 4) return c.r;
    float mx = max(c.r, max(c.g, c.b));
    float mn = min(c.r, min(c.g, c.b));
    return mx > 0.001 ? (mx - mn) / mx * mx : 0.0;
}

// The picture at a point of the grid, clamped to the picture. The clamp stops half a texel inside
// the picture's edge: hosts hand the picture over in the corner of a larger texture, and the linear
// filter right on the edge would mix in half of whatever lies beyond it (or, with a repeating wrap,
// the opposite edge).
vec4 source(vec2 uv) {
    vec2 halfTexel = 0.5 / vec2(textureSize(uSrc, 0));
    vec2 last = max(uSrcP.xy - halfTexel, halfTexel);
    return finiteOrZero(texture(uSrc, clamp(uv * uSrcP.xy, halfTexel, last)));
}

float prevHeat(vec2 uv) {
    return texture(uPrev, uv).r;
}

void main() {
    vec2 px = 1.0 / uGrid;
    vec2 o = px * 0.25 * uMisc.zw;
    vec2 fuv = (vUV - 0.5) * uMisc.zw + 0.5;

    // Four taps a quarter cell from the centre; grid cells beyond the picture repeat its edge.
    vec4 s = source(fuv + vec2(-o.x, -o.y));
    s += source(fuv + vec2(o.x, -o.y));
    s += source(fuv + vec2(-o.x, o.y));
    s += source(fuv + vec2(o.x, o.y));
    s *= 0.25;
    vec3 c = s.a > 0.0001 ? s.rgb / s.a : s.rgb;

    vec4 prev = texture(uPrev, vUV);
    float l = luma(c);

    // Transparent parts of the picture make no heat.
    float h = heatOf(c, prev.g) * uHeat.y * s.a;
    h = smoothstep(uHeat.z, max(uHeat.w, uHeat.z + 0.001), h) * (1.0 + uMisc.y);

    float t = uMisc.x;
    float wob = (vnoise(vec2(vUV.x * uGrid.x * 0.35, vUV.y * uGrid.y * 0.25 - 1.7 * t)) - 0.5) * 2.0 * uFlame.z;
    vec2 from = vUV - vec2(wob * 1.2 * px.x, px.y) * uFlame.x * uSrcP.w;
    float up = prevHeat(from);
    if (uFlame.w > 0.01) {
        float n = 0.25 * (prevHeat(from + vec2(px.x, 0.0)) + prevHeat(from - vec2(px.x, 0.0)) +
                          prevHeat(from + vec2(0.0, px.y)) + prevHeat(from - vec2(0.0, px.y)));
        up = mix(up, n, uFlame.w * 0.6);
    }
    up *= uFlame.y * (0.93 + 0.07 * vnoise(vUV * uGrid * 0.7 + 3.0 * t));

    float heat = uSrcP.z > 0.5 ? h : max(h, up);
    // Finite inputs can still overflow on the way (a huge colour over a tiny alpha); a field that
    // held NaN or infinity would keep it, so the field only ever takes finite values.
    oCol = finiteOrZero(vec4(heat, l, 0.0, 1.0));
}
