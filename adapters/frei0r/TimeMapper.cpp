#include "TimeMapper.h"

#include <cmath>
#include <cstdlib>

namespace frei0r {

namespace {

// Frame steps of a stream between 500 and 1 frames per second, read as milliseconds. A step this
// long in seconds would be a seek, which the step after it tells apart.
constexpr double MillisecondStepMin = 2.0;
constexpr double MillisecondStepMax = 1000.0;

bool usable(double hostTime) {
    return std::isfinite(hostTime) && hostTime >= 0.0 && hostTime <= TimeMapper::AbsurdTime;
}

}  // namespace

bool parseTimeSettings(const std::string& text, TimeSettings& settings) {
    const size_t at = text.find('@');
    const std::string unitText = text.substr(0, at);
    TimeSettings parsed = settings;
    if (unitText == "detect") {
        parsed.unit = TimeUnit::Detect;
    } else if (unitText == "s") {
        parsed.unit = TimeUnit::Seconds;
    } else if (unitText == "ms") {
        parsed.unit = TimeUnit::Milliseconds;
    } else if (unitText == "frames") {
        parsed.unit = TimeUnit::Frames;
    } else {
        return false;
    }
    if (at != std::string::npos) {
        const std::string rateText = text.substr(at + 1);
        char* end = nullptr;
        const double fps = std::strtod(rateText.c_str(), &end);
        if (rateText.empty() || *end != '\0' || !std::isfinite(fps) || fps <= 0.0 || fps > 1000.0) {
            return false;
        }
        parsed.fallbackFps = fps;
    }
    settings = parsed;
    return true;
}

double TimeMapper::map(double hostTime) {
    if (settings.unit == TimeUnit::Frames || !usable(hostTime)) {
        return advanceByFrame();
    }
    if (!started) {
        started = true;
        lastUsable = true;
        lastHost = hostTime;
        offset = 0.0;
        lastSeconds = inSeconds(hostTime);
        return lastSeconds;
    }
    if (!lastUsable) {
        // Usable times again after a stretch of frame counting: carry on from the count.
        lastUsable = true;
        lastHost = hostTime;
        lastSeconds += frameStep > 0.0 ? frameStep : 1.0 / settings.fallbackFps;
        offset = lastSeconds - inSeconds(hostTime);
        return lastSeconds;
    }

    const double step = hostTime - lastHost;
    lastHost = hostTime;
    if (step == 0.0) {
        // The same frame again (MLT hands one frame's slices over one by one).
        return lastSeconds;
    }
    const double stepSeconds = readsAsMilliseconds(step) ? step / 1000.0 : step;
    if (stepSeconds < 0.0 || stepSeconds > SeekStep) {
        lastSeconds += RestartGap;
        offset = lastSeconds - inSeconds(hostTime);
        return lastSeconds;
    }
    frameStep = stepSeconds;
    const double stepped = lastSeconds + stepSeconds;
    const double anchored = inSeconds(hostTime) + offset;
    // Between discontinuities the answer comes from the host's time itself, so that it does not
    // drift by rounding; when the unit was just settled, the anchor moves to the stepped time.
    if (std::fabs(anchored - stepped) > 1e-6 * std::fmax(1.0, std::fabs(stepped))) {
        offset = stepped - inSeconds(hostTime);
        lastSeconds = stepped;
    } else {
        lastSeconds = anchored;
    }
    return lastSeconds;
}

double TimeMapper::advanceByFrame() {
    lastUsable = false;
    if (!started) {
        started = true;
        lastSeconds = 0.0;
        return lastSeconds;
    }
    lastSeconds += frameStep > 0.0 ? frameStep : 1.0 / settings.fallbackFps;
    return lastSeconds;
}

bool TimeMapper::readsAsMilliseconds(double step) {
    switch (current) {
        case TimeUnit::Milliseconds:
            return true;
        case TimeUnit::Seconds:
        case TimeUnit::Frames:
            return false;
        case TimeUnit::Detect:
            break;
    }
    if (step > 0.0 && step <= MillisecondStepMin) {
        current = TimeUnit::Seconds;
        tentativeMs = false;
        return false;
    }
    if (step > MillisecondStepMin && step <= MillisecondStepMax) {
        // Two such steps in a row are a millisecond stream; one alone may be a seek in seconds, which
        // then reads as a short step and costs only the restart it should have caused.
        if (tentativeMs) {
            current = TimeUnit::Milliseconds;
        }
        tentativeMs = true;
        return true;
    }
    return false;
}

double TimeMapper::inSeconds(double hostTime) const {
    return current == TimeUnit::Milliseconds ? hostTime / 1000.0 : hostTime;
}

}  // namespace frei0r
