/*
 * Chooses an output by the name's ending and writes frames through one interface: write once per
 * frame, then finish once, which returns a text for the report. A plain .png keeps only the last
 * frame, a .png with a frame pattern gives every frame its own file, and the video endings go to
 * VideoWriter. checkOutputPath rejects a bad name without opening anything.
 */
#include "OutputSink.h"

#include <cstdio>
#include <stdexcept>

#include "FramePattern.h"
#include "ImageIO.h"

namespace render {

namespace {

bool isPng(const std::string& path) {
    // Only an all-lower or all-upper ".png" counts; ".Png" does not.
    return path.size() >= 4 &&
           (path.compare(path.size() - 4, 4, ".png") == 0 || path.compare(path.size() - 4, 4, ".PNG") == 0);
}

class LastFramePng : public OutputSink {
public:
    explicit LastFramePng(std::string path) : filePath(std::move(path)) {}
    // Each frame replaces the copy before it, so only the last one is encoded, once, at finish.
    void write(const Image& frame) override { last = frame; }
    std::string finish() override {
        // A width of 0 means write was never called.
        if (last.width == 0) {
            throw std::runtime_error("no frame was rendered for '" + filePath + "'");
        }
        writePng(filePath, last);
        return filePath;
    }

private:
    std::string filePath;
    Image last;
};

// Every frame is encoded under a temporary name as it comes; all are renamed when the run completes,
// so a failed run leaves no partial sequence.
class PngSequence : public OutputSink {
public:
    explicit PngSequence(std::string pattern) : namePattern(std::move(pattern)) {}
    void write(const Image& frame) override {
        // Files are numbered from 0 in arrival order: the third frame of out_%04d.png goes to the
        // temporary file for out_0002.png.
        frameFiles.emplace_back(expandFramePattern(namePattern, static_cast<int>(frameFiles.size())), ".png");
        if (!encodePng(frameFiles.back().tempPath(), frame)) {
            throw std::runtime_error("cannot write '" + frameFiles.back().finalPath() + "'");
        }
    }
    std::string finish() override {
        if (frameFiles.empty()) {
            throw std::runtime_error("no frame was rendered for '" + namePattern + "'");
        }
        for (AtomicFile& f : frameFiles) {
            f.commit();
        }
        // For three frames of out_%04d.png this gives "out_%04d.png (3 frames: out_0000.png to
        // out_0002.png)".
        return namePattern + " (" + std::to_string(frameFiles.size()) +
               " frames: " + frameFiles.front().finalPath() + " to " + frameFiles.back().finalPath() + ")";
    }

private:
    std::string namePattern;
    std::vector<AtomicFile> frameFiles;
};

class VideoOutput : public OutputSink {
public:
    VideoOutput(const std::string& path, VideoFormat format, int w, int h, double fps,
                const std::string& sound, double offset)
        : writer(path, format, w, h, fps, sound, offset) {}
    // Frames go straight to the writer, whose size, rate and sound were fixed at construction.
    void write(const Image& frame) override { writer.write(frame); }
    std::string finish() override {
        writer.finish();
        return writer.path();
    }

private:
    VideoWriter writer;
};

}  // namespace

void checkOutputPath(const std::string& path) {
    VideoFormat format;
    if (isPng(path) || videoFormatFor(path, format)) {
        // A '%' is accepted only in a .png frame pattern, so "clip_%d.mp4" and "a%%.png" are
        // refused.
        if (path.find('%') != std::string::npos && !(isPng(path) && isFramePattern(path))) {
            throw std::runtime_error("output '" + path +
                                     "': only a .png name takes a frame number pattern, "
                                     "and only one such as %04d");
        }
        return;
    }
    throw std::runtime_error("output '" + path +
                             "': unknown kind; use .png, a .png pattern such as out_%04d.png, "
                             ".mp4, .mkv, .mov, .avi or .gif");
}

std::unique_ptr<OutputSink> openOutput(const std::string& path, int width, int height, double fps,
                                       const std::string& sound, double soundOffset) {
    // Validating first lets the branches below assume a known kind.
    checkOutputPath(path);
    if (isPng(path)) {
        if (isFramePattern(path)) {
            return std::make_unique<PngSequence>(path);
        }
        return std::make_unique<LastFramePng>(path);
    }
    VideoFormat format{};
    // Cannot fail here, because checkOutputPath accepted a non-PNG name only through
    // videoFormatFor.
    videoFormatFor(path, format);
    return std::make_unique<VideoOutput>(path, format, width, height, fps, sound, soundOffset);
}

}  // namespace render
