// A plugin whose effect never becomes ready, so every frame is the framework's own pass-through: the
// baseline that the effect's frame time is compared against.
#include "FxPlugin.h"
#include "PluginRegistration.h"

namespace {

class PassThroughEffect : public fx::FxPlugin {
public:
    PassThroughEffect() : fx::FxPlugin(fx::PluginConfig{nullptr, 0, false, false}) {}

    // Declining the build leaves the framework drawing its pass-through; Render is then never called.
    bool BuildGL() override { return false; }
    void ReleaseGL(fx::GlRelease) override {}
    fx::RenderResult Render(fx::FrameContext&) override { return fx::RenderResult::NotReady; }
};

FFResult createInstance(CFFGLPlugin** instance) {
    *instance = new PassThroughEffect();
    return FF_SUCCESS;
}

const fx::PluginRegistration registration(
    fx::PluginDescription::effect("XpT0", "Vexlo PassBench", createInstance)
        .description("Framework pass-through, the baseline of the frame-time benchmark.")
        .about("Vexlo"));

}  // namespace
