// Where rendered frames go: a PNG of the last frame, numbered PNG frames, a video or an animated GIF.
// Nothing appears under its final name until finish() succeeds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Image.h"
#include "VideoPipe.h"

namespace render {

class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void write(const Image& frame) = 0;
    // Completes the output and answers what was written, for the report.
    virtual std::string finish() = 0;
};

// Checks the output path's kind before any rendering; throws std::runtime_error naming the choices.
void checkOutputPath(const std::string& path);

// The sink for path, for frames of width x height; sound (a file, may be empty) goes into videos.
std::unique_ptr<OutputSink> openOutput(const std::string& path, int width, int height, double fps,
                                       const std::string& sound, double soundOffset);

}  // namespace render
