// What ffgl-hostcheck sends a plugin besides the picture before each frame: the frame's time through
// the plugin's driven clock and code 20, and with a beat its tempo and bar phase (code 38) and the
// kick drum's spectrum of the moment in the plugin's FFT buffer.
#pragma once

#include <HostInstance.h>
#include <HostSession.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "CheckOptions.h"

namespace hostcheck {

class FrameTime {
public:
    // Says on out which clock the plugin reads and what it hears; a plugin whose clock cannot be
    // driven is also reported on err.
    FrameTime(const RenderOptions& options, const ffglhost::HostSession& plugin, std::ostream& out,
              std::ostream& err);

    // Frame index at index / fps seconds. False when the plugin refuses a value.
    bool send(ffglhost::HostInstance& instance, uint32_t frame);

private:
    double fps;
    double bpm;
    bool driven;
    const ffglhost::ParamInfo* fft = nullptr;
    std::vector<float> spectrum;
};

}  // namespace hostcheck
