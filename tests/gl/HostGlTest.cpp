// The host's GL side: input textures with a hardware size, the host framebuffer, the object count that
// leak checks rely on, and the state checker with its odd-state helper.
#include <GlObjectCounts.h>
#include <GlStateCheck.h>
#include <GlTest.h>
#include <HostGl.h>
#include <glad/gl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using HostGlTest = vexlo::test::GlTest;

// Samples an input texture's texel (x, y) by copying it through a framebuffer.
ffglhost::Rgba8 inputTexel(const ffglhost::InputTexture& input, int x, int y) {
    // A temporary framebuffer with the texture's level 0 attached lets readPixelsRgba8 read a
    // single texel; unbinding and deleting it afterwards keeps this helper from changing the
    // object counts that other checks compare.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, input.texture, 0);
    const std::vector<uint8_t> pixel = ffglhost::readPixelsRgba8(framebuffer, x, y, 1, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    // The vector holds the four bytes of the one texel read, in red, green, blue, alpha order.
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

TEST_F(HostGlTest, InputTextureHoldsTheImageInItsLowerLeftPart) {
    // 3 x 2 image, first row at the bottom.
    const std::vector<uint8_t> pixels = {
        10, 0,  0, 255, 20, 0,  0, 255, 30, 0,  0, 255,  // y = 0
        0,  10, 0, 255, 0,  20, 0, 255, 0,  30, 0, 255,  // y = 1
    };
    ffglhost::InputTexture input;
    // The 3 x 2 image sits in an 8 x 4 texture; the texels with x >= 3 or y >= 2 are expected to
    // hold OutsideFill, as the checks at (3, 0), (0, 2) and the far corner (7, 3) show.
    ASSERT_TRUE(ffglhost::createInputTexture(input, 3, 2, pixels.data(), 8, 4));
    EXPECT_EQ(input.width, 3u);
    EXPECT_EQ(input.height, 2u);
    EXPECT_EQ(input.hardwareWidth, 8u);
    EXPECT_EQ(input.hardwareHeight, 4u);
    // Rows run bottom first, so texel (2, 1) is pixel 1 * 3 + 2 = 5, at byte offset 20 of the
    // array: {0, 30, 0, 255}.
    EXPECT_EQ(inputTexel(input, 0, 0), (ffglhost::Rgba8{10, 0, 0, 255}));
    EXPECT_EQ(inputTexel(input, 2, 1), (ffglhost::Rgba8{0, 30, 0, 255}));
    EXPECT_EQ(inputTexel(input, 3, 0), ffglhost::OutsideFill);
    EXPECT_EQ(inputTexel(input, 0, 2), ffglhost::OutsideFill);
    EXPECT_EQ(inputTexel(input, 7, 3), ffglhost::OutsideFill);

    // Each refused size must fail and leave input.texture at 0, although input still held the
    // texture from the call above.
    const struct {
        const char* name;
        uint32_t width, height, hardwareWidth, hardwareHeight;
    } refused[] = {
        {"zero width", 0, 2, 0, 0},
        {"hardware narrower than the image", 3, 2, 2, 4},
        {"hardware lower than the image", 3, 2, 4, 1},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ffglhost::createInputTexture(input, c.width, c.height, pixels.data(), c.hardwareWidth,
                                                  c.hardwareHeight));
        EXPECT_EQ(input.texture, 0u);
    }
    // No texture may be alive here, so neither the texture from the successful call nor any
    // refused call leaves one behind.
    EXPECT_EQ(ffglhost::countGlObjects().textures, 0);
}

TEST_F(HostGlTest, ObjectCountSeesWhatIsAliveAndWhatWasFreed) {
    const ffglhost::GlObjectCounts before = ffglhost::countGlObjects();
    ffglhost::HostFramebuffer target;
    // The host framebuffer is expected to cost one texture and one framebuffer, and to start
    // filled with the given colour.
    ASSERT_TRUE(ffglhost::createHostFramebuffer(target, 4, 3, ffglhost::Rgba8{1, 2, 3, 4}));
    // (3, 2) is the top-right texel of the 4 x 3 target, so the fill must reach the far corner.
    EXPECT_EQ(ffglhost::readPixelsRgba8(target.framebuffer, 3, 2, 1, 1), (std::vector<uint8_t>{1, 2, 3, 4}));
    GLuint program = glCreateProgram();

    ffglhost::GlObjectCounts expected = before;
    expected.textures += 1;
    expected.framebuffers += 1;
    expected.programs += 1;
    EXPECT_EQ(ffglhost::countGlObjects(), expected);

    glDeleteProgram(program);
    ffglhost::releaseHostFramebuffer(target);
    EXPECT_EQ(target.framebuffer, 0u);
    // After both deletions every count must be back to its value from before, which is what leak
    // checks depend on.
    EXPECT_EQ(ffglhost::countGlObjects(), before);
}

TEST_F(HostGlTest, StateCheckReportsEveryOddItemAndNothingOnDefaults) {
    ffglhost::HostFramebuffer target;
    ASSERT_TRUE(ffglhost::createHostFramebuffer(target, 8, 8));
    // A non-default viewport makes the checker compare against the host's captured values rather
    // than GL defaults.
    glViewport(1, 2, 5, 6);
    const ffglhost::HostGlState hostState = ffglhost::captureHostGlState();
    EXPECT_EQ(hostState.framebuffer, target.framebuffer);
    EXPECT_EQ(hostState.viewport, (std::array<int32_t, 4>{1, 2, 5, 6}));
    EXPECT_TRUE(ffglhost::checkGlStateAfterCall(hostState).empty());

    ffglhost::OddGlState odd;
    ASSERT_TRUE(odd.create());
    odd.apply();
    // Binding framebuffer 0 and setting a full viewport make both differ from the captured host
    // state, adding the framebuffer and viewport reports.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 8, 8);
    // Unit 4000 is refused, so the active unit stays at 3, the unit odd.apply selected.
    glActiveTexture(GL_TEXTURE0 + 4000);  // GL_INVALID_ENUM, left pending
    const std::vector<std::string> problems = ffglhost::checkGlStateAfterCall(hostState);
    const char* const expected[] = {
        "GL error GL_INVALID_ENUM pending after the call",
        "current program is",
        "vertex array binding is",
        "GL_ARRAY_BUFFER binding is",
        "active texture unit is 3, expected 0",
        "bound to GL_TEXTURE_2D on unit 3",
        "draw framebuffer binding (host framebuffer) is 0",
        "read framebuffer binding (host framebuffer) is 0",
        "viewport is (0, 0, 8, 8), expected the host's (1, 2, 5, 6)",
        "GL_BLEND is enabled, expected disabled",
        "GL_BLEND_EQUATION_RGB is GL_FUNC_REVERSE_SUBTRACT, expected GL_FUNC_ADD",
        "GL_BLEND_EQUATION_ALPHA is GL_FUNC_REVERSE_SUBTRACT, expected GL_FUNC_ADD",
        "GL_BLEND_SRC_RGB is GL_SRC_ALPHA, expected GL_ONE",
        "GL_BLEND_SRC_ALPHA is GL_SRC_ALPHA, expected GL_ONE",
        "GL_BLEND_DST_RGB is GL_ONE_MINUS_SRC_ALPHA, expected GL_ZERO",
        "GL_BLEND_DST_ALPHA is GL_ONE_MINUS_SRC_ALPHA, expected GL_ZERO",
        "GL_SCISSOR_TEST is enabled, expected disabled",
        "GL_DEPTH_TEST is enabled, expected disabled",
        "GL_CULL_FACE is enabled, expected disabled",
        "colour mask: red writes disabled",
        "colour mask: blue writes disabled",
        "GL_UNPACK_ALIGNMENT is 1, expected 4",
    };
    // All lines are joined into one string so that each expected fragment is searched across the
    // whole report, and a failure prints everything that was reported.
    std::string all;
    for (const std::string& line : problems) {
        all += line + "\n";
    }
    // The count must match exactly as well, so an extra report fails even when every expected
    // fragment is found.
    EXPECT_EQ(problems.size(), std::size(expected)) << all;
    for (const char* text : expected) {
        EXPECT_NE(all.find(text), std::string::npos) << "missing: " << text << "\nreported:\n" << all;
    }

    // The checker puts back the unit it found; release restores the defaults before deleting.
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE3);
    odd.release();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(1, 2, 5, 6);
    // With the host's framebuffer and viewport bound again, the checker must find nothing, so the
    // pending GL_INVALID_ENUM no longer shows either.
    EXPECT_TRUE(ffglhost::checkGlStateAfterCall(hostState).empty());
    ffglhost::releaseHostFramebuffer(target);
}

}  // namespace
