/*
 * Checks MagnitudeSpectrum against sines of known frequency. Built with N bins, it takes a window
 * of 2N samples and returns N magnitudes by reference. The magnitudes are scaled so that a
 * full-scale sine centred on a bin reads about 1 there. A constant offset reads as its own value
 * in bin 0. One spectrum object serves every case in the first test.
 */
#include <MagnitudeSpectrum.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ffglhost {
namespace {

constexpr int sampleRate = 44100;
// 2048 bins means a 4096-sample window.
constexpr int bins = 2048;

// Fills exactly one window of 2 * bins samples.
std::vector<float> sine(double frequency, float amplitude, float offset = 0.0f) {
    std::vector<float> samples(static_cast<size_t>(2 * bins));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = offset + amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency *
                                                                      static_cast<double>(i) / sampleRate));
    }
    return samples;
}

TEST(MagnitudeSpectrum, FullScaleSineGivesAboutOneInItsBin) {
    MagnitudeSpectrum spectrum(bins);
    ASSERT_EQ(spectrum.windowSize(), 2 * bins);
    const struct {
        int bin;
        float amplitude;
    } cases[] = {{5, 1.0f}, {100, 1.0f}, {1000, 1.0f}, {100, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bin);
        // Exactly on bin k of a 2N-point transform.
        const std::vector<float> samples =
            sine(c.bin * static_cast<double>(sampleRate) / (2.0 * bins), c.amplitude);
        const std::vector<float>& m = spectrum.of(samples.data());
        ASSERT_EQ(m.size(), static_cast<size_t>(bins));
        EXPECT_NEAR(m[c.bin], c.amplitude, 0.01f * c.amplitude);
        // A Hann window spreads a bin-centred sine over its two neighbours at half height, no further.
        EXPECT_NEAR(m[c.bin - 1], 0.5f * c.amplitude, 0.01f);
        EXPECT_NEAR(m[c.bin + 1], 0.5f * c.amplitude, 0.01f);
        // Three bins away, the leakage must stay under 0.01.
        EXPECT_LT(m[c.bin + 3], 0.01f);
        EXPECT_LT(m[c.bin - 3], 0.01f);
    }
}

TEST(MagnitudeSpectrum, ConstantOffsetReadsAsItselfInBinZero) {
    MagnitudeSpectrum spectrum(bins);
    const std::vector<float> samples =
        sine(100 * static_cast<double>(sampleRate) / (2.0 * bins), 0.5f, 0.25f);
    const std::vector<float>& m = spectrum.of(samples.data());
    // The 0.25 offset shows in bin 0 while the sine still reads its 0.5 in bin 100.
    EXPECT_NEAR(m[0], 0.25f, 0.005f);
    EXPECT_NEAR(m[100], 0.5f, 0.005f);
}

TEST(MagnitudeSpectrum, RefusesASpectrumWithoutBins) {
    // A spectrum of zero bins would have an empty window; the constructor throws instead.
    EXPECT_THROW(MagnitudeSpectrum(0), std::runtime_error);
}

}  // namespace
}  // namespace ffglhost
