// The framework base between the plugin instance interface and an effect: a parameter model built
// from the effect's static table, and the per-frame machinery that builds the effect's GL objects on
// the first frame, fills a FrameContext, calls the effect under guards, and hands the host back its
// framebuffer, viewport and a fixed set of GL defaults after every frame.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CFFGLPlugin.h"
#include "FrameClock.h"
#include "FrameContext.h"
#include "GlProgram.h"
#include "ParamTypes.h"

namespace fx {

class FxPlugin : public CFFGLPlugin {
public:
    explicit FxPlugin(const PluginConfig& config);
    ~FxPlugin() override;

    FFResult InitGL(const FFGLViewportStruct* viewport) override;
    FFResult DeInitGL() override;
    char* GetParameterDisplay(FFUInt32 index) override;
    FFResult SetFloatParameter(FFUInt32 index, float value) override;
    FFResult SetTextParameter(FFUInt32 index, const char* value) override;
    float GetFloatParameter(FFUInt32 index) override;
    char* GetTextParameter(FFUInt32 index) override;
    FFResult ProcessOpenGL(ProcessOpenGLStruct* frame) override;

    // Effect hooks. BuildGL runs once on the first accepted frame; ReleaseGL must cope with a BuildGL
    // that failed part-way or never ran; Render draws into frame.hostFbo within frame.viewport.
    virtual bool BuildGL() = 0;
    virtual void ReleaseGL() = 0;
    virtual void Render(FrameContext& frame) = 0;

protected:
    // True when the event row was triggered since the previous call for that row.
    bool consumeEvent(int32_t row);
    // Colour of a Color row as red, green, blue, alpha.
    std::array<float, 4> colorParamRgba(int32_t row) const;

    // Draws the input texture over the viewport, scaled by opacity; leaves framebuffer and blending.
    void DrawTexture(const FrameContext& frame, float opacity);
    // The input unchanged with blending off, or transparent black without input.
    void DrawPassThrough(const FrameContext& frame);

    // Parameter model.
    PluginConfig config;
    std::vector<HostParamRef> hostMap;
    // Set by the host, possibly from another thread, while Render reads them.
    std::vector<RelaxedFloat> values;
    std::vector<RelaxedFloat> colors;
    std::vector<std::string> texts;
    std::unique_ptr<std::atomic<int32_t>[]> eventCounts;
    std::vector<int32_t> eventSeen;
    std::mutex textLock;
    char displayText[32];
    int32_t audioParam = -1;

    // Frame lifecycle.
    bool glReady = false;
    bool built = false;
    bool ready = false;
    uint32_t emptyVao = 0;
    gl::GlProgram passProgram;
    FrameClock clock;

private:
    void declareParameters();
    void runFirstFrameBuild(const FrameContext& frame);
};

}  // namespace fx
