// The sound the filter hears on its way to the spectrum: mixed to mono, kept in order across the
// ring's wrap, faded to silence when it stops; and a sine heard in OBS's chunks reads as the shared
// spectrum says it should.
#include <MagnitudeSpectrum.h>
#include <SoundRing.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace obsfilter {
namespace {

using namespace std::chrono_literals;
using Clock = SoundRing::Clock;

// OBS's own audio tick: 1024 frames of planar float.
constexpr size_t chunk = 1024;
constexpr int sampleRate = 48000;

void hearStereo(SoundRing& ring, const std::vector<float>& left, const std::vector<float>& right, bool muted,
                Clock::time_point now) {
    for (size_t at = 0; at < left.size(); at += chunk) {
        const size_t frames = std::min(chunk, left.size() - at);
        const float* planes[2] = {left.data() + at, right.data() + at};
        ring.hear(planes, 2, frames, muted, now);
    }
}

TEST(SoundRing, KeepsTheLatestSamplesMixedToMonoInOrder) {
    SoundRing ring(8, 250ms);
    const Clock::time_point now = Clock::now();
    std::vector<float> left(13), right(13);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = float(i);
        right[i] = float(i) + 2.0f;
    }
    hearStereo(ring, left, right, false, now);
    std::vector<float> out(8);
    ASSERT_TRUE(ring.latest(out.data(), now));
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i], float(i + 5) + 1.0f) << i;
    }
}

TEST(SoundRing, SilenceWhenNothingIsHeardMutedOrStale) {
    SoundRing ring(4, 250ms);
    const Clock::time_point now = Clock::now();
    std::vector<float> out(4, 7.0f);
    EXPECT_FALSE(ring.latest(out.data(), now));
    std::vector<float> loud(4, 1.0f);
    hearStereo(ring, loud, loud, true, now);
    ASSERT_TRUE(ring.latest(out.data(), now));
    EXPECT_EQ(out, std::vector<float>(4, 0.0f));
    hearStereo(ring, loud, loud, false, now);
    EXPECT_TRUE(ring.latest(out.data(), now + 250ms));
    EXPECT_FALSE(ring.latest(out.data(), now + 251ms));
    ring.clear();
    EXPECT_FALSE(ring.latest(out.data(), now));
}

TEST(SoundRing, ASineHeardInChunksGivesItsSpectrum) {
    ffglhost::MagnitudeSpectrum spectrum(2048);
    SoundRing ring(size_t(spectrum.windowSize()), 250ms);
    const int bin = 200;
    const double frequency = bin * double(sampleRate) / spectrum.windowSize();
    std::vector<float> left(size_t(spectrum.windowSize()) * 3), silent(left.size(), 0.0f);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = float(std::sin(2.0 * M_PI * frequency * double(i) / sampleRate));
    }
    // Only the left channel sounds: the mono mix halves it.
    const Clock::time_point now = Clock::now();
    hearStereo(ring, left, silent, false, now);
    std::vector<float> window(size_t(spectrum.windowSize()));
    ASSERT_TRUE(ring.latest(window.data(), now));
    const std::vector<float>& m = spectrum.of(window.data());
    EXPECT_NEAR(m[bin], 0.5f, 0.01f);
    EXPECT_LT(m[bin + 3], 0.01f);
    EXPECT_LT(m[bin / 2], 0.01f);
}

}  // namespace
}  // namespace obsfilter
