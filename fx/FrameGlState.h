// The GL state around one frame: what the passes depend on, set before they draw, and what the host
// gets back afterwards. Hosts promise to hand over some state in its default form and expect it back
// in that form; everything else the setup changes goes back to the host's own values.
#pragma once

#include <cstdint>

#include "HandedOverGlState.h"

namespace fx {

// Units effects may sample from: the setup frees them of sampler objects, the reset of textures.
constexpr uint32_t EffectTextureUnits = ffgl::HandedOverTextureUnits;

// The host's values of the state outside what hosts promise to hand over, which the setup or the
// passes change. The scissor box and the unpack alignment are not here: nothing of ours changes them.
struct HostExtras {
    int32_t samplers[EffectTextureUnits];
    int32_t pixelUnpackBuffer;
    int32_t polygonMode;
    float clearColour[4];
    // One bit per capability the setup switches off, set when the host had it on.
    uint32_t capabilitiesOn;
    // The host's transform feedback was capturing and is paused for the frame.
    bool capturePaused;
    // The program that capture runs with: it must be current again for the capture to resume.
    int32_t captureProgram;
};

// Reads the host's values and pauses the host's transform feedback, if it was capturing: from here
// on every way out must run the reset. Leaves the active texture unit changed (the reset makes unit
// 0 active).
HostExtras captureHostExtras();

// Before anything is drawn: sets everything the passes depend on.
void setUpEffectState(const HostExtras& host);

// Runs on every way out of a frame once the host state was captured, exceptions included.
class HostStateReset {
public:
    HostStateReset(uint32_t hostFbo, const int32_t (&viewport)[4], const HostExtras& extras);
    HostStateReset(const HostStateReset&) = delete;
    HostStateReset& operator=(const HostStateReset&) = delete;
    ~HostStateReset();

private:
    uint32_t fbo;
    int32_t rect[4];
    const HostExtras& host;
};

}  // namespace fx
