// Frames and host calls that a careless or unusual host sends: texture records that lie about their
// sizes or name no texture, sizes that change every frame, viewports far larger or smaller than the
// picture, non-finite tempo, bar phase, time and spectrum. Every frame must still be answered, leave no
// GL error and the promised GL state behind, and write only finite colours.
#include <glad/gl.h>

#include <cmath>
#include <limits>

#include "ReliabilityFixture.h"

namespace reliability {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

class HostileFrames : public ReliabilityTest {
protected:
    void SetUp() override {
        ReliabilityTest::SetUp();
        if (HasFatalFailure()) return;
        load(EMBERPLATE_PATH);
    }

    // Code 17 with the record built from texture (null: none) into target with its full viewport.
    FFResult frame(ffglhost::HostInstance& instance, const FFGLTextureStruct* texture,
                   const ffglhost::HostFramebuffer& target) {
        FFGLTextureStruct copy = texture != nullptr ? *texture : FFGLTextureStruct{};
        FFGLTextureStruct* textures[1] = {&copy};
        ProcessOpenGLStruct record{texture != nullptr ? 1u : 0u, textures, target.framebuffer};
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(0, 0, target.width, target.height);
        return instance.processRecord(&record);
    }

    // What every hostile frame must still give: an answer, no GL error for the host, the promised
    // state, and finite colours in the whole target.
    void expectSoundFrame(FFResult answer, FFResult expected, const ffglhost::HostFramebuffer& target,
                          const char* what) {
        EXPECT_EQ(answer, expected) << what;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << what;
        EXPECT_EQ(stateProblem(), "") << what;
        EXPECT_TRUE(
            allFinite(ffglhost::readPixelsFloat(target.framebuffer, 0, 0, target.width, target.height)))
            << what;
    }
};

TEST_F(HostileFrames, TextureRecordsThatLieOrNameNothing) {
    const ffglhost::InputTexture& input = patternInput(16, 16);
    const uint32_t real = input.texture;
    const struct {
        const char* name;
        FFGLTextureStruct texture;
        int32_t viewWidth, viewHeight;
    } cases[] = {
        {"Width and Height beyond the hardware size", {64, 48, 16, 16, real}, 32, 32},
        {"hardware size 0", {16, 16, 0, 0, real}, 32, 32},
        {"sizes of 0", {0, 0, 16, 16, real}, 32, 32},
        {"the largest sizes", {0xFFFFFFFFu, 0xFFFFFFFFu, 1, 1, real}, 32, 32},
        {"Handle that names no texture", {16, 16, 16, 16, 0x7FFF0001u}, 32, 32},
        {"viewport far larger than the input", {2, 2, 16, 16, real}, 512, 384},
        {"1 by 1 viewport", {16, 16, 16, 16, real}, 1, 1},
        {"tall 1 pixel wide viewport", {16, 16, 16, 16, real}, 1, 300},
    };
    for (const auto& c : cases) {
        ffglhost::HostInstance* instance = instantiate();
        ASSERT_NE(instance, nullptr) << c.name;
        const ffglhost::HostFramebuffer& target = floatTarget(c.viewWidth, c.viewHeight);
        for (int i = 0; i < 3; ++i) {
            expectSoundFrame(frame(*instance, &c.texture, target), FF_SUCCESS, target, c.name);
        }
        EXPECT_EQ(instance->destroy(), FF_SUCCESS) << c.name;
        EXPECT_EQ(stateProblem(), "") << c.name;
    }
}

// A host that shows a preview and the output from one instance renders it at two sizes in turn: the
// heat field is remade every frame, and nothing may pile up.
TEST_F(HostileFrames, SizesThatChangeEveryFrame) {
    const ffglhost::InputTexture& input = patternInput(40, 24, 64, 32);
    const ffglhost::HostFramebuffer& output = floatTarget(96, 54);
    const ffglhost::HostFramebuffer& preview = floatTarget(17, 9);
    const ffglhost::GlObjectCounts before = ffglhost::countGlObjects();
    ffglhost::HostInstance* instance = instantiate(96, 54);
    ASSERT_NE(instance, nullptr);

    ffglhost::GlObjectCounts settled;
    for (int i = 0; i < 12; ++i) {
        const ffglhost::HostFramebuffer& target = i % 2 == 0 ? output : preview;
        expectSoundFrame(instance->processFrame(&input, target), FF_SUCCESS, target, "alternating");
        if (i == 1) settled = ffglhost::countGlObjects();
    }
    const ffglhost::GlObjectCounts running = ffglhost::countGlObjects();
    EXPECT_TRUE(running == settled) << describe(settled) << " -> " << describe(running);
    EXPECT_EQ(instance->destroy(), FF_SUCCESS);
    const ffglhost::GlObjectCounts after = ffglhost::countGlObjects();
    EXPECT_TRUE(after == before) << describe(before) << " -> " << describe(after);
}

TEST_F(HostileFrames, NonFiniteTempoBarPhaseAndTime) {
    const ffglhost::InputTexture& input = patternInput(32, 32);
    const ffglhost::HostFramebuffer& target = floatTarget(32, 32);
    ffglhost::HostInstance* instance = instantiate(32, 32);
    ASSERT_NE(instance, nullptr);

    const struct {
        float bpm, barPhase;
    } beats[] = {{nan, nan}, {inf, -inf}, {-inf, inf}, {0.0f, 1e30f}, {-120.0f, -7.5f}, {1e38f, 0.999999f}};
    for (const auto& b : beats) {
        EXPECT_EQ(instance->setBeat(b.bpm, b.barPhase), FF_SUCCESS);
        expectSoundFrame(instance->processFrame(&input, target), FF_SUCCESS, target, "beat");
    }

    const double times[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, -1e308, 1e308, 5e-324};
    for (const double t : times) {
        EXPECT_EQ(instance->setTime(t), FF_SUCCESS) << t;
        expectSoundFrame(instance->processFrame(&input, target), FF_SUCCESS, target, "time");
    }
    // The time record itself missing is refused, and the next frame does not care.
    EXPECT_EQ(library.setTime(instance->id(), nullptr), FF_FAIL);
    EXPECT_EQ(library.call(FF_SET_TIME, static_cast<const void*>(nullptr), instance->id()).UIntValue,
              FF_FAIL);
    expectSoundFrame(instance->processFrame(&input, target), FF_SUCCESS, target, "after null time");
}

TEST_F(HostileFrames, SpectraOfNaNInfinitiesAndNegatives) {
    const ffglhost::InputTexture& input = patternInput(32, 32);
    const ffglhost::HostFramebuffer& target = floatTarget(32, 32);
    ffglhost::HostInstance* instance = instantiate(32, 32);
    ASSERT_NE(instance, nullptr);
    // Full audio heat, so the spectrum reaches the simulation.
    ASSERT_EQ(instance->setFloat(parameter("Audio Heat"), 1.0f), FF_SUCCESS);
    const ffglhost::ParamInfo* audio = session.find("Audio FFT");
    ASSERT_NE(audio, nullptr);

    const struct {
        const char* name;
        float (*bin)(size_t);
    } spectra[] = {
        {"all NaN", [](size_t) { return nan; }},
        {"all negative", [](size_t i) { return -1.0f - float(i); }},
        {"infinities of both signs", [](size_t i) { return i % 2 == 0 ? inf : -inf; }},
        {"NaN among huge values", [](size_t i) { return i % 7 == 0 ? nan : 3e38f; }},
        {"denormals", [](size_t) { return 1e-44f; }},
    };
    std::vector<float> bins(audio->elementCount);
    for (const auto& s : spectra) {
        for (size_t i = 0; i < bins.size(); ++i) bins[i] = s.bin(i);
        EXPECT_EQ(instance->setElements(audio->index, bins.data(), bins.size()), FF_SUCCESS) << s.name;
        for (int i = 0; i < 2; ++i) {
            expectSoundFrame(instance->processFrame(&input, target), FF_SUCCESS, target, s.name);
        }
    }
    // One element past the buffer is refused and stores nothing.
    EXPECT_EQ(library.setElement(instance->id(), audio->index, audio->elementCount, 1.0f), FF_FAIL);
}

// Frames the framework refuses must still leave the host's state as promised and no GL error.
TEST_F(HostileFrames, RefusedFramesLeaveNothingBehind) {
    const ffglhost::InputTexture& input = patternInput(8, 8);
    const ffglhost::HostFramebuffer& target = floatTarget(8, 8);
    ffglhost::HostInstance* instance = instantiate(8, 8);
    ASSERT_NE(instance, nullptr);
    const FFGLTextureStruct noHandle{8, 8, 8, 8, 0};
    expectSoundFrame(frame(*instance, nullptr, target), FF_FAIL, target, "no input");
    expectSoundFrame(frame(*instance, &noHandle, target), FF_FAIL, target, "handle 0");

    // A viewport of no width: refused after the state reset.
    const FFGLTextureStruct texture{8, 8, 8, 8, input.texture};
    FFGLTextureStruct* textures[1] = {const_cast<FFGLTextureStruct*>(&texture)};
    ProcessOpenGLStruct record{1, textures, target.framebuffer};
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, 0, 8);
    EXPECT_EQ(instance->processRecord(&record), FF_FAIL);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(stateProblem(), "");
    // The instance is unharmed.
    expectSoundFrame(frame(*instance, &texture, target), FF_SUCCESS, target, "after refusals");
}

}  // namespace
}  // namespace reliability
