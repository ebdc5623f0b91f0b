/*
 * Runs the ffmpeg and ffprobe programs as child processes. probeMedia parses ffprobe's key=value
 * text into a MediaInfo. VideoReader starts a decoder that writes raw RGBA to a pipe and reads it
 * back one whole frame at a time. VideoWriter pushes RGB frames into an encoder that writes an
 * AtomicFile's temporary path, and finish commits that file only after ffmpeg exits with status 0.
 * Failures surface as std::runtime_error, with the child's last error line appended when there is
 * one.
 */
#include "VideoPipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "FileExtension.h"

namespace render {

namespace {

// Fixed six decimals, so ffmpeg never gets exponent notation: 29.97 becomes "29.970000".
std::string number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", v);
    return text;
}

// Handles ffprobe's "num/den" rates: "30000/1001" gives 29.97, and "25" with no slash gives 25.
// "0/0" or unparsable text gives 0, because both parts must be positive.
double parseRate(const std::string& text) {
    size_t slash = text.find('/');
    double num = std::atof(text.substr(0, slash).c_str());
    double den = slash == std::string::npos ? 1.0 : std::atof(text.substr(slash + 1).c_str());
    return den > 0.0 && num > 0.0 ? num / den : 0.0;
}

// Opening the file here reports the system's own error, such as a missing file or no permission,
// before ffprobe is run.
void requireReadable(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot read '" + path + "': " + std::strerror(errno));
    }
    ::close(fd);
}

// The encoder list is fetched once and cached for the process. An empty answer is stored as a
// single space so ffmpeg is not asked again. Requiring spaces on both sides keeps one name from
// matching inside a longer one.
bool hasEncoder(const char* name) {
    static std::string list;
    if (list.empty()) {
        int status = 0;
        list = runCapture({"ffmpeg", "-hide_banner", "-nostdin", "-encoders"}, status);
        if (list.empty()) {
            list = " ";
        }
    }
    return list.find(std::string(" ") + name + " ") != std::string::npos;
}

std::string failure(const std::string& what, const ChildProcess& child) {
    std::string line = child.lastErrorLine();
    return line.empty() ? what : what + ": " + line;
}

}  // namespace

std::string ffmpegFileArg(const std::string& path) {
    return "file:" + path;
}

// With wrappers off, ffprobe prints one key=value per line, each stream's entries following its
// codec_type line.
MediaInfo probeMedia(const std::string& path) {
    requireReadable(path);
    int status = 0;
    std::string error;
    std::string text =
        runCapture({"ffprobe", "-v", "error", "-show_entries",
                    "stream=codec_type,width,height,avg_frame_rate,r_frame_rate:format=duration", "-of",
                    "default=noprint_wrappers=1", ffmpegFileArg(path)},
                   status, &error);
    if (status != 0) {
        throw std::runtime_error("ffmpeg cannot read '" + path + "'" + (error.empty() ? "" : ": " + error));
    }
    MediaInfo info;
    std::istringstream lines(text);
    std::string line;
    std::string stream;
    // True only from the first video stream's codec_type line until the next codec_type line, so
    // sizes and rates of later streams are ignored.
    bool inFirstVideo = false;
    while (std::getline(lines, line)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        std::string key = line.substr(0, eq);
        std::string value = line.substr(eq + 1);
        if (key == "codec_type") {
            // This is tested before hasVideo is set, so a second video stream leaves it false.
            inFirstVideo = value == "video" && !info.hasVideo;
            if (value == "video") {
                info.hasVideo = true;
            }
            if (value == "audio") {
                info.hasAudio = true;
            }
        } else if (inFirstVideo && key == "width") {
            info.width = std::atoi(value.c_str());
        } else if (inFirstVideo && key == "height") {
            info.height = std::atoi(value.c_str());
        } else if (inFirstVideo && key == "avg_frame_rate") {
            // A positive average rate always wins whichever order the two lines come in;
            // r_frame_rate fills in only while fps is still 0.
            if (parseRate(value) > 0.0) {
                info.fps = parseRate(value);
            }
        } else if (inFirstVideo && key == "r_frame_rate") {
            if (info.fps <= 0.0) {
                info.fps = parseRate(value);
            }
        } else if (key == "duration") {
            info.duration = std::atof(value.c_str());
        }
    }
    // Audio-only files pass with zero size; a video stream must have a size because the frame
    // buffers are built from it.
    if (info.hasVideo && (info.width <= 0 || info.height <= 0)) {
        throw std::runtime_error("ffmpeg cannot read '" + path + "': its video stream has no size");
    }
    return info;
}

VideoReader::VideoReader(const std::string& path, const MediaInfo& info, double fps, double startSeconds)
    : filePath(path), frameWidth(info.width), frameHeight(info.height) {
    if (!info.hasVideo) {
        throw std::runtime_error("'" + path + "' holds no video stream");
    }
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-hide_banner", "-v", "error"};
    // -ss placed before -i seeks in the input, before decoding starts.
    if (startSeconds > 0.0) {
        args.push_back("-ss");
        args.push_back(number(startSeconds));
    }
    // The fps filter repeats or drops frames to hit the requested rate. Scaling to the probed size
    // makes every frame exactly width * height * 4 bytes, which next reads in one piece.
    args.insert(args.end(), {"-i", ffmpegFileArg(path), "-map", "0:v:0", "-an", "-vf",
                             "fps=" + number(fps) + ",scale=" + std::to_string(frameWidth) + ":" +
                                 std::to_string(frameHeight),
                             "-pix_fmt", "rgba", "-f", "rawvideo", "pipe:1"});
    ffmpegChild = ChildProcess::spawn(args, {false, true});
}

bool VideoReader::next(Image& frame) {
    // Once the stream has ended, further calls return false without touching the child.
    if (ended) {
        return false;
    }
    if (frame.width != frameWidth || frame.height != frameHeight) {
        frame.resize(frameWidth, frameHeight);
    }
    // A short read or end of output ends the stream. The child is then reaped, and a nonzero
    // status turns that end into an error.
    if (ffmpegChild.readExact(frame.rgba.data(), frame.rgba.size())) {
        // The decoder's alpha (when the codec has one) is straight; the pipeline carries premultiplied.
        premultiply(frame);
        return true;
    }
    ended = true;
    int status = ffmpegChild.wait();
    if (status != 0) {
        throw std::runtime_error(failure("ffmpeg cannot read '" + filePath + "'", ffmpegChild));
    }
    return false;
}

bool videoFormatFor(const std::string& path, VideoFormat& format) {
    std::string ext = extensionOf(path);
    const struct {
        const char* ext;
        VideoFormat format;
    } known[] = {{"mp4", VideoFormat::Mp4},       {"m4v", VideoFormat::Mp4}, {"mkv", VideoFormat::Matroska},
                 {"mov", VideoFormat::QuickTime}, {"avi", VideoFormat::Avi}, {"gif", VideoFormat::Gif}};
    for (const auto& k : known) {
        if (ext == k.ext) {
            format = k.format;
            return true;
        }
    }
    return false;
}

VideoWriter::VideoWriter(const std::string& path, VideoFormat format, int width, int height, double fps,
                         const std::string& audioPath, double audioOffset)
    : videoFile(path, "." + extensionOf(path)), frameWidth(width), frameHeight(height) {
    // One whole frame of packed RGB, three bytes per pixel.
    opaqueRow.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    std::vector<std::string> args = {
        "ffmpeg",   "-nostdin",  "-hide_banner", "-v",
        "error",    "-y",        "-f",           "rawvideo",
        "-pix_fmt", "rgb24",     "-s",           std::to_string(width) + "x" + std::to_string(height),
        "-r",       number(fps), "-i",           "pipe:0"};
    // GIF output never carries sound.
    bool withAudio = !audioPath.empty() && format != VideoFormat::Gif;
    if (withAudio) {
        // This -ss comes after the first -i, so it seeks only the sound input. -shortest ends the
        // output with the shorter stream.
        if (audioOffset > 0.0) {
            args.insert(args.end(), {"-ss", number(audioOffset)});
        }
        args.insert(args.end(), {"-i", ffmpegFileArg(audioPath), "-map", "0:v", "-map", "1:a", "-shortest"});
    }
    const char* container = "mp4";
    switch (format) {
        case VideoFormat::Gif:
            // Builds a palette from the frames and maps them onto it in one filter graph;
            // stats_mode=diff weights the palette toward pixels that change. -loop 0 makes the GIF
            // repeat endlessly.
            args.insert(args.end(), {"-vf", "split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse",
                                     "-loop", "0"});
            container = "gif";
            break;
        case VideoFormat::Avi:
            args.insert(args.end(), {"-c:v", "mpeg4", "-q:v", "3", "-pix_fmt", "yuv420p"});
            container = "avi";
            break;
        default: {
            // yuv420p wants even sizes; a pad column or row is cheaper than refusing odd sizes.
            args.insert(args.end(), {"-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-pix_fmt", "yuv420p"});
            // Uses libx264 when this ffmpeg build lists it, otherwise falls back to mpeg4.
            if (hasEncoder("libx264")) {
                args.insert(args.end(), {"-c:v", "libx264", "-preset", "veryfast", "-crf", "20"});
            } else {
                args.insert(args.end(), {"-c:v", "mpeg4", "-q:v", "3"});
            }
            container = format == VideoFormat::Matroska    ? "matroska"
                        : format == VideoFormat::QuickTime ? "mov"
                                                           : "mp4";
            if (format == VideoFormat::Mp4) {
                args.insert(args.end(), {"-movflags", "+faststart"});
            }
        }
    }
    // AVI gets MP3 sound and every other format with sound gets AAC.
    if (withAudio && format != VideoFormat::Avi) {
        args.insert(args.end(), {"-c:a", "aac", "-b:a", "160k"});
    }
    if (withAudio && format == VideoFormat::Avi) {
        args.insert(args.end(), {"-c:a", "libmp3lame"});
    }
    // The container is named explicitly, so the muxer does not depend on the temporary file's
    // name.
    args.insert(args.end(), {"-f", container, ffmpegFileArg(videoFile.tempPath())});
    ffmpegChild = ChildProcess::spawn(args, {true, false});
}

void VideoWriter::write(const Image& frame) {
    // Premultiplied colour is already the picture over black, which is what an opaque video shows.
    const uint8_t* src = frame.rgba.data();
    uint8_t* dst = opaqueRow.data();
    // Copies R, G and B and drops alpha; the frame must be frameWidth x frameHeight.
    for (size_t i = 0, n = static_cast<size_t>(frameWidth) * static_cast<size_t>(frameHeight); i < n; ++i) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        src += 4;
        dst += 3;
    }
    if (!ffmpegChild.writeAll(opaqueRow.data(), opaqueRow.size())) {
        // The child is reaped before the throw.
        ffmpegChild.wait();
        throw std::runtime_error(failure("ffmpeg stopped writing '" + path() + "'", ffmpegChild));
    }
}

void VideoWriter::finish() {
    // Closing stdin tells ffmpeg the input has ended, so it can finish the file and exit.
    ffmpegChild.closeStdin();
    if (ffmpegChild.wait() != 0) {
        throw std::runtime_error(failure("ffmpeg could not write '" + path() + "'", ffmpegChild));
    }
    // Reached only when ffmpeg exited with status 0.
    videoFile.commit();
}

void extractAudio(const std::string& mediaPath, const std::string& wavPath) {
    // Takes the first audio stream as 32-bit float PCM; a file without sound makes ffmpeg fail and
    // this throw.
    ChildProcess child = ChildProcess::spawn(
        {"ffmpeg", "-nostdin", "-hide_banner", "-v", "error", "-y", "-i", ffmpegFileArg(mediaPath), "-map",
         "0:a:0", "-vn", "-c:a", "pcm_f32le", "-f", "wav", ffmpegFileArg(wavPath)},
        {false, false});
    if (child.wait() != 0) {
        throw std::runtime_error(failure("ffmpeg cannot read the sound of '" + mediaPath + "'", child));
    }
}

}  // namespace render
