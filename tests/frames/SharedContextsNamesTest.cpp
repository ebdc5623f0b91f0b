// One instance drawn in five contexts of a share group, made and destroyed in different orders, with
// every vertex-array and framebuffer name the plugin makes, binds and deletes recorded per context.
// Pictures cannot show a framebuffer used in the wrong context where the driver shares them (Mesa
// does); the record shows it on any driver.
#include <optional>
#include <string>
#include <vector>

#include "EmberplateFrames.h"
#include "SharedContextsEgl.h"
#include "SharedContextsRecorder.h"

namespace frames {
namespace {

enum class Op { Make, Draw, Destroy, Release };

struct Step {
    Op op;
    char context;  // 'A' to 'Z'
};

// Steps written as "+A" (make), "A" (draw), "-A" (destroy) and "!A" (release the instance there).
std::vector<Step> steps(const std::string& script) {
    std::vector<Step> parsed;
    for (size_t i = 0; i < script.size(); ++i) {
        const char c = script[i];
        if (c == ' ') continue;
        const Op op = c == '+' ? Op::Make : c == '-' ? Op::Destroy : c == '!' ? Op::Release : Op::Draw;
        if (op != Op::Draw) ++i;
        parsed.push_back(Step{op, script[i]});
    }
    return parsed;
}

struct Context {
    std::optional<SharedContext> context;
    ffglhost::HostFramebuffer target;
    bool drew = false;
};

class SharedContextNames : public RealPluginFrames {
protected:
    void TearDown() override {
        stopRecordingContainers();
        RealPluginFrames::TearDown();
    }
};

TEST_F(SharedContextNames, NoNameMadeInOneContextIsBoundOrDeletedInAnother) {
    const struct {
        const char* name;
        const char* script;
        // The context of release never lost its row, so all the plugin made there goes.
        bool releaseLeavesNothingThere;
    } cases[] = {
        {"three in turn, then in another order", "+A +B +C A B C B A C !A -A -B -C", true},
        {"released where it never drew", "+A +B +C +D +E A B C D A C B D !E -C -A -E -D -B", true},
        {"contexts destroyed and made again between frames",
         "+A +B +C A B C -B +D D C A D -A +E E C D E !C -D -C -E", true},
        {"more contexts than the instance keeps rows for",
         "+A +B +C +D +E A B C D E A B C D E C !B -E -D -C -B -A", false},
        {"released after its context of the last frame went", "+A +B +C +D +E E D C B A B -B !D -A -C -D -E",
         false},
    };
    const SharedContext own = SharedContext::current();
    ASSERT_TRUE(own.made());
    const ffglhost::InputTexture& input = patternInput(16, 16);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(own.makeCurrent());
        ffglhost::HostInstance* instance = instantiate(16, 16);
        ASSERT_NE(instance, nullptr);
        startRecordingContainers();
        std::vector<uint8_t> expected;
        Context contexts[26];
        for (const Step& step : steps(c.script)) {
            SCOPED_TRACE(std::string(1, step.context));
            Context& here = contexts[step.context - 'A'];
            if (step.op == Op::Make) {
                ASSERT_TRUE(own.makeCurrent());
                here.context.emplace(SharedContext::sharingCurrent());
                ASSERT_TRUE(here.context->made());
                ASSERT_TRUE(here.context->makeCurrent());
                ASSERT_TRUE(ffglhost::createHostFramebuffer(here.target, 16, 16, {0, 255, 0, 255}));
                here.drew = false;
                continue;
            }
            ASSERT_TRUE(here.context.has_value() && here.context->makeCurrent());
            const EGLContext handle = here.context->handle();
            if (step.op == Op::Draw) {
                requestReset(*instance);
                ASSERT_EQ(instance->processFrame(&input, here.target), FF_SUCCESS);
                EXPECT_EQ(stateProblem(), "");
                if (expected.empty()) expected = pixels(here.target);
                EXPECT_TRUE(pixelsMatchScaled(pixels(here.target), expected, 1.0f, 0));
                // The plugin draws through containers of its own in every context it draws in.
                EXPECT_GT(liveContainers(handle, ContainerKind::VertexArray), 0u);
                EXPECT_GT(liveContainers(handle, ContainerKind::Framebuffer), 0u);
                here.drew = true;
            } else if (step.op == Op::Release) {
                EXPECT_EQ(instance->destroy(), FF_SUCCESS);
                EXPECT_EQ(stateProblem(), "");
                if (c.releaseLeavesNothingThere) {
                    EXPECT_EQ(liveContainers(handle, ContainerKind::VertexArray), 0u);
                    EXPECT_EQ(liveContainers(handle, ContainerKind::Framebuffer), 0u);
                }
            } else {
                ffglhost::releaseHostFramebuffer(here.target);
                ASSERT_TRUE(own.makeCurrent());
                here.context.reset();
                recordContextDestroyed(handle);
            }
        }
        stopRecordingContainers();
        ASSERT_TRUE(own.makeCurrent());
        const std::vector<std::string> faults = containerFaults();
        std::string shown;
        for (size_t f = 0; f < faults.size() && f < 5; ++f) shown += "\n  " + faults[f];
        EXPECT_TRUE(faults.empty()) << faults.size() << " calls in the wrong context:" << shown;
    }
}

}  // namespace
}  // namespace frames
