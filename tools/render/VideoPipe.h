// Video through the ffmpeg program: probing, decoding into RGBA frames, encoding RGBA frames into a
// video or an animated GIF, and pulling a video's sound out into a WAV file. ffmpeg is started with
// an argument vector and every file name goes in behind the "file:" protocol, so a name can neither
// run anything nor be taken for an option, a URL or another protocol.
#pragma once

#include <string>
#include <vector>

#include "AtomicFile.h"
#include "ChildProcess.h"
#include "Image.h"

namespace render {

// The argument ffmpeg gets for a local file.
std::string ffmpegFileArg(const std::string& path);

struct MediaInfo {
    bool hasVideo = false;
    bool hasAudio = false;
    int width = 0;
    int height = 0;
    double fps = 0.0;       // 0 when the stream does not say
    double duration = 0.0;  // seconds; 0 when unknown
};

// Throws std::runtime_error when the file is missing or ffmpeg cannot read it.
MediaInfo probeMedia(const std::string& path);

// Decodes the first video stream as frames at a fixed rate (repeating or dropping source frames as
// needed), starting at startSeconds, each scaled to the stream's own size.
class VideoReader {
public:
    VideoReader(const std::string& path, const MediaInfo& info, double fps, double startSeconds);
    // Fills frame (premultiplied, opaque); false at the end of the stream. Throws when ffmpeg failed.
    bool next(Image& frame);
    int width() const { return frameWidth; }
    int height() const { return frameHeight; }

private:
    std::string filePath;
    int frameWidth;
    int frameHeight;
    ChildProcess ffmpegChild;
    bool ended = false;
};

enum class VideoFormat { Mp4, Matroska, QuickTime, Avi, Gif };

// The container for an output path by its extension; false when it is not a video extension.
bool videoFormatFor(const std::string& path, VideoFormat& format);

class VideoWriter {
public:
    // audioPath, when not empty, is muxed in from audioOffset seconds, cut to the video's length.
    VideoWriter(const std::string& path, VideoFormat format, int width, int height, double fps,
                const std::string& audioPath = {}, double audioOffset = 0.0);
    // Throws when ffmpeg stopped taking frames.
    void write(const Image& frame);
    // Waits for ffmpeg and renames the file into place; throws when ffmpeg failed.
    void finish();
    const std::string& path() const { return videoFile.finalPath(); }

private:
    AtomicFile videoFile;
    ChildProcess ffmpegChild;
    int frameWidth;
    int frameHeight;
    std::vector<uint8_t> opaqueRow;
};

// Writes the first audio stream of a media file into wavPath (float samples, native rate and channels).
void extractAudio(const std::string& mediaPath, const std::string& wavPath);

}  // namespace render
