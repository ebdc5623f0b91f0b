// A test-only effect for the two-thread test: one parameter of every kind for a second thread to set
// while frames render, and three observation rows that Render writes and the host reads back as
// display texts:
//   "Consumed"  the number of frames in which consumeEvent reported the "Reset" trigger
//   "Seen"      the trigger count that consumeEvent saw last
//   "Sane"      1 while every value Render read lay where the parameter model keeps it, else 0 for good
#include <glad/gl.h>

#include <cmath>

#include "FxPlugin.h"
#include "PluginRegistration.h"

namespace {

enum Row : int32_t { Level, Count, Switch, Mode, Reset, Label, Tint, Image, Consumed, Seen, Sane, RowCount };

const fx::ParamDesc rows[RowCount] = {
    {"Level", fx::ParamKind::Float, 0.5f, 0.0f, 10.0f, "Set", nullptr, 0},
    {"Count", fx::ParamKind::Integer, 3.0f, 0.0f, 100.0f, "Set", nullptr, 0},
    {"Switch", fx::ParamKind::Toggle, 0.0f, 0.0f, 1.0f, "Set", nullptr, 0},
    {"Mode", fx::ParamKind::Option, 0.0f, 0.0f, 0.0f, "Set", "a|b|c", 0},
    {"Reset", fx::ParamKind::Event, 0.0f, 0.0f, 1.0f, "Set", nullptr, 0},
    {"Label", fx::ParamKind::Text, 0.0f, 0.0f, 0.0f, "Set", "label", 0},
    {"Tint", fx::ParamKind::Color, 0.0f, 0.0f, 0.0f, "Set", nullptr, 0x336699},
    {"Image", fx::ParamKind::File, 0.0f, 0.0f, 0.0f, "Set", "png", 0},
    {"Consumed", fx::ParamKind::Integer, 0.0f, 0.0f, 1e7f, "Seen", nullptr, 0},
    {"Seen", fx::ParamKind::Integer, 0.0f, 0.0f, 1e7f, "Seen", nullptr, 0},
    {"Sane", fx::ParamKind::Toggle, 1.0f, 0.0f, 1.0f, "Seen", nullptr, 0},
};

bool within(float v, float lo, float hi) {
    return v >= lo && v <= hi;
}

class ThreadProbe : public fx::FxPlugin {
public:
    ThreadProbe() : fx::FxPlugin(fx::PluginConfig{rows, RowCount, false, true}) {}

    bool BuildGL() override { return true; }
    void ReleaseGL(fx::GlRelease) override {}

    fx::RenderResult Render(fx::FrameContext& frame) override {
        if (consumeEvent(Reset)) ++consumed;
        publish(Consumed, static_cast<float>(consumed));
        publish(Seen, static_cast<float>(consumedTriggers(Reset)));

        // Each value read once: the setter may change it between two reads.
        const float level = param(Level), count = param(Count), toggle = param(Switch), mode = param(Mode);
        bool sane = within(level, 0.0f, 10.0f) && within(count, 0.0f, 100.0f) && count == std::floor(count) &&
                    (toggle == 0.0f || toggle == 1.0f) && mode >= 0.0f && mode == std::floor(mode);
        const std::array<float, 4> tint = color(Tint);
        for (const float c : tint) sane = sane && within(c, 0.0f, 1.0f);
        sane = sane && text(Label).size() <= 4096 && text(Image).size() <= 4096;
        sane = sane && within(frame.audioLow, 0.0f, 1.0f) && within(frame.audioBands[31], 0.0f, 1.0f);
        if (!sane) publish(Sane, 0.0f);

        glClearColor(tint[0], tint[1], tint[2], tint[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        return fx::RenderResult::Drawn;
    }

private:
    int32_t consumed = 0;
};

FFResult createProbe(CFFGLPlugin** instance) {
    *instance = new ThreadProbe();
    return FF_SUCCESS;
}

const fx::PluginRegistration registration(
    fx::PluginDescription::effect("RThP", "Thread Probe", createProbe)
        .description("Test effect for parameters set from a second thread")
        .about("Vexlo tests"));

}  // namespace
