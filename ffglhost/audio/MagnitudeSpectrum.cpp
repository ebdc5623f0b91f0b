#include "MagnitudeSpectrum.h"

#include <fftw3.h>

#include <cmath>
#include <mutex>
#include <stdexcept>

namespace ffglhost {

namespace {
// FFTW's planner keeps global state: only its execute is safe from several threads at once, and
// hosts such as OBS make filters on several threads.
std::mutex plannerLock;
}  // namespace

MagnitudeSpectrum::MagnitudeSpectrum(int bins) : binCount(bins), fftSize(bins * 2) {
    if (bins < 1) {
        throw std::runtime_error("a spectrum needs at least one bin");
    }
    window.resize(static_cast<size_t>(fftSize));
    double sum = 0.0;
    for (int i = 0; i < fftSize; ++i) {
        window[static_cast<size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * i / fftSize));
        sum += window[static_cast<size_t>(i)];
    }
    // A sine of amplitude A in bin k gives |X_k| = A * sum(w) / 2.
    magnitudeScale = static_cast<float>(2.0 / sum);
    std::lock_guard<std::mutex> planning(plannerLock);
    fftIn = fftwf_alloc_real(static_cast<size_t>(fftSize));
    fftwf_complex* out = fftwf_alloc_complex(static_cast<size_t>(binCount) + 1);
    fftOut = out;
    plan = fftwf_plan_dft_r2c_1d(fftSize, fftIn, out, FFTW_ESTIMATE);
    binMagnitudes.resize(static_cast<size_t>(binCount));
}

MagnitudeSpectrum::~MagnitudeSpectrum() {
    std::lock_guard<std::mutex> planning(plannerLock);
    fftwf_destroy_plan(static_cast<fftwf_plan>(plan));
    fftwf_free(fftIn);
    fftwf_free(fftOut);
}

const std::vector<float>& MagnitudeSpectrum::of(const float* samples) {
    for (int i = 0; i < fftSize; ++i) {
        fftIn[i] = samples[i] * window[static_cast<size_t>(i)];
    }
    fftwf_execute(static_cast<fftwf_plan>(plan));
    const fftwf_complex* out = static_cast<const fftwf_complex*>(fftOut);
    for (int k = 0; k < binCount; ++k) {
        float m = std::sqrt(out[k][0] * out[k][0] + out[k][1] * out[k][1]) * magnitudeScale;
        // The DC bin has no mirror half, so a constant offset A reads as A, not 2A.
        binMagnitudes[static_cast<size_t>(k)] = k == 0 ? m * 0.5f : m;
    }
    return binMagnitudes;
}

}  // namespace ffglhost
