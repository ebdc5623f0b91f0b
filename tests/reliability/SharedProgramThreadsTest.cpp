// Two render threads, each with its own context of one share group and an instance of its own with
// its own settings, draw at the same time with the programs their group shares. Uniform values belong
// to a program, so every context of the group sees the values any thread sets: each frame must still
// be its own instance's picture. Run under ThreadSanitizer by scripts/tsan.sh, which also sees the
// program registry and the sets' locks.
#include <glad/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GlContext.h"
#include "GlObjectCounts.h"
#include "HostGl.h"
#include "HostInstance.h"
#include "PluginLibrary.h"
#include "SharedContextsEgl.h"

namespace reliability {
namespace {

constexpr int Size = 32;
constexpr int Frames = 40;

FFUInt32 parameterIndex(const ffglhost::PluginLibrary& library, const std::string& name) {
    for (FFUInt32 index = 0; index < library.numParameters(); ++index) {
        const char* found = library.parameterName(index);
        if (found != nullptr && name == found) return index;
    }
    ADD_FAILURE() << "no parameter " << name;
    return 0;
}

// What one render thread saw: its frames that differed from its first, and its first frame.
struct ThreadRun {
    bool ready = false;
    int differing = 0;
    std::vector<uint8_t> first;
};

TEST(SharedProgramThreads, EachThreadDrawsItsOwnInstancesPicture) {
    std::string error;
    const std::unique_ptr<ffglhost::GlContext> own = ffglhost::createGlContext(error);
    ASSERT_NE(own, nullptr) << error;
    const frames::SharedContext sharing = frames::SharedContext::sharingCurrent();
    ASSERT_TRUE(sharing.made());
    const ffglhost::GlObjectCounts before = ffglhost::countGlObjects();
    own->doneCurrent();

    ffglhost::PluginLibrary library;
    ASSERT_TRUE(library.load(EMBERPLATE_PATH)) << library.error();
    ASSERT_EQ(library.initialise(), FF_SUCCESS);
    const FFUInt32 reset = parameterIndex(library, "Reset");
    const FFUInt32 opacity = parameterIndex(library, "FX Opacity");
    const std::array<float, 2> opacities = {1.0f, 0.5f};
    std::array<ThreadRun, 2> runs;
    std::atomic<int> waiting{2};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < runs.size(); ++t) {
        threads.emplace_back([&, t] {
            ThreadRun& run = runs[t];
            if (!(t == 0 ? own->makeCurrent() : sharing.makeCurrent())) return;
            std::vector<uint8_t> texels(size_t(Size) * Size * 4);
            for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 7 + i / 4);
            ffglhost::InputTexture input;
            ffglhost::HostFramebuffer target;
            ffglhost::HostInstance instance(library);
            run.ready = ffglhost::createInputTexture(input, Size, Size, texels.data()) &&
                        ffglhost::createHostFramebuffer(target, Size, Size) && instance.create(Size, Size) &&
                        instance.setFloat(opacity, opacities[t]) == FF_SUCCESS;
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            for (int frame = 0; run.ready && frame < Frames; ++frame) {
                // Each frame starts the heat field over: it depends on the picture and settings only.
                instance.setFloat(reset, 0.0f);
                instance.setFloat(reset, 1.0f);
                run.ready = instance.processFrame(&input, target) == FF_SUCCESS;
                const std::vector<uint8_t> pixels =
                    ffglhost::readPixelsRgba8(target.framebuffer, 0, 0, Size, Size);
                if (frame == 0) {
                    run.first = pixels;
                } else if (pixels != run.first) {
                    ++run.differing;
                }
            }
            instance.destroy();
            ffglhost::releaseHostFramebuffer(target);
            ffglhost::releaseInputTexture(input);
            glFinish();
            if (t == 0) {
                own->doneCurrent();
            } else {
                eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    for (size_t t = 0; t < runs.size(); ++t) {
        SCOPED_TRACE("thread " + std::to_string(t));
        ASSERT_TRUE(runs[t].ready);
        EXPECT_EQ(runs[t].differing, 0) << "frames that were not the instance's own picture";
    }
    // Half the opacity halves every premultiplied channel: the two instances drew their own settings.
    ASSERT_EQ(runs[0].first.size(), runs[1].first.size());
    int unlike = 0;
    for (size_t i = 0; i < runs[0].first.size(); ++i) {
        unlike += std::abs(int(runs[0].first[i]) * 0.5 - int(runs[1].first[i])) > 1.0 ? 1 : 0;
    }
    EXPECT_EQ(unlike, 0);

    ASSERT_TRUE(own->makeCurrent());
    const ffglhost::GlObjectCounts after = ffglhost::countGlObjects();
    EXPECT_EQ(after.programs, before.programs) << "the last instance left its group's programs";
    EXPECT_EQ(after.buffers, before.buffers);
    EXPECT_EQ(library.deinitialise(), FF_SUCCESS);
}

}  // namespace
}  // namespace reliability
