/*
 * Checks analyseSpectrum, which reads an array of spectrum magnitudes into a FrameContext's low,
 * mid and high levels, its 32 bands and its hasAudio flag. Each test fills the bins and analyses
 * them into a freshly cleared context. It then compares the result with levels worked out by hand
 * from the band ranges and gains below.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "AudioAnalysis.h"
#include "FrameContext.h"

namespace {

using fx::FrameContext;

// A full spectrum. No range reaches past bin 900, so the bins above it are never read.
constexpr size_t fullSize = 2048;

FrameContext analyse(const std::vector<float>& bins) {
    FrameContext frame = FrameContext::cleared();
    fx::analyseSpectrum(bins.data(), bins.size(), frame);
    return frame;
}

// The gain the tests expect on band b: 2 at band 0, rising evenly on a log scale to 8 at band 31.
float bandFactor(int band) {
    return 2.0f * std::pow(4.0f, static_cast<float>(band) / 31.0f);
}

// [first, end) of each band for a full spectrum.
const size_t bandRanges[32][2] = {
    {1, 2},     {1, 2},     {1, 2},     {1, 2},     {2, 3},     {2, 3},     {3, 4},     {4, 5},
    {5, 6},     {6, 8},     {8, 10},    {10, 12},   {12, 15},   {15, 19},   {19, 24},   {24, 30},
    {30, 37},   {37, 45},   {45, 56},   {56, 70},   {70, 86},   {86, 107},  {107, 132}, {132, 164},
    {164, 203}, {203, 251}, {251, 310}, {310, 384}, {384, 475}, {475, 588}, {588, 727}, {727, 900},
};

// Whole-spectrum levels are expected as magnitude × 2 for low, × 4 for mid and × 8 for high,
// capped at 1. A quarter gives 0.5, 1, and 2 capped to 1; 0.01 gives 0.02, 0.04 and 0.08.
TEST(AudioAnalysis, WholeSpectrumLevels) {
    const struct {
        const char* name;
        float value;  // every element
        float low, mid, high, band0, band31;
    } cases[] = {
        {"silence", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"quarter level", 0.25f, 0.5f, 1.0f, 1.0f, 0.5f, 1.0f},
        {"negative magnitudes count by size", -0.25f, 0.5f, 1.0f, 1.0f, 0.5f, 1.0f},
        {"a little", 0.01f, 0.02f, 0.04f, 0.08f, 0.02f, 0.08f},
        {"far too loud saturates", 1e30f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameContext frame = analyse(std::vector<float>(fullSize, c.value));
        EXPECT_TRUE(frame.hasAudio);
        EXPECT_NEAR(frame.audioLow, c.low, 1e-6f);
        EXPECT_NEAR(frame.audioMid, c.mid, 1e-6f);
        EXPECT_NEAR(frame.audioHigh, c.high, 1e-6f);
        EXPECT_NEAR(frame.audioBands[0], c.band0, 1e-6f);
        EXPECT_NEAR(frame.audioBands[31], c.band31, 1e-6f);
    }
}

TEST(AudioAnalysis, LoneFirstBinLightsTheFourLowestBands) {
    std::vector<float> bins(fullSize, 0.0f);
    bins[1] = 0.1f;
    const FrameContext frame = analyse(bins);
    // The low range is the 11 bins from 1 to 11, so 0.1 alone averages to 0.1 / 11 before the gain
    // of 2.
    EXPECT_NEAR(frame.audioLow, 0.1f / 11.0f * 2.0f, 1e-7f);
    // Bands 0 to 3 all read only bin 1: 0.1 times their gains of 2, 2.091, 2.187 and 2.287.
    const float expected[4] = {0.2f, 0.2091f, 0.2187f, 0.2287f};
    for (int b = 0; b < 32; ++b) EXPECT_NEAR(frame.audioBands[b], b < 4 ? expected[b] : 0.0f, 1e-4f) << b;
    EXPECT_EQ(frame.audioMid, 0.0f);
    EXPECT_EQ(frame.audioHigh, 0.0f);
}

// An impulse in one bin must reach exactly the bands whose range holds that bin, at the level of a
// mean over that range; bin 0 and bins from 900 up reach none.
TEST(AudioAnalysis, EachBinReachesExactlyTheBandsThatCoverIt) {
    const float impulse = 1e-3f;
    std::vector<float> bins(fullSize, 0.0f);
    for (size_t bin = 0; bin < 1000; ++bin) {
        // The bin is set, analysed and cleared again, so each pass sees one impulse alone.
        bins[bin] = impulse;
        const FrameContext frame = analyse(bins);
        bins[bin] = 0.0f;
        for (int b = 0; b < 32; ++b) {
            const size_t first = bandRanges[b][0], end = bandRanges[b][1];
            const float expected =
                bin >= first && bin < end ? impulse / static_cast<float>(end - first) * bandFactor(b) : 0.0f;
            // The tolerance is relative, so bands expected at 0 must be exactly 0.
            ASSERT_NEAR(frame.audioBands[b], expected, expected * 1e-5f) << "bin " << bin << " band " << b;
        }
    }
}

TEST(AudioAnalysis, ShortBuffersCutTheRanges) {
    // Bins 12 to 99 hold 0.1; the mid level is their mean, divided by the 88 bins actually read.
    std::vector<float> hundred(100, 0.0f);
    for (size_t i = 12; i < hundred.size(); ++i) hundred[i] = 0.1f;
    const FrameContext cut = analyse(hundred);
    // 0.1 × 4 gives 0.4. High stays 0 because none of its bins hold a value below 100, and low
    // stays 0 because bins 1 to 11 are empty.
    EXPECT_NEAR(cut.audioMid, 0.4f, 1e-6f);
    EXPECT_EQ(cut.audioHigh, 0.0f);
    EXPECT_EQ(cut.audioLow, 0.0f);
    EXPECT_TRUE(cut.hasAudio);
    // J = 100: the top band is [86, 100).
    EXPECT_NEAR(cut.audioBands[31], 0.1f * 8.0f, 1e-5f);

    // Thirteen bins: the mid range is bin 12 alone.
    std::vector<float> thirteen(13, 0.0f);
    thirteen[12] = 0.2f;
    EXPECT_NEAR(analyse(thirteen).audioMid, 0.8f, 1e-6f);
    EXPECT_EQ(analyse(thirteen).audioHigh, 0.0f);
}

TEST(AudioAnalysis, TinyBuffers) {
    const FrameContext two = analyse({0.7f, 0.3f});
    // Bin 0 is never read, so low is bin 1 alone: 0.3 × 2 = 0.6. Yet with only two bins, every
    // band is expected to be 0 and hasAudio to be false.
    EXPECT_NEAR(two.audioLow, 0.6f, 1e-6f);
    EXPECT_FALSE(two.hasAudio);
    for (float band : two.audioBands) EXPECT_EQ(band, 0.0f);

    // J = 3: bands 0 to 20 read bin 1, bands 21 to 31 read bin 2.
    const FrameContext three = analyse({5.0f, 0.01f, 0.02f});
    EXPECT_TRUE(three.hasAudio);
    // Low is the mean of bins 1 and 2, 0.015, times 2; the 5.0 in bin 0 is not read.
    EXPECT_NEAR(three.audioLow, 0.03f, 1e-6f);
    EXPECT_EQ(three.audioMid, 0.0f);
    EXPECT_EQ(three.audioHigh, 0.0f);
    for (int b = 0; b < 32; ++b) {
        const float bin = b <= 20 ? 0.01f : 0.02f;
        EXPECT_NEAR(three.audioBands[b], bin * bandFactor(b), 1e-6f) << b;
    }

    // Empty and one-bin buffers leave the levels at 0 and hasAudio false.
    for (size_t count : {size_t{0}, size_t{1}}) {
        const std::vector<float> one(count, 0.5f);
        FrameContext frame = FrameContext::cleared();
        fx::analyseSpectrum(one.data(), count, frame);
        EXPECT_EQ(frame.audioLow, 0.0f);
        EXPECT_FALSE(frame.hasAudio);
    }
}

TEST(AudioAnalysis, NotANumberSaturatesOnlyTheRangesItIsIn) {
    std::vector<float> bins(fullSize, 0.0f);
    bins[5] = std::numeric_limits<float>::quiet_NaN();
    const FrameContext frame = analyse(bins);
    // A NaN in bin 5 is expected to set each range that holds it to 1, here the low level and band
    // 8, and to leave the rest at 0. Likewise, -infinity in bin 650 sets high and band 30 to 1.
    EXPECT_EQ(frame.audioLow, 1.0f);
    EXPECT_EQ(frame.audioBands[8], 1.0f);  // [5, 6)
    EXPECT_EQ(frame.audioBands[7], 0.0f);
    EXPECT_EQ(frame.audioBands[9], 0.0f);
    EXPECT_EQ(frame.audioMid, 0.0f);

    bins[5] = 0.0f;
    bins[650] = -std::numeric_limits<float>::infinity();
    const FrameContext loud = analyse(bins);
    EXPECT_EQ(loud.audioHigh, 1.0f);
    EXPECT_EQ(loud.audioBands[30], 1.0f);  // [588, 727)
    EXPECT_EQ(loud.audioLow, 0.0f);
}

}  // namespace
