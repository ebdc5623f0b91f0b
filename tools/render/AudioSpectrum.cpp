/*
 * Decodes a sound file into one mono buffer and computes a magnitude spectrum over a window of
 * samples taken around a requested moment. The window buffer is sized once from the spectrum's
 * window length and refilled on each call to at.
 */
#include "AudioSpectrum.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace render {

AudioClip loadAudio(const std::string& path) {
    // Opening the file directly first gives an errno message for a missing or unreadable file
    // before libsndfile is asked.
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
    // The buffer holds 4096 interleaved frames. A channel count of zero or less still gets room
    // for one channel.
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
            // Each frame becomes the average of its channels, so a stereo frame of 0.2 and 0.6
            // gives 0.4.
            clip.samples.push_back(sum / static_cast<float>(info.channels));
        }
    }
    sf_close(file);
    if (clip.samples.empty() || clip.sampleRate <= 0) {
        throw std::runtime_error("'" + path + "' holds no sound samples");
    }
    return clip;
}

AudioSpectrum::AudioSpectrum(int bins)
    : spectrum(bins), samples(static_cast<size_t>(spectrum.windowSize())) {}

const std::vector<float>& AudioSpectrum::at(const AudioClip& clip, double seconds) {
    // The window starts bins samples before the moment. For example, with 100 bins at 48000 Hz and
    // 1 s, the first sample is 48000 - 100 = 47900.
    const long long first = std::llround(seconds * clip.sampleRate) - spectrum.bins();
    const long long count = static_cast<long long>(clip.samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const long long s = first + static_cast<long long>(i);
        // Positions before the clip's start or past its end read as zero, so a moment near either
        // edge still fills the whole window.
        samples[i] = s >= 0 && s < count ? clip.samples[static_cast<size_t>(s)] : 0.0f;
    }
    return spectrum.of(samples.data());
}

}  // namespace render
