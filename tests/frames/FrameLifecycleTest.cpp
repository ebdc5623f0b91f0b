// The frame flow through plugMain on a real context: which records are refused and what a refusal
// leaves alone, the state the host gets back, the used part of an oversized input, and the failure
// paths (a build that fails or throws, a Render that throws once, a ReleaseGL that throws), shown by
// the test-only probe effect and by the real plugin.
#include <glad/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "EmberplateFrames.h"
#include "FrameProbeLayout.h"
#include "FramesFixture.h"

namespace frames {
namespace {

using namespace probe;
using ProbeMode = probe::ModeValue;

constexpr ffglhost::Rgba8 green = {0, 255, 0, 255};
constexpr ffglhost::Rgba8 blue = {0, 0, 255, 255};
constexpr ffglhost::Rgba8 transparent = {0, 0, 0, 0};

class ProbeFrames : public FramesTest {
protected:
    void SetUp() override {
        FramesTest::SetUp();
        if (HasFatalFailure()) return;
        load(FRAME_PROBE_PATH, ffglhost::Units::Normalised, ffglhost::PluginTime::Driven);
    }

    // A fresh probe with the given mode, set before its first frame as a host restoring a saved
    // composition would.
    ffglhost::HostInstance* probe(ProbeMode mode = Draw) {
        ffglhost::HostInstance* instance = instantiate();
        if (instance != nullptr) {
            EXPECT_EQ(instance->setFloat(Mode, float(mode)), FF_SUCCESS);
        }
        return instance;
    }
};

int counter(const ffglhost::HostInstance& instance, probe::Row param) {
    const std::string text = instance.display(param);
    return text.empty() ? -1 : std::stoi(text);
}

TEST_F(ProbeFrames, RefusedRecordsTouchNeitherClockNorState) {
    ffglhost::HostInstance* instance = probe();
    ASSERT_NE(instance, nullptr);
    const ffglhost::InputTexture& input = patternInput(16, 16);
    const ffglhost::HostFramebuffer& target = framebuffer(16, 16, green);
    ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
    ASSERT_EQ(counter(*instance, FrameIndex), 0);
    const std::vector<uint8_t> drawn = pixels(target);

    FFGLTextureStruct texture{16, 16, 16, 16, input.texture};
    FFGLTextureStruct noHandle{16, 16, 16, 16, 0};
    FFGLTextureStruct* one[1] = {&texture};
    FFGLTextureStruct* nullEntry[1] = {nullptr};
    FFGLTextureStruct* zero[1] = {&noHandle};
    ProcessOpenGLStruct noCount{0, one, target.framebuffer};
    ProcessOpenGLStruct nullArray{1, nullptr, target.framebuffer};
    ProcessOpenGLStruct nullFirst{1, nullEntry, target.framebuffer};
    ProcessOpenGLStruct zeroHandle{1, zero, target.framebuffer};
    const struct {
        const char* name;
        ProcessOpenGLStruct* record;
    } cases[] = {
        {"null record", nullptr},           {"no input textures", &noCount},
        {"null texture array", &nullArray}, {"null first texture", &nullFirst},
        {"texture name 0", &zeroHandle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // State the host left on purpose: a refusal this early must not even reset it.
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(0, 0, 16, 16);
        glEnable(GL_SCISSOR_TEST);
        EXPECT_EQ(library.processFrame(instance->id(), c.record), FF_FAIL);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        glDisable(GL_SCISSOR_TEST);
        EXPECT_EQ(pixels(target), drawn);
    }

    ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
    EXPECT_EQ(counter(*instance, FrameIndex), 1);
    EXPECT_EQ(counter(*instance, Renders), 2);
    EXPECT_EQ(stateProblem(), "");
}

TEST_F(ProbeFrames, EmptyViewportFailsButTheStateIsStillReset) {
    ffglhost::HostInstance* instance = probe();
    ASSERT_NE(instance, nullptr);
    const ffglhost::InputTexture& input = patternInput(16, 16);
    const ffglhost::HostFramebuffer& target = framebuffer(16, 16, green);
    ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
    const std::vector<uint8_t> drawn = pixels(target);

    ffglhost::OddGlState odd;
    ASSERT_TRUE(odd.create());
    FFGLTextureStruct texture{16, 16, 16, 16, input.texture};
    FFGLTextureStruct* textures[1] = {&texture};
    ProcessOpenGLStruct record{1, textures, target.framebuffer};
    const struct {
        const char* name;
        int width, height;
    } cases[] = {{"width 0", 0, 16}, {"height 0", 16, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(3, 4, c.width, c.height);
        odd.apply();
        EXPECT_EQ(instance->processRecord(&record), FF_FAIL);
        // The check compares framebuffer and viewport with what the host had: (3, 4, w, h).
        EXPECT_EQ(stateProblem(), "");
    }
    odd.release();
    EXPECT_EQ(pixels(target), drawn);

    ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
    EXPECT_EQ(counter(*instance, FrameIndex), 1);  // the refused frames never reached the clock
}

TEST_F(ProbeFrames, EffectWithoutInputIsRefused) {
    ffglhost::HostInstance* instance = probe();
    ASSERT_NE(instance, nullptr);
    const ffglhost::HostFramebuffer& target = framebuffer(16, 16, green);
    EXPECT_EQ(instance->processFrame(nullptr, target), FF_FAIL);
    EXPECT_TRUE(allPixelsAre(pixels(target), green));
    EXPECT_EQ(counter(*instance, Builds), 0);
}

TEST_F(ProbeFrames, HostGetsThePromisedStateBackWhateverItLeftBefore) {
    ffglhost::HostInstance* instance = probe();
    ASSERT_NE(instance, nullptr);
    const ffglhost::InputTexture& input = patternInput(16, 16);
    const ffglhost::HostFramebuffer& target = framebuffer(16, 16, green);
    ffglhost::OddGlState odd;
    ASSERT_TRUE(odd.create());

    FFGLTextureStruct texture{16, 16, 16, 16, input.texture};
    FFGLTextureStruct* textures[1] = {&texture};
    ProcessOpenGLStruct record{1, textures, target.framebuffer};
    for (int frame = 0; frame < 3; ++frame) {
        // A host layer drawn into the middle of its framebuffer, with the host's leftovers around.
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(4, 4, 8, 8);
        odd.apply();
        EXPECT_EQ(instance->processRecord(&record), FF_SUCCESS);
    }
    odd.release();
    EXPECT_EQ(stateProblem(), "");
    EXPECT_EQ(counter(*instance, Renders), 3);

    // Only the host's viewport was drawn: the border keeps the host's green.
    const std::vector<uint8_t> out = pixels(target);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 4 && x < 12 && y >= 4 && y < 12;
            const uint8_t* p = &out[size_t(y * 16 + x) * 4];
            EXPECT_EQ(p[1] == 255 && p[3] == 255 && p[0] == 0, !inside) << x << ", " << y;
        }
    }
}

TEST_F(ProbeFrames, OnlyTheUsedPartOfAnOversizedInputIsSampled) {
    // 1280 x 4 used texels of green in a 2048 x 8 texture filled with magenta elsewhere. Four rows
    // of output sample the four used rows at their centres, so filtering mixes in no magenta.
    const ffglhost::InputTexture& input = solidInput(1280, 4, green, 2048, 8);
    const ffglhost::HostFramebuffer& target = framebuffer(64, 4, transparent);

    ffglhost::HostInstance* passThrough = probe(BuildFails);
    ASSERT_NE(passThrough, nullptr);
    ASSERT_EQ(passThrough->processFrame(&input, target), FF_SUCCESS);
    EXPECT_TRUE(allPixelsAre(pixels(target), green));

    ffglhost::HostInstance* drawing = probe(Draw);
    ASSERT_NE(drawing, nullptr);
    ASSERT_EQ(drawing->processFrame(&input, target), FF_SUCCESS);
    EXPECT_EQ(drawing->getFloat(MaxU), 0.625f);
    EXPECT_EQ(drawing->getFloat(MaxV), 0.5f);

    // A host that leaves the hardware size 0: the whole texture is taken as used.
    FFGLTextureStruct unsized{1280, 4, 0, 0, input.texture};
    FFGLTextureStruct* textures[1] = {&unsized};
    ProcessOpenGLStruct record{1, textures, target.framebuffer};
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    ASSERT_EQ(drawing->processRecord(&record), FF_SUCCESS);
    EXPECT_EQ(drawing->getFloat(MaxU), 1.0f);
    EXPECT_EQ(drawing->getFloat(MaxV), 1.0f);
    EXPECT_EQ(stateProblem(), "");
}

TEST_F(ProbeFrames, FailedBuildShowsTheInputAndReleasesOnce) {
    const struct {
        const char* name;
        ProbeMode mode;
    } cases[] = {{"BuildGL answers false", BuildFails}, {"BuildGL throws", BuildThrows}};
    const ffglhost::InputTexture& input = patternInput(16, 16);
    const std::vector<uint8_t> expected = patternPixels(16, 16);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ffglhost::HostInstance* instance = probe(c.mode);
        ASSERT_NE(instance, nullptr);
        const ffglhost::HostFramebuffer& target = framebuffer(16, 16, green);
        for (int frame = 0; frame < 3; ++frame) {
            ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
            EXPECT_TRUE(pixelsMatchScaled(pixels(target), expected, 1.0f, 0)) << "frame " << frame;
        }
        EXPECT_EQ(counter(*instance, Builds), 1);
        EXPECT_EQ(counter(*instance, Releases), 1);
        EXPECT_EQ(counter(*instance, Renders), 0);
        EXPECT_EQ(stateProblem(), "");
    }
}

TEST_F(ProbeFrames, ThrowingRenderCostsOnlyThatFrame) {
    ffglhost::HostInstance* instance = probe();
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->setFloat(ThrowOnFrame, 2.0f), FF_SUCCESS);
    const ffglhost::InputTexture& input = patternInput(16, 16);
    const ffglhost::HostFramebuffer& target = framebuffer(16, 16, green);
    const std::vector<uint8_t> expected = patternPixels(16, 16);

    // The probe draws its input at half opacity; on its second frame it throws after drawing red
    // into a corner with blending on and its own framebuffer and viewport bound.
    const float shown[] = {0.5f, 1.0f, 0.5f, 0.5f};
    for (int frame = 0; frame < 4; ++frame) {
        ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
        EXPECT_TRUE(pixelsMatchScaled(pixels(target), expected, shown[frame])) << "frame " << frame;
    }
    EXPECT_EQ(counter(*instance, Renders), 4);
    EXPECT_EQ(counter(*instance, Builds), 1);
    EXPECT_EQ(counter(*instance, Releases), 0);
    EXPECT_EQ(stateProblem(), "");
}

TEST_F(ProbeFrames, ThrowingReleaseStillEndsTheInstanceCleanly) {
    const ffglhost::InputTexture& input = patternInput(16, 16);
    const ffglhost::HostFramebuffer& target = framebuffer(16, 16, green);
    const ffglhost::GlObjectCounts before = ffglhost::countGlObjects();
    ffglhost::HostInstance* instance = probe(ReleaseThrows);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
    EXPECT_EQ(instance->destroy(), FF_SUCCESS);
    EXPECT_EQ(stateProblem(), "");

    ffglhost::HostInstance* next = probe();
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(next->processFrame(&input, target), FF_SUCCESS);
    EXPECT_TRUE(pixelsMatchScaled(pixels(target), patternPixels(16, 16), 0.5f));
    EXPECT_EQ(next->destroy(), FF_SUCCESS);

    // The probe's texture went before it threw; the framework's program and vertex array after.
    ffglhost::GlObjectCounts after = ffglhost::countGlObjects();
    EXPECT_TRUE(after == before) << "textures " << before.textures << " -> " << after.textures
                                 << ", programs " << before.programs << " -> " << after.programs;
}

TEST_F(ProbeFrames, FirstFrameRestartsAndHostDetailsLeaveFramesAlone) {
    ffglhost::HostInstance* instance = probe();
    ASSERT_NE(instance, nullptr);
    const ffglhost::InputTexture& input = patternInput(16, 16);
    const ffglhost::HostFramebuffer& target = framebuffer(16, 16, green);
    ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
    EXPECT_EQ(instance->getFloat(Restart), 1.0f);
    // Host time, tempo, host details, sample rate, connection and size reach the instance without
    // disturbing its frames.
    EXPECT_EQ(instance->setTime(12.5), FF_SUCCESS);
    EXPECT_EQ(instance->setBeat(128.0f, 0.25f), FF_SUCCESS);
    EXPECT_EQ(instance->setHostInfo("frames test", "1.0"), FF_SUCCESS);
    EXPECT_EQ(instance->setSampleRate(48000), FF_SUCCESS);
    EXPECT_EQ(instance->disconnect(), FF_SUCCESS);
    EXPECT_EQ(instance->connect(), FF_SUCCESS);
    EXPECT_EQ(instance->resize(16, 16), FF_SUCCESS);
    // The clock stood still, however long the first frame's build took: no pause, no step.
    ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
    EXPECT_EQ(counter(*instance, FrameIndex), 1);
    EXPECT_EQ(instance->getFloat(Restart), 0.0f);
    EXPECT_EQ(instance->getFloat(Step), 0.0f);
    EXPECT_EQ(counter(*instance, Renders), 2);
    EXPECT_EQ(stateProblem(), "");
}

TEST_F(ProbeFrames, StepFollowsTheHostsClockWithinItsBounds) {
    ffglhost::HostInstance* instance = probe();
    ASSERT_NE(instance, nullptr);
    const ffglhost::InputTexture& input = patternInput(16, 16);
    const ffglhost::HostFramebuffer& target = framebuffer(16, 16, green);
    ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
    // One instance through every gap in turn, as a host's clock might move between frames.
    const struct {
        const char* name;
        double gap;
        bool restart;
        float step;
    } cases[] = {
        {"a 60 fps frame", 1.0 / 60.0, false, 1.0f / 60.0f}, {"250 ms caps the step", 0.25, false, 0.1f},
        {"590 ms is no pause yet", 0.59, false, 0.1f},       {"700 ms is a pause", 0.7, true, 0.1f},
        {"the clock stands still", 0.0, false, 0.0f},        {"the clock goes back", -0.5, false, 0.0f},
        {"and on again from there", 0.05, false, 0.05f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(advanceClock(*instance, c.gap));
        ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
        EXPECT_EQ(instance->getFloat(Restart), c.restart ? 1.0f : 0.0f);
        EXPECT_NEAR(instance->getFloat(Step), c.step, 1e-6f);
    }
}

TEST_F(ProbeFrames, HostSpectrumReachesTheEffect) {
    ffglhost::HostInstance* instance = probe();
    ASSERT_NE(instance, nullptr);
    const ffglhost::InputTexture& input = patternInput(16, 16);
    const ffglhost::HostFramebuffer& target = framebuffer(16, 16, green);
    ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
    EXPECT_EQ(instance->getFloat(AudioLow), 0.0f);

    std::vector<float> spectrum(2048, 0.0f);
    for (size_t bin = 1; bin < 12; ++bin) spectrum[bin] = 0.25f;
    ASSERT_EQ(instance->setElements(AudioFft, spectrum.data(), spectrum.size()), FF_SUCCESS);
    ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
    EXPECT_FLOAT_EQ(instance->getFloat(AudioLow), 0.5f);
}

class GeneratorFrames : public ProbeFrames {
protected:
    void SetUp() override {
        FramesTest::SetUp();
        if (HasFatalFailure()) return;
        load(FRAME_PROBE_GENERATOR_PATH);
    }
};

TEST_F(GeneratorFrames, RendersWithoutInputAndPassesThroughTransparentBlack) {
    const struct {
        const char* name;
        ProbeMode mode;
        ffglhost::Rgba8 shown;
    } cases[] = {{"effect draws", Draw, blue}, {"build fails", BuildFails, transparent}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ffglhost::HostInstance* instance = probe(c.mode);
        ASSERT_NE(instance, nullptr);
        const ffglhost::HostFramebuffer& target = framebuffer(16, 16, green);
        ASSERT_EQ(instance->processFrame(nullptr, target), FF_SUCCESS);
        EXPECT_TRUE(allPixelsAre(pixels(target), c.shown));
        EXPECT_EQ(stateProblem(), "");
    }
}

TEST_F(RealPluginFrames, NeedsAnInputAndLeavesThePromisedState) {
    ffglhost::HostInstance* instance = instantiate(32, 32);
    ASSERT_NE(instance, nullptr);
    const ffglhost::HostFramebuffer& target = framebuffer(32, 32, green);
    EXPECT_EQ(instance->processFrame(nullptr, target), FF_FAIL);

    const std::vector<std::vector<uint8_t>> expected = framesAfter([](GLuint) {});
    ASSERT_EQ(expected.size(), 3u);
    // The effect drew: the host's green is gone.
    EXPECT_FALSE(allPixelsAre(expected[0], green, 8));

    ffglhost::OddGlState odd;
    ASSERT_TRUE(odd.create());
    const std::vector<std::vector<uint8_t>> drawn = framesAfter([&odd](GLuint) { odd.apply(); });
    odd.release();
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t frame = 0; frame < drawn.size(); ++frame) {
        EXPECT_TRUE(pixelsMatchScaled(drawn[frame], expected[frame], 1.0f, 0)) << "frame " << frame;
    }
}

// An input of the output's size is mixed in through a sampler object of the effect's own: the host,
// which had none bound, must not find one on any unit afterwards, and every pixel is its texel.
TEST_F(RealPluginFrames, SourceMixLeavesNoSamplerBound) {
    ffglhost::HostInstance* instance = instantiate(32, 32);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->setFloat(parameterIndex("Source Mix"), 1.0f), FF_SUCCESS);
    const ffglhost::InputTexture& input = patternInput(32, 32);
    const ffglhost::HostFramebuffer& target = framebuffer(32, 32, {0, 255, 0, 255});
    FFGLTextureStruct texture{32, 32, 32, 32, input.texture};
    FFGLTextureStruct* textures[1] = {&texture};
    ProcessOpenGLStruct record{1, textures, target.framebuffer};
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, 32, 32);
    ASSERT_EQ(instance->processRecord(&record), FF_SUCCESS);

    for (GLuint unit = 0; unit < 4; ++unit) {
        GLint sampler = -1;
        glActiveTexture(GL_TEXTURE0 + unit);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        EXPECT_EQ(sampler, 0) << "unit " << unit;
    }
    glActiveTexture(GL_TEXTURE0);
    // Source Mix 1 shows the input alone.
    EXPECT_TRUE(pixelsMatchScaled(pixels(target), patternPixels(32, 32), 1.0f, 0));
}

// GL state outside what hosts promise to hand over, each seen to clip, drop or change the picture when
// a plugin relies on defaults. The picture must be the one drawn from the default state.
TEST_F(RealPluginFrames, HostileHostStateLeavesThePictureAlone) {
    const std::vector<std::vector<uint8_t>> expected = framesAfter([](GLuint) {});
    ASSERT_EQ(expected.size(), 3u);
    const std::vector<std::vector<uint8_t>> expectedMultisampled =
        framesAfter(HostRun{[](GLuint) {}, [] {}, true});
    ASSERT_EQ(expectedMultisampled.size(), 3u);

    HostileObjects host;
    host.create();
    // The host's framebuffer with a depth and stencil buffer of its own, cleared so that no fragment
    // passes the host's tests.
    auto attachDepthStencil = [&host](GLuint hostFbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, hostFbo);
        host.attachDepthStencil();
    };

    const struct {
        const char* name;
        std::function<void(GLuint)> apply;
        // Ends what apply began; the host's state is checked after every call in any case.
        std::function<void()> after = [] {};
        bool multisampled = false;
    } cases[] = {
        // A layer drawn into a sub-rectangle: the grid-sized heat targets lie outside the box.
        {"scissor box",
         [](GLuint) {
             glEnable(GL_SCISSOR_TEST);
             glScissor(16, 16, 16, 16);
         }},
        {"depth test against a near depth buffer",
         [&](GLuint fbo) {
             attachDepthStencil(fbo);
             glEnable(GL_DEPTH_TEST);
         }},
        {"stencil test nothing passes",
         [&](GLuint fbo) {
             attachDepthStencil(fbo);
             glEnable(GL_STENCIL_TEST);
             glStencilFunc(GL_EQUAL, 1, 0xFF);
         }},
        {"rasterizer discard", [](GLuint) { glEnable(GL_RASTERIZER_DISCARD); }},
        {"both faces culled",
         [](GLuint) {
             glEnable(GL_CULL_FACE);
             glCullFace(GL_FRONT_AND_BACK);
         }},
        {"polygon mode line", [](GLuint) { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); }},
        {"red writes masked", [](GLuint) { glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE); }},
        {"blending that keeps the destination",
         [](GLuint) {
             glEnable(GL_BLEND);
             glBlendFunc(GL_ZERO, GL_ONE);
         }},
        {"nearest, repeating sampler on units 0 and 1",
         [&](GLuint) {
             glBindSampler(0, host.samplers[0]);
             glBindSampler(1, host.samplers[0]);
         }},
        {"mipmap sampler on units 0 and 1",
         [&](GLuint) {
             glBindSampler(0, host.samplers[1]);
             glBindSampler(1, host.samplers[1]);
         }},
        // Allocating the heat targets would read from this buffer, which is too small for them.
        {"pixel-unpack buffer bound",
         [&](GLuint) { glBindBuffer(GL_PIXEL_UNPACK_BUFFER, host.unpackBuffer); }},
        {"logic op that inverts",
         [](GLuint) {
             glEnable(GL_COLOR_LOGIC_OP);
             glLogicOp(GL_COPY_INVERTED);
         }},
        // The host's framebuffer multisampled and the output at half opacity.
        {"alpha to coverage", [](GLuint) { glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE); }, [] {}, true},
        {"alpha to one", [](GLuint) { glEnable(GL_SAMPLE_ALPHA_TO_ONE); }, [] {}, true},
        {"sample coverage of a quarter",
         [](GLuint) {
             glEnable(GL_SAMPLE_COVERAGE);
             glSampleCoverage(0.25f, GL_FALSE);
         },
         [] {}, true},
        {"sample mask of one sample",
         [](GLuint) {
             glEnable(GL_SAMPLE_MASK);
             glSampleMaski(0, 0x1);
         },
         [] {}, true},
        // Draws of triangles are refused while points are captured.
        {"transform feedback capturing points",
         [&](GLuint) {
             glUseProgram(host.captureProgram);
             glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, host.captureBuffer);
             glBeginTransformFeedback(GL_POINTS);
         },
         [] {
             // Still capturing, with its program: ending it raises nothing.
             glEndTransformFeedback();
             EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
             glUseProgram(0);
             glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
         }},
        // GL has no query for it: the plugin draws under the host's condition and leaves it running.
        {"conditional render on a query that passed",
         [&](GLuint) { glBeginConditionalRender(host.passedQuery, GL_QUERY_WAIT); },
         [] {
             glEndConditionalRender();
             EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::vector<uint8_t>> drawn =
            framesAfter(HostRun{c.apply, c.after, c.multisampled});
        const std::vector<std::vector<uint8_t>>& wanted = c.multisampled ? expectedMultisampled : expected;
        ASSERT_EQ(drawn.size(), wanted.size());
        for (size_t frame = 0; frame < drawn.size(); ++frame) {
            EXPECT_TRUE(pixelsMatchScaled(drawn[frame], wanted[frame], 1.0f, 0)) << "frame " << frame;
        }
        // Back to the defaults for the next case, whatever the frame left.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        glDisable(GL_RASTERIZER_DISCARD);
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        glBindSampler(0, 0);
        glBindSampler(1, 0);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glDisable(GL_COLOR_LOGIC_OP);
        glLogicOp(GL_COPY);
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glDisable(GL_SAMPLE_ALPHA_TO_ONE);
        glDisable(GL_SAMPLE_COVERAGE);
        glSampleCoverage(1.0f, GL_FALSE);
        glDisable(GL_SAMPLE_MASK);
        glSampleMaski(0, ~0u);
    }
    host.release();
}

}  // namespace
}  // namespace frames
