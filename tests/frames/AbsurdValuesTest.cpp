// Option values far past the last label, as a host or a saved composition may send them: each must
// draw exactly what the last label draws (Glyphs "None", Palette "Custom", Cell Shape "Diamond", Heat
// From "Saturation"), never what an overflowed integer conversion happens to pick.
#include <glad/gl.h>

#include <limits>
#include <string>
#include <vector>

#include "EmberplateFrames.h"

namespace frames {
namespace {

class AbsurdValues : public RealPluginFrames {
protected:
    // One 96x96 frame of a fresh instance with one option set, started over from its picture.
    std::vector<uint8_t> frameWith(const std::string& option, float value) {
        ffglhost::HostInstance* instance = instantiate(96, 96);
        EXPECT_NE(instance, nullptr);
        if (instance == nullptr) return {};
        EXPECT_EQ(instance->setFloat(parameterIndex(option), value), FF_SUCCESS);
        requestReset(*instance);
        const ffglhost::HostFramebuffer& target = framebuffer(96, 96, {0, 255, 0, 255});
        EXPECT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
        EXPECT_EQ(stateProblem(), "");
        return pixels(target);
    }

    void SetUp() override {
        RealPluginFrames::SetUp();
        if (HasFatalFailure()) return;
        input = patternInput(96, 96);
    }

    ffglhost::InputTexture input;
};

TEST_F(AbsurdValues, OptionsPastTheLastLabelDrawTheLastLabel) {
    const struct {
        const char* option;
        float last;   // index of the last label
        float other;  // an index that draws differently, so the comparison can tell them apart
    } cases[] = {
        {"Glyphs", 3.0f, 0.0f},
        {"Palette", 7.0f, 0.0f},
        {"Cell Shape", 2.0f, 0.0f},
        {"Heat From", 5.0f, 2.0f},
    };
    const float absurd[] = {2.2e9f, 4294967296.0f, 1e10f, 3e38f, std::numeric_limits<float>::max()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const std::vector<uint8_t> expected = frameWith(c.option, c.last);
        ASSERT_FALSE(expected.empty());
        ASSERT_NE(frameWith(c.option, c.other), expected) << "the last label draws like another";
        for (const float value : absurd) {
            EXPECT_TRUE(pixelsMatchScaled(frameWith(c.option, value), expected, 1.0f, 0))
                << "value " << value;
        }
    }
}

}  // namespace
}  // namespace frames
