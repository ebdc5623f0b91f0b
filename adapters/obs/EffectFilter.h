// The video filter: each frame it draws its target into a texture, runs the effect's instance on it
// in OBS's own context, on OBS's graphics thread, into a second texture, and draws that in the
// target's place. Nothing leaves the GPU; the instance and every GL object are made and released on
// the graphics thread.
#pragma once

#include <HostInstance.h>
#include <obs-module.h>

#include <cstdint>
#include <memory>

#include "AudioFeed.h"
#include "EffectSettings.h"
#include "ObsGlState.h"

namespace obsfilter {

// The filter's description for obs_register_source.
obs_source_info effectFilterInfo();

class EffectFilter {
public:
    EffectFilter(obs_data_t* settings, obs_source_t* source);
    // Makes no GL call: releaseGraphics() has run.
    ~EffectFilter();
    EffectFilter(const EffectFilter&) = delete;
    EffectFilter& operator=(const EffectFilter&) = delete;

    // With the graphics context entered.
    void releaseGraphics();

    void update(obs_data_t* settings);
    // The effect's properties and the filter's own, for this filter's source.
    obs_properties_t* properties();
    // The event of that FFGL name fires on the next frame.
    void fire(const char* event);
    void tick();
    void render();
    gs_color_space colorSpace() const;

private:
    // The instance's next frame, drawn into the output texture; false when the effect cannot.
    bool drawEffect(obs_source_t* target, obs_source_t* parent, uint32_t width, uint32_t height);
    bool renderInput(obs_source_t* target, obs_source_t* parent, uint32_t width, uint32_t height);
    bool runEffect(uint32_t input, uint32_t output, uint32_t width, uint32_t height);
    bool ensureInstance(uint32_t width, uint32_t height);
    // What the instance takes before each frame.
    void sendFrameInputs();
    void drawOutput(uint32_t width, uint32_t height);
    // The target drawn unchanged in the filter's place; the first time for each kind of reason,
    // the log says why.
    enum class PassThrough { NotSdr, NoEffect, Count };
    void passThrough(PassThrough kind, const char* why);

    obs_source_t* const source;
    const bool holdsEffect;
    std::unique_ptr<ffglhost::HostInstance> instance;
    // With the effect only: what the settings and the chosen sound give the instance.
    std::unique_ptr<EffectSettings> effectSettings;
    std::unique_ptr<AudioFeed> audioFeed;
    uint32_t instanceWidth = 0;
    uint32_t instanceHeight = 0;
    // The size the effect last refused an instance at; it is asked again at another size.
    uint32_t refusedWidth = 0;
    uint32_t refusedHeight = 0;

    gs_texrender_t* inputRender = nullptr;
    gs_texrender_t* outputRender = nullptr;
    ObsGlState glState;

    // OBS's timestamp of the frame being made, and of the first frame this filter saw: the effect's
    // time runs from 0 at the filter's first frame, at the pace of OBS's frames.
    uint64_t frameTime = 0;
    uint64_t firstFrameTime = 0;
    bool ticked = false;
    // The frame whose picture the output texture holds: a filter drawn twice in one frame (a scene
    // shown twice) shows that picture again instead of stepping the effect a second time.
    uint64_t drawnFrameTime = 0;
    uint32_t drawnWidth = 0;
    uint32_t drawnHeight = 0;
    bool drawn = false;

    bool told[size_t(PassThrough::Count)] = {};
};

}  // namespace obsfilter
