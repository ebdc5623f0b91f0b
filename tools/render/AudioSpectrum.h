// The spectrum a host sends to an FFT buffer parameter: for a moment in a sound file, the magnitudes
// of N bins from a Hann-windowed 2N-point real FFT centred on that moment, scaled so that a
// full-scale sine gives about 1 in its bin.
#pragma once

#include <string>
#include <vector>

namespace render {

struct AudioClip {
    int sampleRate = 0;
    std::vector<float> samples;  // mono mix of all channels
    double duration() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
};

// Reads any format libsndfile knows (WAV, FLAC, OGG...). Throws std::runtime_error for a missing or
// unreadable file and for a file without samples.
AudioClip loadAudio(const std::string& path);

class AudioSpectrum {
public:
    explicit AudioSpectrum(int bins);
    AudioSpectrum(const AudioSpectrum&) = delete;
    AudioSpectrum& operator=(const AudioSpectrum&) = delete;
    ~AudioSpectrum();

    int bins() const { return binCount; }
    // Magnitudes at time seconds; samples outside the clip count as silence. The answer stays valid
    // until the next call.
    const std::vector<float>& at(const AudioClip& clip, double seconds);

private:
    int binCount;
    int fftSize;  // FFT length, 2 * bins
    std::vector<float> window;
    float magnitudeScale;
    float* fftIn = nullptr;
    void* fftOut = nullptr;  // fftwf_complex[bins + 1]
    void* plan = nullptr;
    std::vector<float> binMagnitudes;
};

}  // namespace render
