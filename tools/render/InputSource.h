// Where the frames fed to the plugin come from: the built-in scene, a still picture, an image
// sequence or a video. Every source answers frame k for time k / fps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Image.h"
#include "VideoPipe.h"

namespace render {

class InputSource {
public:
    virtual ~InputSource() = default;
    int width() const { return frameWidth; }
    int height() const { return frameHeight; }
    // Frames the source has at the given rate; 0 when it has no end of its own.
    virtual int naturalFrames(double fps) const = 0;
    // Fills frame with the picture for frame index at time seconds. changed is false when frame
    // already holds it (a still), so the host need not upload it again. False past the end.
    virtual bool next(int index, double seconds, Image& frame, bool& changed) = 0;
    // The file whose sound belongs to this input, or empty.
    virtual std::string soundFile() const { return {}; }

protected:
    int frameWidth = 0;
    int frameHeight = 0;
};

// The scene at width x height (a default when they are 0).
std::unique_ptr<InputSource> openScene(int width, int height);

// Picks the kind of input by its path: a directory, a printf pattern or a glob is a sequence; the
// picture extensions are stills; anything else goes to ffmpeg as a video starting at startSeconds.
// Throws std::runtime_error naming the input and the reason.
std::unique_ptr<InputSource> openInput(const std::string& path, double fps, double startSeconds);

// The files of a sequence in order; throws when there are none.
std::vector<std::string> sequenceFiles(const std::string& source);

}  // namespace render
