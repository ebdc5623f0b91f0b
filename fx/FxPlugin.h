// The framework base between the plugin instance interface and an effect: a parameter model built
// from the effect's static table, and the per-frame machinery that builds the effect's GL objects on
// the first frame, sets the GL state the passes depend on, fills a FrameContext, calls the effect
// under guards, and hands the host back its framebuffer, viewport and a fixed set of GL defaults
// after every frame.
//
// The framework's state is its own: an effect overrides the three hooks and reaches parameters,
// events and drawing only through the small protected API below.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "CFFGLPlugin.h"
#include "FrameContext.h"
#include "ParamTypes.h"

namespace fx {

// What Render did with the frame.
enum class RenderResult {
    Drawn,     // the effect's picture is in the host's target
    NotReady,  // nothing usable drawn (no picture, targets that cannot be made): show the input
};

// What ReleaseGL may do with the effect's GL objects.
enum class GlRelease {
    // The current context is of the share group the objects were made in: delete them.
    Delete,
    // It is not: a host may end an instance while a context of another group is current, where the
    // names of the effect's textures, buffers and samplers are other objects, the host's among them.
    // Let go of them without a GL call (abandonToGroup()): they end with their group. Shared program
    // sets are released as always; they prove their group themselves.
    AbandonToGroup,
};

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
    // that failed part-way or never ran; Render draws into frame.hostFbo within frame.viewport, or
    // answers NotReady and leaves the frame to the framework's pass-through.
    virtual bool BuildGL() = 0;
    virtual void ReleaseGL(GlRelease release) = 0;
    virtual RenderResult Render(FrameContext& frame) = 0;

protected:
    // Current value of a table row in the row's own unit; 0 for a row outside the table; an Option row
    // answers at most its last label's index. The host may change it between two calls, so read each
    // row once per frame.
    float param(int32_t row) const;
    // Colour of a Color row as red, green, blue, alpha; all 0 for a row outside the table.
    std::array<float, 4> color(int32_t row) const;
    // True when the event row was triggered since the previous call for that row.
    bool consumeEvent(int32_t row);
    // Triggers of the event row that consumeEvent has taken so far, as the host counted them.
    int32_t consumedTriggers(int32_t row) const;
    // A copy of a Text or File row's text.
    std::string text(int32_t row) const;
    // Stores a value of the effect's own making in a row (a meter, an observation), for the host to
    // read back like any parameter value.
    void publish(int32_t row, float value);

    // Binds the host's framebuffer and viewport of this frame.
    static void bindHostTarget(const FrameContext& frame);
    // Draws one triangle over the viewport with the program, textures and uniforms the caller set.
    void drawFullscreen() const;
    // Draws the input texture over the viewport, scaled by opacity; leaves framebuffer and blending.
    void DrawTexture(const FrameContext& frame, float opacity);

private:
    struct State;

    void declareParameters();
    void runFirstFrameBuild(const FrameContext& frame);
    void renderEffect(FrameContext& frame);
    // The input unchanged with blending off, or transparent black without input.
    void DrawPassThrough(const FrameContext& frame);
    // DrawTexture; false, with nothing drawn, without an input or a pass-through program.
    bool drawInput(const FrameContext& frame, float opacity);

    std::unique_ptr<State> state;
};

}  // namespace fx
