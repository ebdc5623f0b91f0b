// The shared GLSL functions, rendered into a float target for a table of inputs and compared with the
// same formulas in single precision on the CPU.
#include <GlProgram.h>
#include <GlTest.h>
#include <GlTexture.h>
#include <HostGl.h>
#include <glad/gl.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Vec4 = std::array<float, 4>;

// GLSL semantics in float.
float fract(float x) {
    return x - std::floor(x);
}
float mod(float x, float y) {
    return x - y * std::floor(x / y);
}
float mix(float a, float b, float t) {
    return a * (1.0f - t) + b * t;
}
float clamp01(float x) {
    return std::fmin(std::fmax(x, 0.0f), 1.0f);
}

struct V3 {
    float x, y, z;
};

float h11(float p) {
    p = fract(p * 0.1031f);
    p *= p + 33.33f;
    p *= p + p;
    return fract(p);
}

V3 hashMix(V3 q) {
    const float d = q.x * (q.y + 33.33f) + q.y * (q.z + 33.33f) + q.z * (q.x + 33.33f);
    return {q.x + d, q.y + d, q.z + d};
}

float h21(float px, float py) {
    const V3 q = hashMix({fract(px * 0.1031f), fract(py * 0.1031f), fract(px * 0.1031f)});
    return fract((q.x + q.y) * q.z);
}

std::array<float, 2> h22(float px, float py) {
    const V3 q = hashMix({fract(px * 0.1031f), fract(py * 0.1030f), fract(px * 0.0973f)});
    return {fract((q.x + q.y) * q.z), fract((q.x + q.z) * q.y)};
}

V3 h31(float p) {
    const V3 q = hashMix({fract(p * 0.1031f), fract(p * 0.1030f), fract(p * 0.0973f)});
    return {fract((q.x + q.y) * q.z), fract((q.x + q.z) * q.y), fract((q.y + q.z) * q.x)};
}

float smooth(float f) {
    return f * f * (3.0f - 2.0f * f);
}

float vnoise(float px, float py) {
    const float ix = std::floor(px), iy = std::floor(py);
    const float fx = smooth(fract(px)), fy = smooth(fract(py));
    return mix(mix(h21(ix, iy), h21(ix + 1, iy), fx), mix(h21(ix, iy + 1), h21(ix + 1, iy + 1), fx), fy);
}

float pnoise(float px, float py, float per) {
    const float ix = std::floor(px), iy = std::floor(py);
    const float fx = smooth(fract(px)), fy = smooth(fract(py));
    const float x0 = mod(ix, per), x1 = mod(ix + 1.0f, per);
    return mix(mix(h21(x0, iy), h21(x1, iy), fx), mix(h21(x0, iy + 1), h21(x1, iy + 1), fx), fy);
}

float fbm(float px, float py) {
    float s = 0.0f, a = 0.5f;
    for (int o = 0; o < 4; ++o) {
        s += a * vnoise(px, py);
        px = px * 2.03f + 17.1f;
        py = py * 2.03f + 17.1f;
        a *= 0.5f;
    }
    return s;
}

float pfbm(float px, float py, float per) {
    float s = 0.0f, a = 0.5f;
    for (int o = 0; o < 3; ++o) {
        s += a * pnoise(px, py, per);
        px *= 2.0f;
        py *= 2.0f;
        per *= 2.0f;
        a *= 0.5f;
    }
    return s;
}

V3 hsv2rgb(float h, float s, float v) {
    const float offsets[3] = {0.0f, 2.0f / 3.0f, 1.0f / 3.0f};
    float out[3];
    for (int i = 0; i < 3; ++i) {
        const float k = std::fabs(fract(h + offsets[i]) * 6.0f - 3.0f);
        out[i] = v * mix(1.0f, clamp01(k - 1.0f), s);
    }
    return {out[0], out[1], out[2]};
}

float luma(float r, float g, float b) {
    return r * 0.299f + g * 0.587f + b * 0.114f;
}
float aastep(float edge, float x) {
    return clamp01((x - edge) + 0.5f);
}
float band(float x, float lo, float hi) {
    return clamp01(std::fmin(x - lo, hi - x) + 0.5f);
}

// Renders expression (GLSL, of the input vec4 a) for every input into an RGBA32F target, one texel each.
std::vector<Vec4> renderOnGpu(const std::string& expression, const std::vector<Vec4>& inputs) {
    const std::string body =
        "uniform sampler2D uIn;\nin vec2 vUV;\nout vec4 oCol;\n"
        "void main() {\n    vec4 a = texelFetch(uIn, ivec2(gl_FragCoord.xy), 0);\n"
        "    oCol = " +
        expression + ";\n}\n";
    fx::gl::GlProgram program;
    if (!fx::gl::buildProgram(program, body.c_str())) {
        ADD_FAILURE() << "cannot build a program for " << expression;
        return {};
    }
    const auto count = static_cast<int32_t>(inputs.size());
    fx::gl::GlTexture input;
    EXPECT_TRUE(
        input.create(count, 1, GL_RGBA32F, GL_NEAREST, GL_CLAMP_TO_EDGE, inputs.data(), GL_RGBA, GL_FLOAT));
    fx::gl::RenderTarget target;
    EXPECT_TRUE(target.ensure(count, 1, GL_RGBA32F, GL_NEAREST, GL_CLAMP_TO_EDGE));
    uint32_t vertexArray = 0;
    fx::gl::ensureVertexArray(vertexArray);

    glUseProgram(program.program);
    fx::gl::bindTextureUnit(0, input.texture);
    glUniform1i(program.uniform("uIn"), 0);
    fx::gl::drawFullscreenTriangle(vertexArray);
    glUseProgram(0);
    fx::gl::bindTextureUnit(0, 0);

    const std::vector<float> pixels = ffglhost::readPixelsFloat(target.framebuffer, 0, 0, count, 1);
    std::vector<Vec4> outputs(inputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) {
        outputs[i] = {pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]};
    }
    fx::gl::releaseVertexArray(vertexArray);
    target.release();
    input.release();
    program.release();
    return outputs;
}

// Deterministic inputs spread over [lo, hi], with the integer and half-integer points that lattice
// functions treat specially.
std::vector<Vec4> inputsIn(float lo, float hi) {
    std::vector<Vec4> inputs;
    uint32_t state = 12345u;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 61; ++i) {
        inputs.push_back({next(), next(), next(), next()});
    }
    inputs.push_back({0.0f, 0.0f, 0.0f, 0.0f});
    inputs.push_back({1.0f, -1.0f, 0.5f, -0.5f});
    inputs.push_back({hi, lo, std::floor(hi), std::floor(lo)});
    return inputs;
}

enum class Compare { Plain, Circular };

struct FunctionCase {
    const char* name;
    const char* glsl;
    std::function<Vec4(const Vec4&)> cpu;
    float lo;
    float hi;
    float tolerance;
    // Hash values live on a circle: 0.9999 and 0.0001 are neighbours after fract.
    Compare compare;
};

using GlslCommonTest = vexlo::test::GlTest;

TEST_F(GlslCommonTest, MatchTheCpuFormulas) {
    // Tolerances: before their last fract the hashes reach about 2e4, where one float step is 2^-8
    // (0.0039). llvmpipe rounds some products and sums differently from the CPU (measured: one step at
    // most, 0.0039 for the hashes, 0.0042 for vnoise), so hash-based functions get two steps, 8e-3:
    // still far below the spread of a wrong formula (uniform in [0, 1)). The closed-form functions
    // agree to float rounding.
    const FunctionCase cases[] = {
        {"h11", "vec4(h11(a.x), h11(a.y), h11(a.z), h11(a.w))",
         [](const Vec4& a) {
             return Vec4{h11(a[0]), h11(a[1]), h11(a[2]), h11(a[3])};
         },
         -300.0f, 300.0f, 8e-3f, Compare::Circular},
        {"h21", "vec4(h21(a.xy), h21(a.zw), h21(a.yx), h21(a.wz))",
         [](const Vec4& a) {
             return Vec4{h21(a[0], a[1]), h21(a[2], a[3]), h21(a[1], a[0]), h21(a[3], a[2])};
         },
         -300.0f, 300.0f, 8e-3f, Compare::Circular},
        {"h22", "vec4(h22(a.xy), h22(a.zw))",
         [](const Vec4& a) {
             const auto p = h22(a[0], a[1]);
             const auto q = h22(a[2], a[3]);
             return Vec4{p[0], p[1], q[0], q[1]};
         },
         -300.0f, 300.0f, 8e-3f, Compare::Circular},
        {"h31", "vec4(h31(a.x), h11(a.x))",
         [](const Vec4& a) {
             const V3 h = h31(a[0]);
             return Vec4{h.x, h.y, h.z, h11(a[0])};
         },
         -300.0f, 300.0f, 8e-3f, Compare::Circular},
        {"vnoise", "vec4(vnoise(a.xy), vnoise(a.zw), vnoise(a.yz), vnoise(a.wx))",
         [](const Vec4& a) {
             return Vec4{vnoise(a[0], a[1]), vnoise(a[2], a[3]), vnoise(a[1], a[2]), vnoise(a[3], a[0])};
         },
         -40.0f, 40.0f, 8e-3f, Compare::Plain},
        {"pnoise", "vec4(pnoise(a.xy, 3.0), pnoise(a.zw, 7.0), pnoise(a.yx, 16.0), pnoise(a.wz, 1.0))",
         [](const Vec4& a) {
             return Vec4{pnoise(a[0], a[1], 3.0f), pnoise(a[2], a[3], 7.0f), pnoise(a[1], a[0], 16.0f),
                         pnoise(a[3], a[2], 1.0f)};
         },
         -40.0f, 40.0f, 8e-3f, Compare::Plain},
        {"fbm and pfbm", "vec4(fbm(a.xy), fbm(a.zw), pfbm(a.xy, 5.0), pfbm(a.zw, 2.0))",
         [](const Vec4& a) {
             return Vec4{fbm(a[0], a[1]), fbm(a[2], a[3]), pfbm(a[0], a[1], 5.0f), pfbm(a[2], a[3], 2.0f)};
         },
         -20.0f, 20.0f, 8e-3f, Compare::Plain},
        {"hsv2rgb", "vec4(hsv2rgb(vec3(a.x * 3.0 - 1.0, a.y, a.z)), 1.0)",
         [](const Vec4& a) {
             const V3 c = hsv2rgb(a[0] * 3.0f - 1.0f, a[1], a[2]);
             return Vec4{c.x, c.y, c.z, 1.0f};
         },
         0.0f, 1.0f, 1e-5f, Compare::Plain},
        {"luma", "vec4(luma(a.xyz), luma(a.yzw), luma(vec3(1.0)), 0.0)",
         [](const Vec4& a) {
             return Vec4{luma(a[0], a[1], a[2]), luma(a[1], a[2], a[3]), luma(1.0f, 1.0f, 1.0f), 0.0f};
         },
         0.0f, 1.0f, 1e-6f, Compare::Plain},
        {"aastep and band",
         "vec4(aastep(a.x, a.y), aastep(a.z, a.w), band(a.x, a.y, a.z), band(a.w, a.x, a.x + 2.0))",
         [](const Vec4& a) {
             return Vec4{aastep(a[0], a[1]), aastep(a[2], a[3]), band(a[0], a[1], a[2]),
                         band(a[3], a[0], a[0] + 2.0f)};
         },
         -3.0f, 3.0f, 1e-6f, Compare::Plain},
    };
    for (const FunctionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Vec4> inputs = inputsIn(c.lo, c.hi);
        const std::vector<Vec4> gpu = renderOnGpu(c.glsl, inputs);
        ASSERT_EQ(gpu.size(), inputs.size());
        float worst = 0.0f;
        for (size_t i = 0; i < inputs.size(); ++i) {
            const Vec4 expected = c.cpu(inputs[i]);
            for (int k = 0; k < 4; ++k) {
                float error = std::fabs(gpu[i][k] - expected[k]);
                if (c.compare == Compare::Circular) {
                    error = std::fmin(error, 1.0f - error);
                }
                worst = std::fmax(worst, error);
                EXPECT_LE(error, c.tolerance)
                    << "input " << i << " (" << inputs[i][0] << ", " << inputs[i][1] << ", " << inputs[i][2]
                    << ", " << inputs[i][3] << ") component " << k << ": gpu " << gpu[i][k] << " cpu "
                    << expected[k];
            }
        }
        RecordProperty(std::string("worst_") + c.name, std::to_string(worst));
    }
}

TEST_F(GlslCommonTest, PeriodicNoiseRepeatsAlongXOnly) {
    // a.z holds a whole period from 1 to 9; shifting x by it must not change pnoise or pfbm, while a
    // shift along y, or by a period for plain value noise, does.
    std::vector<Vec4> inputs = inputsIn(-30.0f, 30.0f);
    for (Vec4& input : inputs) {
        input[2] = 1.0f + std::floor(std::fabs(input[2])) * 8.0f / 30.0f;
        input[2] = std::floor(input[2]);
    }
    const std::vector<Vec4> gpu = renderOnGpu(
        "vec4(pnoise(a.xy + vec2(a.z, 0.0), a.z) - pnoise(a.xy, a.z),"
        " pfbm(a.xy + vec2(a.z, 0.0), a.z) - pfbm(a.xy, a.z),"
        " pnoise(a.xy + vec2(0.0, a.z), a.z) - pnoise(a.xy, a.z),"
        " vnoise(a.xy + vec2(a.z, 0.0)) - vnoise(a.xy))",
        inputs);
    ASSERT_EQ(gpu.size(), inputs.size());
    int changedAlongY = 0;
    int changedPlain = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "input " << i << " period " << inputs[i][2]);
        // Only the rounding of x + period differs: fract(x) moves by a few ulps of x.
        EXPECT_NEAR(gpu[i][0], 0.0f, 1e-4f);
        EXPECT_NEAR(gpu[i][1], 0.0f, 1e-4f);
        changedAlongY += std::fabs(gpu[i][2]) > 1e-3f ? 1 : 0;
        changedPlain += std::fabs(gpu[i][3]) > 1e-3f ? 1 : 0;
    }
    EXPECT_GT(changedAlongY, static_cast<int>(inputs.size()) * 3 / 4);
    EXPECT_GT(changedPlain, static_cast<int>(inputs.size()) * 3 / 4);
}

}  // namespace
