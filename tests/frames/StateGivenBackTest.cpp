// What the host gets back after a frame beyond the state hosts promise to hand over in its default
// form: its own sampler bindings, stencil test, rasterizer discard, scissor box, clear colour, polygon
// mode, pixel-unpack buffer, sRGB writes, unpack alignment, logic op, dithering, the multisample
// coverage switches and clip distances, all at once in the host's odd values,
// while the picture stays the one drawn from the default state. And a host that uploads odd-width RGB
// rows with its own alignment of 1 after a frame must still read only its own buffer.
#include <glad/gl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "EmberplateFrames.h"

namespace frames {
namespace {

// One value per item the host set before the frame.
struct HostSettings {
    std::array<GLint, 3> samplers;  // units 0, 1 and 5
    GLboolean stencilTest;
    GLint stencilFunc;
    GLboolean rasterizerDiscard;
    std::array<GLint, 4> scissorBox;
    std::array<GLfloat, 4> clearColour;
    GLint polygonMode;
    GLint pixelUnpackBuffer;
    GLboolean framebufferSrgb;
    GLint unpackAlignment;
    GLboolean logicOp;
    GLint logicOpMode;
    // The capabilities below, in their order.
    std::array<GLboolean, 13> switches;
};

// Capabilities outside the promise that change a draw; all but dithering are off by default.
constexpr GLenum Switches[] = {
    GL_DITHER,         GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_ALPHA_TO_ONE, GL_SAMPLE_COVERAGE,
    GL_SAMPLE_MASK,    GL_CLIP_DISTANCE0,           GL_CLIP_DISTANCE1,      GL_CLIP_DISTANCE2,
    GL_CLIP_DISTANCE3, GL_CLIP_DISTANCE4,           GL_CLIP_DISTANCE5,      GL_CLIP_DISTANCE6,
    GL_CLIP_DISTANCE7,
};
static_assert(std::size(Switches) == std::tuple_size<decltype(HostSettings::switches)>::value,
              "one value each");

void setSwitch(GLenum capability, GLboolean on) {
    on ? glEnable(capability) : glDisable(capability);
}

constexpr GLuint SamplerUnits[3] = {0, 1, 5};

HostSettings readSettings() {
    HostSettings s{};
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    for (size_t i = 0; i < s.samplers.size(); ++i) {
        glActiveTexture(GL_TEXTURE0 + SamplerUnits[i]);
        glGetIntegerv(GL_SAMPLER_BINDING, &s.samplers[i]);
    }
    glActiveTexture(GLenum(active));
    s.stencilTest = glIsEnabled(GL_STENCIL_TEST);
    glGetIntegerv(GL_STENCIL_FUNC, &s.stencilFunc);
    s.rasterizerDiscard = glIsEnabled(GL_RASTERIZER_DISCARD);
    glGetIntegerv(GL_SCISSOR_BOX, s.scissorBox.data());
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColour.data());
    GLint polygonMode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    s.polygonMode = polygonMode[0];
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &s.pixelUnpackBuffer);
    s.framebufferSrgb = glIsEnabled(GL_FRAMEBUFFER_SRGB);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &s.unpackAlignment);
    s.logicOp = glIsEnabled(GL_COLOR_LOGIC_OP);
    glGetIntegerv(GL_LOGIC_OP_MODE, &s.logicOpMode);
    for (size_t i = 0; i < s.switches.size(); ++i) s.switches[i] = glIsEnabled(Switches[i]);
    return s;
}

void expectSame(const HostSettings& actual, const HostSettings& expected) {
    EXPECT_EQ(actual.samplers, expected.samplers);
    EXPECT_EQ(actual.stencilTest, expected.stencilTest);
    EXPECT_EQ(actual.stencilFunc, expected.stencilFunc);
    EXPECT_EQ(actual.rasterizerDiscard, expected.rasterizerDiscard);
    EXPECT_EQ(actual.scissorBox, expected.scissorBox);
    EXPECT_EQ(actual.clearColour, expected.clearColour);
    EXPECT_EQ(actual.polygonMode, expected.polygonMode);
    EXPECT_EQ(actual.pixelUnpackBuffer, expected.pixelUnpackBuffer);
    EXPECT_EQ(actual.framebufferSrgb, expected.framebufferSrgb);
    EXPECT_EQ(actual.unpackAlignment, expected.unpackAlignment);
    EXPECT_EQ(actual.logicOp, expected.logicOp);
    EXPECT_EQ(actual.logicOpMode, expected.logicOpMode);
    EXPECT_EQ(actual.switches, expected.switches);
}

void applySettings(const HostSettings& s) {
    for (size_t i = 0; i < s.samplers.size(); ++i) glBindSampler(SamplerUnits[i], GLuint(s.samplers[i]));
    s.stencilTest ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
    glStencilFunc(GLenum(s.stencilFunc), 1, 0xFF);
    s.rasterizerDiscard ? glEnable(GL_RASTERIZER_DISCARD) : glDisable(GL_RASTERIZER_DISCARD);
    glScissor(s.scissorBox[0], s.scissorBox[1], s.scissorBox[2], s.scissorBox[3]);
    glClearColor(s.clearColour[0], s.clearColour[1], s.clearColour[2], s.clearColour[3]);
    glPolygonMode(GL_FRONT_AND_BACK, GLenum(s.polygonMode));
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(s.pixelUnpackBuffer));
    setSwitch(GL_FRAMEBUFFER_SRGB, s.framebufferSrgb);
    glPixelStorei(GL_UNPACK_ALIGNMENT, s.unpackAlignment);
    setSwitch(GL_COLOR_LOGIC_OP, s.logicOp);
    glLogicOp(GLenum(s.logicOpMode));
    for (size_t i = 0; i < s.switches.size(); ++i) setSwitch(Switches[i], s.switches[i]);
}

using StateGivenBack = RealPluginFrames;

TEST_F(StateGivenBack, HostValuesOutsideThePromiseComeBackAndThePictureStays) {
    const HostSettings defaults = readSettings();
    const std::vector<std::vector<uint8_t>> expected = framesAfter([](GLuint) {});
    ASSERT_EQ(expected.size(), 3u);

    HostileObjects host;
    host.create();
    const HostSettings odd = {
        {GLint(host.samplers[0]), GLint(host.samplers[1]), GLint(host.samplers[0])},
        GL_TRUE,
        GL_EQUAL,
        GL_TRUE,
        {3, 4, 5, 6},
        {0.25f, 0.5f, 0.75f, 0.125f},
        GL_LINE,
        GLint(host.unpackBuffer),
        GL_TRUE,
        1,
        GL_TRUE,
        GL_COPY_INVERTED,
        // Dithering off, everything else on but clip distance 6.
        {GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE,
         GL_FALSE, GL_TRUE},
    };
    // Stencil 0 everywhere and a test for 1: nothing of ours would pass it.
    const std::vector<std::vector<uint8_t>> drawn = framesAfter([&](GLuint) {
        host.attachDepthStencil();
        applySettings(odd);
    });
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t frame = 0; frame < drawn.size(); ++frame) {
        EXPECT_TRUE(pixelsMatchScaled(drawn[frame], expected[frame], 1.0f, 0)) << "frame " << frame;
    }
    expectSame(readSettings(), odd);

    applySettings(defaults);
    expectSame(readSettings(), defaults);
    host.release();
}

// Rows of width x height RGB bytes that end exactly where an inaccessible page begins: a read past
// the last byte faults at once instead of going unnoticed.
class GuardedRows {
public:
    GuardedRows(int width, int height) : bytes(size_t(width) * height * 3) {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        mapped = (bytes + page - 1) / page * page + page;
        void* start = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (start == MAP_FAILED) return;
        base = static_cast<uint8_t*>(start);
        uint8_t* guard = base + mapped - page;
        if (mprotect(guard, page, PROT_NONE) != 0) return;
        data = guard - bytes;
        for (size_t i = 0; i < bytes; ++i) data[i] = uint8_t(i * 7 + i / 3);
    }
    ~GuardedRows() {
        if (base != nullptr) munmap(base, mapped);
    }
    GuardedRows(const GuardedRows&) = delete;
    GuardedRows& operator=(const GuardedRows&) = delete;

    const uint8_t* begin() const { return data; }
    std::vector<uint8_t> copy() const { return std::vector<uint8_t>(data, data + bytes); }

private:
    size_t bytes;
    size_t mapped = 0;
    uint8_t* base = nullptr;
    uint8_t* data = nullptr;
};

// Under any alignment but the host's own, the upload would fault in the guard page: ctest runs every
// case in a process of its own, so a fault fails this case alone.
TEST_F(StateGivenBack, OddWidthRgbUploadsAfterAFrameStayInsideTheirBuffers) {
    ffglhost::HostInstance* instance = instantiate(32, 32);
    ASSERT_NE(instance, nullptr);
    const ffglhost::InputTexture& input = patternInput(32, 32);
    const ffglhost::HostFramebuffer& target = framebuffer(32, 32, {0, 0, 0, 255});
    const struct { int width, height; } sizes[] = {{5, 3}, {1367, 7}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);

        const GuardedRows rows(size.width, size.height);
        ASSERT_NE(rows.begin(), nullptr);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, size.width, size.height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     rows.begin());
        std::vector<uint8_t> back(size_t(size.width) * size.height * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_TRUE(back == rows.copy());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace
}  // namespace frames
