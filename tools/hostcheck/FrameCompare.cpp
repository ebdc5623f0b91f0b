/*
 * Compares two PAM images channel by channel. runCompare reads both, refuses different sizes, and
 * checks the largest and mean channel differences from compareFrames against the tolerances.
 */
#include "FrameCompare.h"

#include <cstdlib>

namespace hostcheck {

FrameDifference compareFrames(const RgbaImage& first, const RgbaImage& second) {
    FrameDifference difference;
    const size_t count = first.pixels.size();
    uint64_t sum = 0;
    // For example, channels differing by 3, 0, 0 and 1 give a largest difference of 3, a mean of
    // 1.0 and 2 differing channels.
    for (size_t i = 0; i < count; ++i) {
        const int d = std::abs(int{first.pixels[i]} - int{second.pixels[i]});
        sum += static_cast<uint64_t>(d);
        difference.differingChannels += d != 0 ? 1 : 0;
        difference.maxDifference = d > difference.maxDifference ? d : difference.maxDifference;
    }
    // An empty image gets a mean of 0 rather than a division by zero.
    difference.meanDifference = count == 0 ? 0.0 : static_cast<double>(sum) / static_cast<double>(count);
    return difference;
}

int runCompare(const CompareOptions& options, std::ostream& out, std::ostream& err) {
    RgbaImage first;
    RgbaImage second;
    std::string error;
    // The second file is read only if the first succeeds, so error holds whichever one failed.
    if (!readPam(options.first, first, error) || !readPam(options.second, second, error)) {
        err << "ffgl-hostcheck: " << error << "\n";
        return 1;
    }
    if (first.width != second.width || first.height != second.height) {
        err << "ffgl-hostcheck: the images differ in size: " << first.width << "x" << first.height << " and "
            << second.width << "x" << second.height << "\n";
        return 1;
    }
    const FrameDifference difference = compareFrames(first, second);
    // Both limits are inclusive, and both must hold.
    const bool within =
        difference.maxDifference <= options.maxDifference && difference.meanDifference <= options.maxMean;
    out << "compare: largest difference " << difference.maxDifference << ", mean "
        << difference.meanDifference << ", " << difference.differingChannels << " of " << first.pixels.size()
        << " channels differ; tolerance " << options.maxDifference << " and mean " << options.maxMean << ": "
        << (within ? "match" : "MISMATCH") << "\n";
    return within ? 0 : 1;
}

}  // namespace hostcheck
