/*
 * One mutex guards the ring: hear writes into it, latest copies it out unrolled, and clear resets
 * it. The vector is zero-filled at construction and never resized, so the ring is always full and
 * next marks both the write position and the oldest sample.
 */
#include "SoundRing.h"

#include <algorithm>

namespace obsfilter {

SoundRing::SoundRing(size_t size, Clock::duration staleAfter) : stale(staleAfter), samples(size, 0.0f) {}

void SoundRing::hear(const float* const* planes, size_t channels, size_t frames, bool muted,
                     Clock::time_point now) {
    // With no channels, nothing is written and lastHeard is not moved, so the ring can still go
    // stale.
    if (samples.empty() || channels == 0) {
        return;
    }
    std::lock_guard<std::mutex> hold(lock);
    // A null plane adds zero but still counts in the divisor: with two channels, one null and the
    // other at 0.8, the mixed sample is 0.4.
    const float scale = 1.0f / float(channels);
    for (size_t i = 0; i < frames; ++i) {
        float sum = 0.0f;
        // When muted, the inner loop never runs, so zeros are written and lastHeard still
        // advances; a muted source counts as heard silence.
        for (size_t c = 0; c < channels && !muted; ++c) {
            sum += planes[c] ? planes[c][i] : 0.0f;
        }
        samples[next] = sum * scale;
        next = next + 1 == samples.size() ? 0 : next + 1;
    }
    heardAny = true;
    lastHeard = now;
}

bool SoundRing::latest(float* out, Clock::time_point now) {
    std::lock_guard<std::mutex> hold(lock);
    if (!heardAny || now - lastHeard > stale) {
        return false;
    }
    // With size 4 and next at 1, out receives samples 1, 2, 3 and then 0.
    const auto oldest = samples.begin() + std::ptrdiff_t(next);
    std::copy(oldest, samples.end(), out);
    std::copy(samples.begin(), oldest, out + (samples.end() - oldest));
    return true;
}

void SoundRing::clear() {
    std::lock_guard<std::mutex> hold(lock);
    std::fill(samples.begin(), samples.end(), 0.0f);
    next = 0;
    heardAny = false;
}

}  // namespace obsfilter
