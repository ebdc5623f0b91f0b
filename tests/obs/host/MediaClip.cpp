#include "MediaClip.h"

#include <cstdio>

#include "ChildProcess.h"

namespace obstest {

void makeClip(const std::string& path, const ClipSpec& spec) {
    char picture[96];
    std::snprintf(picture, sizeof picture, "testsrc2=size=%ux%u:rate=%u", spec.width, spec.height, spec.fps);
    // A 440 Hz tone, or the same stream at zero volume, so that the two clips differ only in sound.
    const std::string sound = std::string("sine=frequency=440:sample_rate=48000") +
                              (spec.sound == ClipSound::Silence ? ",volume=0" : "");
    runProgram({"ffmpeg", "-v",      "error",    "-y",      "-f",   "lavfi",     "-i",
                picture,  "-f",      "lavfi",    "-i",      sound,  "-t",        std::to_string(spec.seconds),
                "-c:v",   "libx264", "-pix_fmt", "yuv420p", "-c:a", "pcm_s16le", "-ac",
                "2",      path});
}

}  // namespace obstest
