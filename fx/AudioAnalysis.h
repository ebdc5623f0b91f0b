// Reduces the host's audio spectrum (one magnitude per bin, bin 0 first) to three broad levels and 32
// log-spaced bands, each scaled and clamped to 0..1. Keeps no state between frames.
#pragma once

#include <cstddef>

#include "RelaxedFloat.h"

namespace fx {

struct FrameContext;

// Fills audioLow, audioMid, audioHigh, audioBands and hasAudio of the frame from count bins.
void analyseSpectrum(const float* bins, size_t count, FrameContext& frame);
// The same for the bins as the parameter model keeps them, which the host may write meanwhile.
void analyseSpectrum(const RelaxedFloat* bins, size_t count, FrameContext& frame);

}  // namespace fx
