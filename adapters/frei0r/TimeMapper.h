// Turns the time a frei0r host passes to f0r_update into the effect's frame time in seconds.
// Hosts disagree about that number: milliseconds of the stream (ffmpeg, which at some frame widths
// passes garbage such as -9.2e20 instead), seconds from the clip's in-point that restart per clip and
// jump on a seek (MLT), seconds of the buffer timestamp (GStreamer), a random number (veejay). The
// effect wants a clock that only moves forward in frame-sized steps, with a discontinuity it can see
// (a forward jump, RestartGap) wherever the host's time restarted or jumped.
#pragma once

#include <cstdint>
#include <string>

namespace frei0r {

enum class TimeUnit {
    Detect,        // seconds until the steps show milliseconds
    Seconds,       // forced: the host's numbers are seconds
    Milliseconds,  // forced: the host's numbers are milliseconds
    Frames,        // forced: ignore the host's numbers, count frames at the fallback rate
};

struct TimeSettings {
    TimeUnit unit = TimeUnit::Detect;
    double fallbackFps = 25.0;  // rate of the frame count used instead of unusable times
};

// Reads "detect", "s", "ms" or "frames", each optionally followed by "@<fps>" for the fallback rate
// (e.g. "frames@30"). Answers false, leaving settings alone, for anything else.
bool parseTimeSettings(const std::string& text, TimeSettings& settings);

class TimeMapper {
public:
    // Host times beyond this many units (either sign) are garbage, not a position in a stream.
    static constexpr double AbsurdTime = 1.0e9;
    // A step between two frames above this many seconds is a seek, not playback.
    static constexpr double SeekStep = 2.0;
    // What the effect sees where the host's time restarted or jumped: its time leaps this far
    // forward. FFGL has no call that tells an effect to start over; what an effect in a live FFGL host
    // sees when a user stops a clip and starts it elsewhere is a stretch of time without frames, and
    // effects that keep a history across frames take such a gap as the end of it. One second is the
    // filter's own choice for that stretch: a visible stop, far longer than frames are apart in any
    // playback, yet short enough that an effect animating with time does not skip far ahead.
    static constexpr double RestartGap = 1.0;

    explicit TimeMapper(TimeSettings settings = {}) : settings(settings) {}

    // The effect's frame time in seconds for this host time; it never decreases.
    double map(double hostTime);

    // The unit the mapper works in at the moment (Detect while it has not seen a step that decides).
    TimeUnit unit() const { return current; }

private:
    double advanceByFrame();
    // Whether this step of the host's time reads as milliseconds; settles the unit when it can.
    bool readsAsMilliseconds(double step);
    double inSeconds(double hostTime) const;

    TimeSettings settings;
    TimeUnit current = settings.unit;
    bool started = false;
    bool lastUsable = false;
    double lastHost = 0.0;     // last usable host time, in the host's own unit
    double lastSeconds = 0.0;  // last answer
    double offset = 0.0;       // answer = host time in seconds + offset, between discontinuities
    double frameStep = 0.0;    // last playback step in seconds; 0 until one was seen
    bool tentativeMs = false;  // one millisecond-sized step was seen, not yet confirmed
};

}  // namespace frei0r
