// The compare command of ffgl-hostcheck: two frames side by side, channel by channel.
#pragma once

#include <ostream>

#include "CheckOptions.h"
#include "PamImage.h"

namespace hostcheck {

struct FrameDifference {
    int maxDifference = 0;
    double meanDifference = 0.0;
    size_t differingChannels = 0;
};

// Both images must have the same size.
FrameDifference compareFrames(const RgbaImage& first, const RgbaImage& second);

// Prints the differences; answers 0 within the tolerance, 1 outside it or when a file is unusable.
int runCompare(const CompareOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hostcheck
