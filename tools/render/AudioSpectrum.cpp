#include "AudioSpectrum.h"

#include <fcntl.h>
#include <fftw3.h>
#include <sndfile.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace render {

AudioClip loadAudio(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot read '" + path + "': " + std::strerror(errno));
    }
    ::close(fd);
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        throw std::runtime_error("cannot read '" + path + "' as sound: " + sf_strerror(nullptr));
    }
    AudioClip clip;
    clip.sampleRate = info.samplerate;
    if (info.frames > 0) {
        clip.samples.reserve(static_cast<size_t>(info.frames));
    }
    std::vector<float> frame(static_cast<size_t>(info.channels > 0 ? info.channels : 1) * 4096);
    for (;;) {
        sf_count_t got = sf_readf_float(file, frame.data(), 4096);
        if (got <= 0) {
            break;
        }
        for (sf_count_t i = 0; i < got; ++i) {
            float sum = 0.0f;
            for (int c = 0; c < info.channels; ++c) {
                sum += frame[static_cast<size_t>(i * info.channels + c)];
            }
            clip.samples.push_back(sum / static_cast<float>(info.channels));
        }
    }
    sf_close(file);
    if (clip.samples.empty() || clip.sampleRate <= 0) {
        throw std::runtime_error("'" + path + "' holds no sound samples");
    }
    return clip;
}

AudioSpectrum::AudioSpectrum(int bins) : binCount(bins), fftSize(bins * 2) {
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
    fftIn = fftwf_alloc_real(static_cast<size_t>(fftSize));
    fftwf_complex* out = fftwf_alloc_complex(static_cast<size_t>(binCount) + 1);
    fftOut = out;
    plan = fftwf_plan_dft_r2c_1d(fftSize, fftIn, out, FFTW_ESTIMATE);
    binMagnitudes.resize(static_cast<size_t>(binCount));
}

AudioSpectrum::~AudioSpectrum() {
    fftwf_destroy_plan(static_cast<fftwf_plan>(plan));
    fftwf_free(fftIn);
    fftwf_free(fftOut);
}

const std::vector<float>& AudioSpectrum::at(const AudioClip& clip, double seconds) {
    long long centre = std::llround(seconds * clip.sampleRate);
    long long first = centre - binCount;
    long long count = static_cast<long long>(clip.samples.size());
    for (int i = 0; i < fftSize; ++i) {
        long long s = first + i;
        float v = s >= 0 && s < count ? clip.samples[static_cast<size_t>(s)] : 0.0f;
        fftIn[i] = v * window[static_cast<size_t>(i)];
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

}  // namespace render
