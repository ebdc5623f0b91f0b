// A test-only effect that draws its input on even frames and nothing at all on odd ones, leaving the
// host's framebuffer as the host handed it over: what a host gets on an odd frame is what it cleared
// the framebuffer to, never the frame before.
#include "FxPlugin.h"
#include "PluginRegistration.h"

namespace {

class FlickerEffect : public fx::FxPlugin {
public:
    FlickerEffect() : fx::FxPlugin(fx::PluginConfig{nullptr, 0, false, false}) {}

    bool BuildGL() override { return true; }
    void ReleaseGL(fx::GlRelease) override {}
    fx::RenderResult Render(fx::FrameContext& frame) override {
        if (frame.frameIndex % 2 == 0) {
            DrawTexture(frame, 1.0f);
        }
        return fx::RenderResult::Drawn;
    }
};

FFResult createInstance(CFFGLPlugin** instance) {
    *instance = new FlickerEffect();
    return FF_SUCCESS;
}

const fx::PluginRegistration registration(
    fx::PluginDescription::effect("XfL1", "Vexlo FlickerProbe", createInstance)
        .description("Draws its input on even frames and nothing on odd ones (tests only).")
        .about("Vexlo"));

}  // namespace
