// The eight palettes, shared by the per-cell colour pass and the per-pixel colour of Smooth: vPal
// (palette, shift, cycle phase) and the custom ends vColA and vColB choose and move them.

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

vec3 palette(float h) {
    int p = int(vPal.x + 0.5);
    // Cold cells keep their own colour; hot ones that cycle past 1 wrap to the cold end.
    if (vPal.z != 0.0 && h > 0.02) h = fract(h * 0.999 + vPal.z);
    h = clamp(h + vPal.y * 0.5 * step(0.02, h), 0.0, 1.0);

    // Thermal is two ramps joined at 0.55; Iron 1 -> ramp 2, Arctic 3 -> 3, Toxic 4 -> 4, Night
    // Vision 5 -> 5; the other palettes use no ramp.
    bool upper = h >= 0.55;
    int r = p == 0 ? (upper ? 1 : 0) : (p == 1 ? 2 : clamp(p, 3, 5));
    float x = p == 0 ? (upper ? (h - 0.55) * (1.0 / 0.45) : min(h * (1.0 / 0.55), 1.0)) : h;
    vec3 c = ramp(x, r);

    // Rainbow: hue 0.72 (1 - h) at saturation 0.95, value 0.35 + 0.65 h. Over hues up to 5/6 each
    // channel of the HSV to RGB conversion is the lower or the upper of two lines in six times the
    // hue, clamped.
    float sixths = 6.0 * (0.72 * (1.0 - h));
    vec3 up = vec3(2.0, 0.0, -2.0) + sixths * vec3(-1.0, 1.0, 1.0);
    vec3 down = vec3(-4.0, 4.0, 6.0) - sixths * vec3(-1.0, 1.0, 1.0);
    vec3 hue = clamp(vec3(max(up.r, down.r), min(up.g, down.g), min(up.b, down.b)), 0.0, 1.0);
    vec3 rainbow = h < 0.03 ? vec3(0.02) : (0.35 + 0.65 * h) * mix(vec3(1.0), hue, 0.95);
    c = p == 2 ? rainbow : c;
    c = p == 6 ? vec3(h) : c;
    return (p < 0 || p > 6) ? mix(vColA.rgb, vColB.rgb, h) : c;
}
