// The thermal grid effect: sizes a grid of square cells from Cell Size and the viewport, keeps the
// heat field in two grid-sized float targets written in turn, and runs the heat simulation pass, the
// per-cell passes and then the thermal display pass into the host's framebuffer.
#pragma once

#include <cstdint>

#include "FxPlugin.h"
#include "GlTexture.h"
#include "ThermalPasses.h"

namespace emberplate {

class Emberplate : public fx::FxPlugin {
public:
    Emberplate();
    ~Emberplate() override;

    bool BuildGL() override;
    void ReleaseGL(fx::GlRelease release) override;
    fx::RenderResult Render(fx::FrameContext& frame) override;

private:
    Settings readSettings() const;

    ThermalPasses passes;
    ThermalField field;
    float effectTime = 0.0f;
    float cyclePhase = 0.0f;
    float audioBoost = 0.0f;
};

}  // namespace emberplate
