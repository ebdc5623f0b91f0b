// Reduces the host's audio spectrum (one magnitude per bin, bin 0 first) to three broad levels and 32
// log-spaced bands, each scaled and clamped to 0..1. Keeps no state between frames.
#pragma once

#include <cstddef>

namespace fx {

struct FrameContext;

// Fills audioLow, audioMid, audioHigh, audioBands and hasAudio of the frame from count bins.
void analyseSpectrum(const float* bins, size_t count, FrameContext& frame);

}  // namespace fx
