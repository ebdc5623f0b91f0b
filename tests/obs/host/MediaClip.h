// Short clips for OBS's media source, made with ffmpeg when the test runs: a moving test picture and,
// on the same timeline, a tone or silence of the same length.
#pragma once

#include <string>

namespace obstest {

enum class ClipSound { Tone, Silence };

struct ClipSpec {
    uint32_t width = 160;
    uint32_t height = 120;
    uint32_t fps = 32;
    double seconds = 4.0;
    ClipSound sound = ClipSound::Tone;
};

// Writes the clip (Matroska: H.264 picture, PCM sound) to path; throws std::runtime_error when
// ffmpeg is missing or fails.
void makeClip(const std::string& path, const ClipSpec& spec);

}  // namespace obstest
