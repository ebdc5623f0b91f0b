#include "OutputSink.h"

#include <cstdio>
#include <stdexcept>

#include "FramePattern.h"
#include "ImageIO.h"

namespace render {

namespace {

bool isPng(const std::string& path) {
    return path.size() >= 4 &&
           (path.compare(path.size() - 4, 4, ".png") == 0 || path.compare(path.size() - 4, 4, ".PNG") == 0);
}

class LastFramePng : public OutputSink {
public:
    explicit LastFramePng(std::string path) : path_(std::move(path)) {}
    void write(const Image& frame) override { last_ = frame; }
    std::string finish() override {
        if (last_.width == 0) throw std::runtime_error("no frame was rendered for '" + path_ + "'");
        writePng(path_, last_);
        return path_;
    }

private:
    std::string path_;
    Image last_;
};

// Every frame is encoded under a temporary name as it comes; all are renamed when the run completes,
// so a failed run leaves no partial sequence.
class PngSequence : public OutputSink {
public:
    explicit PngSequence(std::string pattern) : pattern_(std::move(pattern)) {}
    void write(const Image& frame) override {
        files_.emplace_back(expandFramePattern(pattern_, static_cast<int>(files_.size())), ".png");
        if (!encodePng(files_.back().tempPath(), frame))
            throw std::runtime_error("cannot write '" + files_.back().finalPath() + "'");
    }
    std::string finish() override {
        if (files_.empty()) throw std::runtime_error("no frame was rendered for '" + pattern_ + "'");
        for (AtomicFile& f : files_) f.commit();
        return pattern_ + " (" + std::to_string(files_.size()) + " frames: " + files_.front().finalPath() +
               " to " + files_.back().finalPath() + ")";
    }

private:
    std::string pattern_;
    std::vector<AtomicFile> files_;
};

class VideoOutput : public OutputSink {
public:
    VideoOutput(const std::string& path, VideoFormat format, int w, int h, double fps,
                const std::string& sound, double offset)
        : writer_(path, format, w, h, fps, sound, offset) {}
    void write(const Image& frame) override { writer_.write(frame); }
    std::string finish() override {
        writer_.finish();
        return writer_.path();
    }

private:
    VideoWriter writer_;
};

}  // namespace

void checkOutputPath(const std::string& path) {
    VideoFormat format;
    if (isPng(path) || videoFormatFor(path, format)) {
        if (path.find('%') != std::string::npos && !(isPng(path) && isFramePattern(path)))
            throw std::runtime_error("output '" + path +
                                     "': only a .png name takes a frame number pattern, "
                                     "and only one such as %04d");
        return;
    }
    throw std::runtime_error("output '" + path +
                             "': unknown kind; use .png, a .png pattern such as out_%04d.png, "
                             ".mp4, .mkv, .mov, .avi or .gif");
}

std::unique_ptr<OutputSink> openOutput(const std::string& path, int width, int height, double fps,
                                       const std::string& sound, double soundOffset) {
    checkOutputPath(path);
    if (isPng(path)) {
        if (isFramePattern(path)) return std::make_unique<PngSequence>(path);
        return std::make_unique<LastFramePng>(path);
    }
    VideoFormat format{};
    videoFormatFor(path, format);
    return std::make_unique<VideoOutput>(path, format, width, height, fps, sound, soundOffset);
}

}  // namespace render
