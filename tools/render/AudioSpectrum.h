// A sound file and its spectrum at a moment: the host library's magnitude spectrum of the 2N samples
// centred on that moment.
#pragma once

#include <MagnitudeSpectrum.h>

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

    int bins() const { return spectrum.bins(); }
    // Magnitudes at time seconds; samples outside the clip count as silence. The answer stays valid
    // until the next call.
    const std::vector<float>& at(const AudioClip& clip, double seconds);

private:
    ffglhost::MagnitudeSpectrum spectrum;
    std::vector<float> samples;  // the window around the moment asked
};

}  // namespace render
