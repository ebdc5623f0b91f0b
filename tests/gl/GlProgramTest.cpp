// Programs on a real context: build failures leave nothing behind, the uniform cache asks GL once per
// name, and the full-screen triangle covers the viewport with vUV running from its lower-left corner.
#include <GlCallCounter.h>
#include <GlObjectCounts.h>
#include <GlProgram.h>
#include <GlTest.h>
#include <GlTexture.h>
#include <GlslSources.h>
#include <HostGl.h>
#include <glad/gl.h>

#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

namespace {

using fx::gl::GlProgram;
using vexlo::test::GlCallCounter;

// Both uniforms feed the output, so the linker keeps them active and each has a location; uSrc
// being a prefix of uSrcP is what the cache test relies on.
constexpr const char* ValidBody = R"(
uniform vec4 uSrc;
uniform vec4 uSrcP;
in vec2 vUV;
out vec4 oCol;
void main() { oCol = uSrc + uSrcP + vec4(vUV, 0.0, 1.0); }
)";

// Puts the shared version line and common text in front of a body, giving complete fragment
// sources for calling program.build directly.
std::string fragmentSource(const char* body) {
    return std::string(fx::gl::GlslVersionLine) + fx::gl::GlslCommon + body;
}

class GlProgramTest : public vexlo::test::GlTest {
protected:
    // Releasing in TearDown means a test that stops at a failed ASSERT still leaves no program
    // behind for the next test's object counts.
    void TearDown() override { program.release(); }
    GlProgram program;
};

TEST_F(GlProgramTest, SharedTextsHaveTheirFixedShape) {
    EXPECT_STREQ(fx::gl::GlslVersionLine, "#version 410 core\n");
    const size_t length = std::strlen(fx::gl::GlslCommon);
    ASSERT_GT(length, 2u);
    // Newlines at both ends keep the common text off the version line and off the body's first
    // line when the three are concatenated.
    EXPECT_EQ(fx::gl::GlslCommon[0], '\n');
    EXPECT_EQ(fx::gl::GlslCommon[length - 1], '\n');
    // 18 is the length of the version line, so the triangle's vertex source must begin with
    // exactly the same version.
    EXPECT_EQ(std::strncmp(fx::gl::FullscreenTriangle, "#version 410 core\n", 18), 0);
}

TEST_F(GlProgramTest, FailedBuildsLeaveTheObjectEmptyAndNoGlObjects) {
    const struct {
        const char* name;
        std::string vertex;
        std::string fragment;
        int compiles;  // a failing vertex shader spares the fragment shader's compile
    } cases[] = {
        {"fragment syntax error", fx::gl::FullscreenTriangle,
         fragmentSource("out vec4 oCol;\nvoid main( {\n"), 2},
        {"vertex compile error", "#version 410 core\nvoid main() { gl_Position = undefinedThing; }\n",
         fragmentSource(ValidBody), 1},
        // Both stages compile; the interface does not match (vUV is a vec2 in the vertex shader).
        {"link failure", fx::gl::FullscreenTriangle,
         fragmentSource("in vec3 vUV;\nout vec4 oCol;\nvoid main() { oCol = vec4(vUV, 1.0); }\n"), 2},
    };
    // Counts taken before any build: after each failed rebuild, programs and shaders must be back
    // at this baseline.
    const ffglhost::GlObjectCounts empty = ffglhost::countGlObjects();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Start from a working program with cached names: a failed rebuild must drop both.
        ASSERT_TRUE(fx::gl::buildProgram(program, ValidBody));
        // Fills the cache so the failed build below has a name it must forget.
        program.uniform("uSrc");
        const GLuint old = program.id();

        GlCallCounter<&glad_glCompileShader> compiles;
        EXPECT_FALSE(program.build(c.vertex.c_str(), c.fragment.c_str()));
        EXPECT_EQ(compiles.count(), c.compiles);
        EXPECT_EQ(program.id(), 0u);
        EXPECT_TRUE(program.cachedUniforms().empty());
        // A failed rebuild deletes the program that was there before, not only its own attempt.
        EXPECT_EQ(glIsProgram(old), GL_FALSE);
        const ffglhost::GlObjectCounts after = ffglhost::countGlObjects();
        EXPECT_EQ(after.programs, empty.programs);
        EXPECT_EQ(after.shaders, empty.shaders);
    }
}

TEST_F(GlProgramTest, BuildProgramFailsOnABrokenBody) {
    EXPECT_FALSE(fx::gl::buildProgram(program, "out vec4 oCol;\nvoid main() { oCol = vec4(h11()); }\n"));
    EXPECT_EQ(program.id(), 0u);
    // compileShader reports failure as 0 and, per the count below, leaves no shader object behind.
    EXPECT_EQ(fx::gl::compileShader(GL_FRAGMENT_SHADER, "#version 410 core\nnot glsl\n"), 0u);
    EXPECT_EQ(ffglhost::countGlObjects().shaders, 0);
}

TEST_F(GlProgramTest, SuccessfulBuildKeepsNoLooseShaders) {
    ASSERT_TRUE(fx::gl::buildProgram(program, ValidBody));
    const GLuint first = program.id();
    // Rebuilding over a linked program deletes it, and neither build leaves shaders alive once
    // linked.
    ASSERT_TRUE(fx::gl::buildProgram(program, ValidBody));
    EXPECT_EQ(glIsProgram(first), GL_FALSE);
    program.release();
    const ffglhost::GlObjectCounts after = ffglhost::countGlObjects();
    EXPECT_EQ(after.programs, 0);
    EXPECT_EQ(after.shaders, 0);
}

TEST_F(GlProgramTest, UniformCacheAsksGlOncePerName) {
    ASSERT_TRUE(fx::gl::buildProgram(program, ValidBody));
    const GLint src = glGetUniformLocation(program.id(), "uSrc");
    const GLint srcP = glGetUniformLocation(program.id(), "uSrcP");
    ASSERT_NE(src, srcP);

    // The locations queried above come before the counter, so only the cache's own queries are
    // counted.
    GlCallCounter<&glad_glGetUniformLocation> queries;
    // A name that is a prefix of another is its own entry, whichever comes first.
    EXPECT_EQ(program.uniform("uSrcP"), srcP);
    EXPECT_EQ(program.uniform("uSrc"), src);
    // A missing uniform is cached as -1 too, so it costs one query and no more.
    EXPECT_EQ(program.uniform("uMissing"), -1);
    EXPECT_EQ(queries.count(), 3);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(program.uniform("uSrc"), src);
        EXPECT_EQ(program.uniform("uSrcP"), srcP);
        EXPECT_EQ(program.uniform("uMissing"), -1);
        // substr makes a fresh string equal to uSrcP at another address, so entries are matched by
        // content, not by pointer.
        EXPECT_EQ(program.uniform(std::string("uSrcPX").substr(0, 5).c_str()), srcP);
    }
    EXPECT_EQ(queries.count(), 3);
    ASSERT_EQ(program.cachedUniforms().size(), 3u);
    // Entries keep the order of first use.
    EXPECT_EQ(program.cachedUniforms()[0].first, "uSrcP");
    EXPECT_EQ(program.cachedUniforms()[1].first, "uSrc");
    EXPECT_EQ(program.cachedUniforms()[2].first, "uMissing");

    const size_t capacity = program.cachedUniforms().capacity();
    program.release();
    EXPECT_EQ(program.id(), 0u);
    EXPECT_TRUE(program.cachedUniforms().empty());
    // Release empties the cache but keeps its storage, so later lookups can fill it again without
    // growing it.
    EXPECT_EQ(program.cachedUniforms().capacity(), capacity);
}

static_assert(!std::is_copy_constructible_v<GlProgram> && !std::is_copy_assignable_v<GlProgram>);

TEST_F(GlProgramTest, MovingHandsTheProgramAndItsCacheOver) {
    ASSERT_TRUE(fx::gl::buildProgram(program, ValidBody));
    const GLint srcP = program.uniform("uSrcP");
    const GLuint linked = program.id();

    // Moving hands over the name and the cached locations; the source is left empty with an empty
    // cache.
    GlProgram moved(std::move(program));
    EXPECT_TRUE(program.empty());
    EXPECT_TRUE(program.cachedUniforms().empty());
    EXPECT_EQ(moved.id(), linked);
    GlCallCounter<&glad_glGetUniformLocation> queries;
    EXPECT_EQ(moved.uniform("uSrcP"), srcP);
    // The moved cache answers without asking GL.
    EXPECT_EQ(queries.count(), 0);

    GlProgram again(std::move(moved));
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(again.id(), linked);
    again.release();
    EXPECT_EQ(glIsProgram(linked), GL_FALSE);
}

TEST_F(GlProgramTest, FullscreenTriangleCoversTheViewportWithUvFromTheLowerLeft) {
    ASSERT_TRUE(fx::gl::buildProgram(
        program, "in vec2 vUV;\nout vec4 oCol;\nvoid main() { oCol = vec4(vUV, 0.25, 1.0); }\n"));
    fx::gl::VertexArray vertexArray;
    ASSERT_TRUE(vertexArray.ensure());
    fx::gl::RenderTarget target;
    // ensure leaves this target's framebuffer bound and cleared to zero, so the draw lands in it
    // and every pixel outside the viewport keeps alpha 0.
    ASSERT_TRUE(target.ensure(12, 10, GL_RGBA32F, GL_NEAREST, GL_CLAMP_TO_EDGE));

    // A viewport away from the corner of the target: vUV follows the viewport, nothing lands outside.
    const int vx = 3, vy = 2, vw = 8, vh = 6;
    glViewport(vx, vy, vw, vh);
    glUseProgram(program.id());
    fx::gl::drawFullscreenTriangle(vertexArray);
    glUseProgram(0);
    GLint boundArray = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
    // The draw leaves no vertex array bound afterwards.
    EXPECT_EQ(boundArray, 0);

    const std::vector<float> pixels = ffglhost::readPixelsFloat(target.framebuffer(), 0, 0, 12, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            const float* p = &pixels[(size_t(y) * 12 + size_t(x)) * 4];
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            const bool inside = x >= vx && x < vx + vw && y >= vy && y < vy + vh;
            if (!inside) {
                ASSERT_EQ(p[3], 0.0f);
                continue;
            }
            // Pixel centres: (0.5 / 8, 0.5 / 6) at the lower left up to (7.5 / 8, 5.5 / 6) at the upper
            // right.
            ASSERT_NEAR(p[0], (x - vx + 0.5f) / vw, 1e-5f);
            ASSERT_NEAR(p[1], (y - vy + 0.5f) / vh, 1e-5f);
            ASSERT_EQ(p[2], 0.25f);
            ASSERT_EQ(p[3], 1.0f);
        }
    }
    vertexArray.release();
    target.release();
}

// A pass's own vertex body runs after the triangle's and hands uniforms on as flat inputs, bit for bit.
TEST_F(GlProgramTest, AVertexBodyHandsUniformsOnUnchangedAfterTheTriangle) {
    const char* vertexBody = R"(
uniform vec2 uValue;
flat out vec2 vValue;
void main() {
    fullscreenTriangle();
    vValue = uValue;
}
)";
    const char* fragmentBody = R"(
flat in vec2 vValue;
in vec2 vUV;
out vec4 oCol;
void main() { oCol = vec4(vUV, vValue); }
)";
    ASSERT_TRUE(fx::gl::buildProgram(program, fragmentBody, vertexBody));
    fx::gl::VertexArray vertexArray;
    ASSERT_TRUE(vertexArray.ensure());
    fx::gl::RenderTarget target;
    ASSERT_TRUE(target.ensure(4, 2, GL_RGBA32F, GL_NEAREST, GL_CLAMP_TO_EDGE));
    glViewport(0, 0, 4, 2);
    glUseProgram(program.id());
    // 16777215 uses all 24 bits of a float's significand, so any rounding between uniform and
    // output would change it; 0.1 has no exact binary value and must also come back unchanged.
    const float value[2] = {0.1f, 16777215.0f};
    glUniform2fv(program.uniform("uValue"), 1, value);
    fx::gl::drawFullscreenTriangle(vertexArray);
    glUseProgram(0);

    const std::vector<float> pixels = ffglhost::readPixelsFloat(target.framebuffer(), 0, 0, 4, 2);
    for (int i = 0; i < 8; ++i) {
        const float* p = &pixels[size_t(i) * 4];
        SCOPED_TRACE(testing::Message() << "pixel " << i);
        // Pixel i sits at column i % 4 and row i / 4; e.g. i = 5 gives (1.5 / 4, 1.5 / 2) =
        // (0.375, 0.75).
        EXPECT_NEAR(p[0], (i % 4 + 0.5f) / 4.0f, 1e-5f);
        EXPECT_NEAR(p[1], (i / 4 + 0.5f) / 2.0f, 1e-5f);
        // Exact equality: flat inputs are not interpolated.
        EXPECT_EQ(p[2], value[0]);
        EXPECT_EQ(p[3], value[1]);
    }
    vertexArray.release();
    target.release();
}

}  // namespace
