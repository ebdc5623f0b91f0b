// The latest sound heard, mixed to mono, in a fixed ring: the audio thread writes, the graphics
// thread takes the latest window. Sound that stops arriving fades to silence instead of standing
// still, so a paused or removed source does not keep the effect hot.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace obsfilter {

class SoundRing {
public:
    using Clock = std::chrono::steady_clock;

    // Holds the latest size samples; sound older than staleAfter counts as silence.
    SoundRing(size_t size, Clock::duration staleAfter);

    // Audio thread: frames samples of each of channels planes (float), mixed to mono; silence when
    // muted, since a muted source is heard by no one.
    void hear(const float* const* planes, size_t channels, size_t frames, bool muted, Clock::time_point now);
    // The latest size() samples, oldest first, into out; false (and out untouched) when nothing has
    // been heard within staleAfter of now, or since clear().
    bool latest(float* out, Clock::time_point now);
    void clear();
    size_t size() const { return samples.size(); }

private:
    const Clock::duration stale;
    std::mutex lock;
    std::vector<float> samples;
    size_t next = 0;  // where the next sample goes; the oldest sample is there too
    bool heardAny = false;
    Clock::time_point lastHeard;
};

}  // namespace obsfilter
