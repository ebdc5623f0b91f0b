// A plugin library for the entry tests: one table row of every parameter kind (and one of no kind),
// no video input, no audio buffer. Its effect only hands the frame on.
#include <iterator>

#include "FxPlugin.h"
#include "PluginRegistration.h"

namespace {

// Rows as the entry tests see them. "Bogus" has no kind and declares nothing, so Caption becomes
// index 2. The Color row Tint becomes four rows (hue, saturation, brightness and alpha), which
// puts Note at 10 and Upside at 11. Fixed has a range of width zero, and Upside has its minimum
// above its maximum.
const fx::ParamDesc probeParams[] = {
    {"Count", fx::ParamKind::Integer, 3.0f, -10.0f, 10.0f, "Numbers", nullptr, 0},
    {"Fixed", fx::ParamKind::Float, 0.5f, 0.5f, 0.5f, "Numbers", nullptr, 0},
    {"Bogus", fx::ParamKind(42), 1.0f, 0.0f, 1.0f, "Numbers", nullptr, 0},
    {"Caption", fx::ParamKind::Text, 0.0f, 0.0f, 0.0f, "Words", "hello", 0},
    {"Clip", fx::ParamKind::File, 0.0f, 0.0f, 0.0f, "Words", "mov", 0},
    {"Blank", fx::ParamKind::Option, 0.0f, 0.0f, 0.0f, nullptr, "", 0},
    {"Gaps", fx::ParamKind::Option, 2.0f, 0.0f, 0.0f, "", "a||b|", 0},
    {"Tint", fx::ParamKind::Color, 0.0f, 0.0f, 1.0f, "Looks", nullptr, 0xFF0000u},
    {"Note", fx::ParamKind::File, 0.0f, 0.0f, 0.0f, nullptr, nullptr, 0},
    {"Upside", fx::ParamKind::Float, 1.5f, 2.0f, 1.0f, nullptr, nullptr, 0},
};

class Probe : public fx::FxPlugin {
public:
    // The row count comes from std::size of the table, so adding a row keeps the count in step.
    Probe() : fx::FxPlugin(fx::PluginConfig{probeParams, int32_t(std::size(probeParams)), true, false}) {}

    bool BuildGL() override { return true; }
    void ReleaseGL(fx::GlRelease) override {}
    // Draws nothing. The entry tests expect such a source to still succeed and leave a cleared
    // frame.
    fx::RenderResult Render(fx::FrameContext&) override { return fx::RenderResult::NotReady; }
};

// A null out-pointer fails rather than being written through.
FFResult createInstance(CFFGLPlugin** instance) {
    if (instance == nullptr) {
        return FF_FAIL;
    }
    *instance = new Probe();
    return FF_SUCCESS;
}

// Names no framework hook of its own, so the entry tests can check that registration alone
// supplies them.
const fx::PluginRegistration registration(fx::PluginDescription::source("VxPb", "Vexlo ParamProbe",
                                                                        createInstance)
                                              .description("Every parameter kind")
                                              .about("Vexlo"));

}  // namespace
