/*
 * Draws a synthetic test frame for a given time. A fixed table of coloured discs is placed by
 * wrapping each one's drift and rise around the frame. Every pixel then starts from a vertical
 * gradient ground and is blended toward each disc it falls inside, with a smooth falloff. The
 * result is opaque 8-bit RGBA, written into the caller's Image, which is resized only when its
 * size differs.
 */
#include "SceneSource.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

struct Blob {
    float x, y;      // centre at time 0, in frame heights
    float radius;    // in frame heights
    float vx, rise;  // drift per second
    float r, g, b;
    float pulse;  // radians per second
};

// Moving warm discs of several sizes and colours; positions wrap so the scene never empties.
constexpr Blob blobs[] = {
    {0.30f, 0.70f, 0.16f, 0.05f, 0.10f, 1.00f, 0.45f, 0.10f, 2.1f},
    {0.90f, 0.50f, 0.11f, -0.08f, 0.16f, 1.00f, 0.85f, 0.30f, 3.3f},
    {1.35f, 0.85f, 0.20f, 0.03f, 0.07f, 0.90f, 0.20f, 0.08f, 1.4f},
    {0.60f, 0.25f, 0.07f, 0.12f, 0.22f, 1.00f, 0.95f, 0.70f, 4.0f},
    {1.60f, 0.35f, 0.09f, -0.05f, 0.12f, 0.95f, 0.35f, 0.55f, 2.7f},
};

// Floored modulo, so the result lies in [0, period) even for negative v: wrap(-0.3, 1.2) = -0.3 -
// 1.2 * floor(-0.25) = 0.9, where fmod would give -0.3.
float wrap(float v, float period) {
    return v - period * std::floor(v / period);
}

}  // namespace

void drawScene(double seconds, int width, int height, Image& frame) {
    if (frame.width != width || frame.height != height) {
        frame.resize(width, height);
    }
    const float t = static_cast<float>(seconds);
    const float h = static_cast<float>(height);
    const float aspect = static_cast<float>(width) / h;
    struct Placed {
        float cx, cy, radius, r, g, b;
    } placed[std::size(blobs)];
    for (size_t i = 0; i < std::size(blobs); ++i) {
        const Blob& s = blobs[i];
        // The period is the visible width plus one diameter, so a disc leaves one edge completely
        // before it comes back in at the other. With aspect 1.78 and radius 0.16 the span is 2.1,
        // and x runs over [-0.16, 1.94).
        float span = aspect + 2.0f * s.radius;
        float x = wrap(s.x + s.vx * t + s.radius, span) - s.radius;
        // Subtracting rise moves discs upward, because py grows downward.
        float y = wrap(s.y - s.rise * t + s.radius, 1.0f + 2.0f * s.radius) - s.radius;
        // Scales the radius between 0.75 and 1.25 of its base size; adding i puts each disc at its
        // own phase.
        float pulse = 1.0f + 0.25f * std::sin(s.pulse * t + static_cast<float>(i));
        placed[i] = {x * h, y * h, s.radius * pulse * h, s.r, s.g, s.b};
    }
    for (int py = 0; py < height; ++py) {
        float v = static_cast<float>(py) / h;
        for (int px = 0; px < width; ++px) {
            // A dark blue-grey ground with a faint gradient, so "dark areas" modes have something to find.
            float r = 0.03f + 0.02f * v, g = 0.035f + 0.02f * v, b = 0.07f + 0.05f * v;
            for (const Placed& p : placed) {
                float dx = static_cast<float>(px) - p.cx, dy = static_cast<float>(py) - p.cy;
                float d = std::sqrt(dx * dx + dy * dy) / p.radius;
                if (d >= 1.0f) {
                    continue;
                }
                // The falloff weight is (1 - d²)²: 1 at the centre and 0 at the rim. At d = 0.5 it
                // is 0.5625. Discs later in the table are blended on top of earlier ones.
                float k = 1.0f - d * d;
                k *= k;
                r = r + (p.r - r) * k;
                g = g + (p.g - g) * k;
                b = b + (p.b - b) * k;
            }
            uint8_t* out = frame.pixel(px, py);
            // Adding 0.5 rounds the clamped value to the nearest byte value.
            out[0] = static_cast<uint8_t>(std::clamp(r, 0.0f, 1.0f) * 255.0f + 0.5f);
            out[1] = static_cast<uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255.0f + 0.5f);
            out[2] = static_cast<uint8_t>(std::clamp(b, 0.0f, 1.0f) * 255.0f + 0.5f);
            out[3] = 255;
        }
    }
}

}  // namespace render
