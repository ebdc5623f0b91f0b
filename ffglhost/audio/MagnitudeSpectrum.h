// The spectrum a host sends to an FFT buffer parameter: the magnitudes of N bins from a Hann-windowed
// 2N-point real FFT of the latest 2N samples, scaled so that a full-scale sine gives about 1 in its
// bin. Plans once; analysing allocates nothing.
#pragma once

#include <vector>

namespace ffglhost {

class MagnitudeSpectrum {
public:
    // Throws std::runtime_error for fewer than one bin.
    explicit MagnitudeSpectrum(int bins);
    MagnitudeSpectrum(const MagnitudeSpectrum&) = delete;
    MagnitudeSpectrum& operator=(const MagnitudeSpectrum&) = delete;
    ~MagnitudeSpectrum();

    int bins() const { return binCount; }
    // The number of samples one analysis reads: 2 * bins().
    int windowSize() const { return fftSize; }
    // The magnitudes of windowSize() mono samples, oldest first. The answer stays valid until the
    // next call.
    const std::vector<float>& of(const float* samples);

private:
    int binCount;
    int fftSize;
    std::vector<float> window;
    float magnitudeScale;
    float* fftIn = nullptr;
    void* fftOut = nullptr;  // fftwf_complex[bins + 1]
    void* plan = nullptr;
    std::vector<float> binMagnitudes;
};

}  // namespace ffglhost
