#include "AudioAnalysis.h"

#include <cmath>

#include "FrameContext.h"

namespace fx {

namespace {

// Broad level ranges [first, end) in bins and their gains. Bin 0 (DC) says nothing about the sound.
constexpr size_t lowFirst = 1, lowEnd = 12;
constexpr size_t midEnd = 120;
constexpr size_t highEnd = 700;
constexpr float lowGain = 2.0f, midGain = 4.0f, highGain = 8.0f;
// The bands spread log-evenly up to this bin; above it a spectrum carries little a picture can use.
constexpr size_t bandTop = 900;
constexpr int bandCount = 32;

// Written so that a NaN (from a NaN bin) saturates instead of vanishing.
float clampLevel(float v) {
    return v < 1.0f ? v : 1.0f;
}

size_t atMost(size_t v, size_t limit) {
    return v < limit ? v : limit;
}

// Mean magnitude over [first, end); the caller guarantees first < end <= count.
template <typename Bin>
float meanOf(const Bin* bins, size_t first, size_t end) {
    double sum = 0.0;
    for (size_t i = first; i < end; ++i) sum += std::fabs(static_cast<float>(bins[i]));
    return static_cast<float>(sum / static_cast<double>(end - first));
}

template <typename Bin>
void analyse(const Bin* bins, size_t count, FrameContext& frame) {
    if (bins == nullptr || count <= 1) return;

    frame.audioLow = clampLevel(lowGain * meanOf(bins, lowFirst, atMost(count, lowEnd)));
    if (count <= lowEnd) {
        if (count <= 2) return;
    } else {
        frame.audioMid = clampLevel(midGain * meanOf(bins, lowEnd, atMost(count, midEnd)));
        if (count > midEnd)
            frame.audioHigh = clampLevel(highGain * meanOf(bins, midEnd, atMost(count, highEnd)));
    }

    const double top = static_cast<double>(atMost(count, bandTop));
    for (int b = 0; b < bandCount; ++b) {
        const size_t lo = static_cast<size_t>(std::pow(top, b * 0.03125));
        const size_t hi = static_cast<size_t>(std::pow(top, (b + 1) * 0.03125));
        const size_t first = lo == 0 ? 1 : lo;
        // Low bands are narrower than a bin: each still reads at least one.
        const size_t end = atMost(hi < lo + 1 ? lo + 1 : hi, count);
        // Higher bands hold less energy per bin; the gain rises from 2 to 8 to even them out.
        const float gain = std::pow(4.0f, static_cast<float>(b) / 31.0f);
        const float level = first < end ? meanOf(bins, first, end) : 0.0f;
        frame.audioBands[b] = clampLevel(level * (gain + gain));
    }
    frame.hasAudio = true;
}

}  // namespace

void analyseSpectrum(const float* bins, size_t count, FrameContext& frame) {
    analyse(bins, count, frame);
}

void analyseSpectrum(const RelaxedFloat* bins, size_t count, FrameContext& frame) {
    analyse(bins, count, frame);
}

}  // namespace fx
