// The parameter model's effect-facing side, which no host call shows: triggers counted and consumed
// once per frame, colours handed back as RGBA, and refusals by kind. No GL: instances are never
// given a context here.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "FxPlugin.h"

namespace {

const fx::ParamDesc table[] = {
    {"Fire", fx::ParamKind::Event, 0.0f, 0.0f, 1.0f, nullptr, nullptr, 0},
    {"Tint", fx::ParamKind::Color, 0.0f, 0.0f, 1.0f, nullptr, nullptr, 0x08103Au},
    {"Caption", fx::ParamKind::Text, 0.0f, 0.0f, 0.0f, nullptr, "x", 0},
    {"Clip", fx::ParamKind::File, 0.0f, 0.0f, 0.0f, nullptr, "mov", 0},
};
// Host indices: Fire 0, Tint 1..4, Caption 5, Clip 6, Audio FFT 7.
constexpr FFUInt32 fire = 0, hue = 1, saturation = 2, brightness = 3, alpha = 4, caption = 5, clip = 6,
                   audio = 7;

class Model : public fx::FxPlugin {
public:
    Model() : fx::FxPlugin(fx::PluginConfig{table, 4, false, true}) {}
    bool BuildGL() override { return true; }
    void ReleaseGL(fx::GlRelease) override {}
    fx::RenderResult Render(fx::FrameContext&) override { return fx::RenderResult::NotReady; }

    using fx::FxPlugin::color;
    using fx::FxPlugin::consumeEvent;
};

TEST(ParamModel, EventTriggersAreConsumedOncePerChange) {
    Model m;
    EXPECT_FALSE(m.consumeEvent(0));  // a fresh instance has seen nothing

    // Applied in order to one instance; after each, one frame asks for the trigger.
    const struct {
        std::vector<float> sent;
        bool consumed;
    } cases[] = {
        {{0.0f, 1.0f}, true},                                    // a rising edge
        {{1.0f}, false},                                         // held high: no new edge
        {{0.3f, 0.8f}, true},                                    // 0.3 counts as low
        {{0.8f}, false},      {{0.0f, 1.0f, 0.0f, 1.0f}, true},  // two edges between frames: one trigger
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        for (float x : cases[i].sent) {
            ASSERT_EQ(m.SetFloatParameter(fire, x), FF_SUCCESS);
        }
        EXPECT_EQ(m.consumeEvent(0), cases[i].consumed);
        EXPECT_FALSE(m.consumeEvent(0));
    }
    // Rows that are no event, or no row at all, never report a trigger.
    EXPECT_FALSE(m.consumeEvent(1));
    EXPECT_FALSE(m.consumeEvent(-1));
    EXPECT_FALSE(m.consumeEvent(4));
}

TEST(ParamModel, ColoursComeBackAsRgba) {
    Model m;
    const std::array<float, 4> start = m.color(1);
    EXPECT_NEAR(start[0], 8.0f / 255.0f, 1e-5);
    EXPECT_NEAR(start[1], 16.0f / 255.0f, 1e-5);
    EXPECT_NEAR(start[2], 58.0f / 255.0f, 1e-5);
    EXPECT_EQ(start[3], 1.0f);

    // One hue per sector of the colour wheel, full saturation and brightness.
    const struct {
        float hue;
        float rgb[3];
    } cases[] = {
        {0.0f, {1, 0, 0}}, {1.0f / 6.0f, {1, 1, 0}},     {2.0f / 6.0f, {0, 1, 0}},
        {0.5f, {0, 1, 1}}, {4.0f / 6.0f, {0, 0, 1}},     {5.0f / 6.0f, {1, 0, 1}},
        {1.0f, {1, 0, 0}}, {1.0f / 12.0f, {1, 0.5f, 0}},
    };
    ASSERT_EQ(m.SetFloatParameter(saturation, 1.0f), FF_SUCCESS);
    ASSERT_EQ(m.SetFloatParameter(brightness, 1.0f), FF_SUCCESS);
    ASSERT_EQ(m.SetFloatParameter(alpha, 0.25f), FF_SUCCESS);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hue);
        ASSERT_EQ(m.SetFloatParameter(hue, c.hue), FF_SUCCESS);
        const std::array<float, 4> rgba = m.color(1);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(rgba[k], c.rgb[k], 1e-5);
        }
        EXPECT_EQ(rgba[3], 0.25f);
    }
    // Grey: no saturation, any hue.
    ASSERT_EQ(m.SetFloatParameter(saturation, 0.0f), FF_SUCCESS);
    ASSERT_EQ(m.SetFloatParameter(brightness, 0.5f), FF_SUCCESS);
    const std::array<float, 4> grey = m.color(1);
    EXPECT_EQ(grey[0], 0.5f);
    EXPECT_EQ(grey[1], 0.5f);
    EXPECT_EQ(grey[2], 0.5f);
}

TEST(ParamModel, RefusalsByKind) {
    Model m;
    // Numbers for texts are refused; numbers for the audio buffer are dropped.
    EXPECT_EQ(m.SetFloatParameter(caption, 1.0f), FF_FAIL);
    EXPECT_EQ(m.SetFloatParameter(clip, 1.0f), FF_FAIL);
    EXPECT_EQ(m.SetFloatParameter(audio, 1.0f), FF_SUCCESS);
    EXPECT_EQ(m.GetFloatParameter(audio), 0.0f);
    // Texts for the audio buffer, or past the end, are refused.
    EXPECT_EQ(m.SetTextParameter(audio, "x"), FF_FAIL);
    EXPECT_EQ(m.SetTextParameter(8, "x"), FF_FAIL);
    EXPECT_STREQ(m.GetTextParameter(8), "");
    EXPECT_STREQ(m.GetTextParameter(caption), "x");
    // The audio buffer's elements live in the parameter record the analysis reads.
    FFUInt32 count = 0;
    EXPECT_NE(m.GetParamElementValues(audio, count), nullptr);
    EXPECT_EQ(count, 2048u);
}

}  // namespace
