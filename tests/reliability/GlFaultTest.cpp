// A context that refuses what the effect needs, injected under the real plugin (GlFaultInjection.h):
// the float heat field, its framebuffer, one of the program links, or every error query. The
// host must get an answer to every frame, the input shown where the effect cannot draw (transparent
// black when not even the pass-through could be built), no GL error and the promised state, and no
// GL object left behind once the instance is gone. Faults that strike a single frame pass with it;
// a failed build stays failed until GL is initialised again.
#include <glad/gl.h>

#include <cstdlib>

#include "GlFaultInjection.h"
#include "ReliabilityFixture.h"

namespace reliability {
namespace {

enum class Shows { Input, Transparent };

int differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    int count = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            if (std::abs(int(a[i + c]) - int(b[i + c])) > tolerance) {
                ++count;
                break;
            }
        }
    }
    return count;
}

class GlFaults : public ReliabilityTest {
protected:
    void SetUp() override {
        ReliabilityTest::SetUp();
        if (HasFatalFailure()) return;
        load(EMBERPLATE_PATH);
    }
    void TearDown() override {
        glfault::disarm();
        ReliabilityTest::TearDown();
    }
};

TEST_F(GlFaults, RefusedResourcesFallBackAndLeakNothing) {
    constexpr int Size = 32;
    const struct {
        const char* name;
        glfault::Fault fault;
        int nth;
        Shows shows;
        // Programs alive while the instance lives, beyond those before it: the pass-through, and the
        // effect's heat pass, per-cell pass and the display variant its settings draw with, which is
        // built at the first frame that draws the display (none while the heat field is refused).
        int programs;
        // The fault costs only the frames it strikes.
        bool recovers;
        // Smooth on: the display draws with its other variant.
        bool smooth = false;
    } cases[] = {
        {"float heat field refused", glfault::Fault::RefuseFloatTextures, 0, Shows::Input, 3, true},
        {"heat framebuffer incomplete", glfault::Fault::IncompleteFramebuffers, 0, Shows::Input, 3, true},
        {"every error query answers an error", glfault::Fault::EndlessErrors, 0, Shows::Input, 3, true},
        {"pass-through program fails to link", glfault::Fault::FailNthLink, 1, Shows::Transparent, 0, false},
        {"heat program fails to link", glfault::Fault::FailNthLink, 2, Shows::Input, 1, false},
        {"per-cell program fails to link", glfault::Fault::FailNthLink, 3, Shows::Input, 1, false},
        // Display programs are built when a frame first needs them; one that failed is not tried again.
        {"the defaults' display variant fails to link", glfault::Fault::FailNthLink, 4, Shows::Input, 3,
         false},
        {"Smooth's display variant fails to link", glfault::Fault::FailNthLink, 4, Shows::Input, 3, false,
         true},
    };
    const ffglhost::InputTexture& input = patternInput(Size, Size);
    const std::vector<uint8_t> picture = patternPixels(Size, Size);
    const std::vector<uint8_t> transparent(picture.size(), 0);
    const ffglhost::HostFramebuffer& target = byteTarget(Size, Size);
    const ffglhost::GlObjectCounts before = ffglhost::countGlObjects();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        glfault::arm(c.fault, c.nth);
        ffglhost::HostInstance instance(library, &glState);
        ASSERT_TRUE(instance.create(Size, Size));
        if (c.smooth) {
            ASSERT_EQ(instance.setFloat(parameter("Smooth"), 1.0f), FF_SUCCESS);
        }
        for (int frame = 0; frame < 3; ++frame) {
            ASSERT_EQ(instance.processFrame(&input, target), FF_SUCCESS) << "frame " << frame;
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "frame " << frame;
            const std::vector<uint8_t> out = ffglhost::readPixelsRgba8(target.framebuffer, 0, 0, Size, Size);
            EXPECT_EQ(differingPixels(out, c.shows == Shows::Input ? picture : transparent, 1), 0)
                << "frame " << frame;
        }
        EXPECT_EQ(ffglhost::countGlObjects().programs, before.programs + c.programs);

        glfault::disarm();
        ASSERT_EQ(instance.processFrame(&input, target), FF_SUCCESS);
        const std::vector<uint8_t> out = ffglhost::readPixelsRgba8(target.framebuffer, 0, 0, Size, Size);
        if (c.recovers) {
            EXPECT_GT(differingPixels(out, picture, 8), Size * Size / 4) << "the effect did not come back";
        } else {
            // No second build until GL is initialised again.
            EXPECT_EQ(differingPixels(out, c.shows == Shows::Input ? picture : transparent, 1), 0);
        }
        EXPECT_EQ(instance.destroy(), FF_SUCCESS);
        EXPECT_EQ(stateProblem(), "");
        const ffglhost::GlObjectCounts after = ffglhost::countGlObjects();
        EXPECT_TRUE(after == before) << describe(before) << " -> " << describe(after);
    }
    // Without this the plugin never went through the injected entry points and nothing was shown.
    EXPECT_GT(glfault::interceptedCalls(), 0);
}

}  // namespace
}  // namespace reliability
