// One instance drawn in turn in several contexts of one share group, as a host that renders its
// preview and its output on different contexts does. Textures and programs are shared between them,
// vertex arrays and framebuffers are not: every frame must still be the effect's picture, in every
// context, never a success with nothing drawn.
#include <glad/gl.h>

#include <string>
#include <vector>

#include "ContextLocal.h"
#include "EmberplateFrames.h"
#include "SharedContextsEgl.h"

namespace frames {
namespace {

namespace gl = fx::gl;

using SharedContexts = RealPluginFrames;

TEST_F(SharedContexts, EveryFrameInEveryContextIsTheEffectsPicture) {
    const struct {
        const char* name;
        int others;          // contexts besides the test's own
        bool leavesNothing;  // GL objects in the test's context back to where they were
    } cases[] = {
        {"as many contexts as an instance keeps containers for", gl::MaxContexts - 1, true},
        // Every frame then takes the row of the context that drew least recently; the containers of
        // the context that had it cannot be deleted from here.
        {"two contexts more", gl::MaxContexts + 1, false},
    };
    const SharedContext first = SharedContext::current();
    ASSERT_TRUE(first.made());
    const ffglhost::InputTexture& input = patternInput(32, 32);
    const ffglhost::HostFramebuffer& own = framebuffer(32, 32, {0, 255, 0, 255});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ffglhost::GlObjectCounts before = ffglhost::countGlObjects();
        ffglhost::HostInstance* instance = instantiate(32, 32);
        ASSERT_NE(instance, nullptr);
        requestReset(*instance);
        ASSERT_EQ(instance->processFrame(&input, own), FF_SUCCESS);
        const std::vector<uint8_t> expected = pixels(own);
        ASSERT_FALSE(allPixelsAre(expected, {0, 255, 0, 255}, 8)) << "the effect drew nothing";

        // Host framebuffers are containers too: each context gets its own.
        struct Other {
            SharedContext context;
            ffglhost::HostFramebuffer target;
        };
        std::vector<Other> others;
        for (int o = 0; o < c.others; ++o) {
            others.push_back(Other{SharedContext::sharingCurrent(), {}});
            ASSERT_TRUE(others.back().context.made());
            ASSERT_TRUE(others.back().context.makeCurrent());
            ASSERT_TRUE(ffglhost::createHostFramebuffer(others.back().target, 32, 32, {0, 255, 0, 255}));
            ASSERT_TRUE(first.makeCurrent());
        }

        for (int round = 0; round < 2; ++round) {
            for (size_t o = 0; o <= others.size(); ++o) {
                SCOPED_TRACE("round " + std::to_string(round) + ", context " + std::to_string(o));
                const bool firstContext = o == others.size();
                ASSERT_TRUE(firstContext ? first.makeCurrent() : others[o].context.makeCurrent());
                const ffglhost::HostFramebuffer& target = firstContext ? own : others[o].target;
                glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
                glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                requestReset(*instance);
                ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
                EXPECT_TRUE(pixelsMatchScaled(pixels(target), expected, 1.0f, 0));
                EXPECT_EQ(stateProblem(), "");
            }
        }

        for (Other& other : others) {
            ASSERT_TRUE(other.context.makeCurrent());
            ffglhost::releaseHostFramebuffer(other.target);
        }
        ASSERT_TRUE(first.makeCurrent());
        EXPECT_EQ(instance->destroy(), FF_SUCCESS);
        EXPECT_EQ(stateProblem(), "");
        others.clear();
        if (c.leavesNothing) {
            const ffglhost::GlObjectCounts after = ffglhost::countGlObjects();
            EXPECT_TRUE(after == before)
                << "framebuffers " << before.framebuffers << " -> " << after.framebuffers
                << ", vertex arrays " << before.vertexArrays << " -> " << after.vertexArrays << ", textures "
                << before.textures << " -> " << after.textures;
        }
    }
}

}  // namespace
}  // namespace frames
