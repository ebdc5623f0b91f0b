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
float mix(float a, float b, float t) {
    return a * (1.0f - t) + b * t;
}

struct V3 {
    float x, y, z;
};

V3 hashMix(V3 q) {
    const float d = q.x * (q.y + 33.33f) + q.y * (q.z + 33.33f) + q.z * (q.x + 33.33f);
    return {q.x + d, q.y + d, q.z + d};
}

float h21(float px, float py) {
    const V3 q = hashMix({fract(px * 0.1031f), fract(py * 0.1031f), fract(px * 0.1031f)});
    return fract((q.x + q.y) * q.z);
}

float smooth(float f) {
    return f * f * (3.0f - 2.0f * f);
}

float vnoise(float px, float py) {
    const float ix = std::floor(px), iy = std::floor(py);
    const float fx = smooth(fract(px)), fy = smooth(fract(py));
    return mix(mix(h21(ix, iy), h21(ix + 1, iy), fx), mix(h21(ix, iy + 1), h21(ix + 1, iy + 1), fx), fy);
}

float luma(float r, float g, float b) {
    return r * 0.299f + g * 0.587f + b * 0.114f;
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
    fx::gl::VertexArray vertexArray;
    EXPECT_TRUE(vertexArray.ensure());

    glUseProgram(program.id());
    fx::gl::bindTextureUnit(0, input.ref());
    glUniform1i(program.uniform("uIn"), 0);
    fx::gl::drawFullscreenTriangle(vertexArray);
    glUseProgram(0);
    fx::gl::bindTextureUnit(0, fx::gl::TextureRef());

    const std::vector<float> pixels = ffglhost::readPixelsFloat(target.framebuffer(), 0, 0, count, 1);
    std::vector<Vec4> outputs(inputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) {
        outputs[i] = {pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]};
    }
    vertexArray.release();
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
        {"h21", "vec4(h21(a.xy), h21(a.zw), h21(a.yx), h21(a.wz))",
         [](const Vec4& a) {
             return Vec4{h21(a[0], a[1]), h21(a[2], a[3]), h21(a[1], a[0]), h21(a[3], a[2])};
         },
         -300.0f, 300.0f, 8e-3f, Compare::Circular},
        {"vnoise", "vec4(vnoise(a.xy), vnoise(a.zw), vnoise(a.yz), vnoise(a.wx))",
         [](const Vec4& a) {
             return Vec4{vnoise(a[0], a[1]), vnoise(a[2], a[3]), vnoise(a[1], a[2]), vnoise(a[3], a[0])};
         },
         -40.0f, 40.0f, 8e-3f, Compare::Plain},
        {"luma", "vec4(luma(a.xyz), luma(a.yzw), luma(vec3(1.0)), 0.0)",
         [](const Vec4& a) {
             return Vec4{luma(a[0], a[1], a[2]), luma(a[1], a[2], a[3]), luma(1.0f, 1.0f, 1.0f), 0.0f};
         },
         0.0f, 1.0f, 1e-6f, Compare::Plain},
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

}  // namespace
