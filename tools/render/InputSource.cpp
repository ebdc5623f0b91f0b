/*
 * Turns an input path into one of four frame sources behind InputSource: the drawn scene, a still,
 * a sequence of picture files or a decoded video. openInput classifies the path, and sequenceFiles
 * lists a sequence's files. Each constructor sets frameWidth and frameHeight before any frame is
 * requested. Callers then ask next for indices 0, 1, 2 and on, and naturalFrames gives the count
 * or 0 for no end.
 */
#include "InputSource.h"

#include <dirent.h>
#include <glob.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "FileExtension.h"
#include "FramePattern.h"
#include "ImageIO.h"
#include "SceneSource.h"

namespace render {

namespace {

bool isPictureExtension(const std::string& ext) {
    // Compared against extensionOf's lower-cased result, so "Photo.JPG" counts as a picture.
    for (const char* e : {"png", "jpg", "jpeg", "bmp", "tga"}) {
        if (ext == e) {
            return true;
        }
    }
    return false;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

class SceneInput : public InputSource {
public:
    SceneInput(int w, int h) {
        // Sizes of 0 or below fall back to 640x360.
        frameWidth = w > 0 ? w : 640;
        frameHeight = h > 0 ? h : 360;
    }
    int naturalFrames(double) const override { return 0; }
    // Redrawn on every call from seconds alone, so the index is unused and the frame always counts
    // as changed.
    bool next(int, double seconds, Image& frame, bool& changed) override {
        drawScene(seconds, frameWidth, frameHeight, frame);
        changed = true;
        return true;
    }
};

class StillInput : public InputSource {
public:
    explicit StillInput(const std::string& path) : stillImage(loadImage(path)) {
        frameWidth = stillImage.width;
        frameHeight = stillImage.height;
    }
    int naturalFrames(double) const override { return 0; }
    // Only index 0 copies the picture and later calls leave frame as it is, so the caller must
    // start at 0 and keep passing the same frame.
    bool next(int index, double, Image& frame, bool& changed) override {
        changed = index == 0;
        if (changed) {
            frame = stillImage;
        }
        return true;
    }

private:
    Image stillImage;
};

class SequenceInput : public InputSource {
public:
    explicit SequenceInput(std::vector<std::string> files) : frameFiles(std::move(files)) {
        // Only the first file is decoded here, to fix the size that every later frame must match;
        // sequenceFiles never returns an empty list, so front is valid.
        Image first = loadImage(frameFiles.front());
        frameWidth = first.width;
        frameHeight = first.height;
    }
    int naturalFrames(double) const override { return static_cast<int>(frameFiles.size()); }
    bool next(int index, double, Image& frame, bool& changed) override {
        if (index < 0 || static_cast<size_t>(index) >= frameFiles.size()) {
            return false;
        }
        // Each frame is decoded from disk when asked for; nothing is cached.
        frame = loadImage(frameFiles[static_cast<size_t>(index)]);
        if (frame.width != frameWidth || frame.height != frameHeight) {
            throw std::runtime_error("'" + frameFiles[static_cast<size_t>(index)] + "' is " +
                                     std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                                     " but the sequence started at " + std::to_string(frameWidth) + "x" +
                                     std::to_string(frameHeight));
        }
        changed = true;
        return true;
    }

private:
    std::vector<std::string> frameFiles;
};

class VideoInput : public InputSource {
public:
    VideoInput(const std::string& path, const MediaInfo& info, double fps, double start)
        : filePath(path), videoInfo(info), reader(path, info, fps, start), firstSeconds(start) {
        frameWidth = info.width;
        frameHeight = info.height;
    }
    int naturalFrames(double fps) const override {
        // A duration of 0 or less means unknown, reported as no end.
        if (videoInfo.duration <= 0.0) {
            return 0;
        }
        // Counts from the start offset: duration 10, start 2.5 and 30 fps give floor(225 + 1e-6) =
        // 225. The small term keeps 224.9999... from dropping a frame, and a start past the end
        // still yields 1.
        return std::max(1, static_cast<int>(std::floor((videoInfo.duration - firstSeconds) * fps + 1e-6)));
    }
    bool next(int, double, Image& frame, bool& changed) override {
        // The reader hands out frames in its own order, ignoring index and seconds; a false from
        // it ends the input.
        changed = true;
        return reader.next(frame);
    }
    std::string soundFile() const override { return videoInfo.hasAudio ? filePath : std::string(); }

private:
    std::string filePath;
    MediaInfo videoInfo;
    VideoReader reader;
    double firstSeconds;
};

}  // namespace

std::vector<std::string> sequenceFiles(const std::string& source) {
    std::vector<std::string> files;
    if (isDirectory(source)) {
        DIR* dir = ::opendir(source.c_str());
        if (!dir) {
            throw std::runtime_error("cannot read '" + source + "': " + std::strerror(errno));
        }
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name[0] != '.' && isPictureExtension(extensionOf(name))) {
                // Hidden entries, "." and ".." among them, are skipped; a slash is inserted only
                // when source does not already end in one.
                files.push_back(source + (source.back() == '/' ? "" : "/") + name);
            }
        }
        ::closedir(dir);
        // Plain byte order, so names need zero padding: "f_10.png" sorts before "f_2.png".
        std::sort(files.begin(), files.end());
    } else if (isFramePattern(source)) {
        // Counting starts at 0 when that file exists, else at 1, and stops at the first missing
        // number: f_0001 to f_0120 with f_0050 absent give 49 files.
        int first = exists(expandFramePattern(source, 0)) ? 0 : 1;
        for (int i = first; exists(expandFramePattern(source, i)); ++i) {
            files.push_back(expandFramePattern(source, i));
        }
    } else {
        glob_t matches{};
        // A non-zero return, as for no match, leaves files empty so the check below throws;
        // globfree runs either way on the zeroed struct.
        if (::glob(source.c_str(), 0, nullptr, &matches) == 0) {
            for (size_t i = 0; i < matches.gl_pathc; ++i) {
                files.emplace_back(matches.gl_pathv[i]);
            }
        }
        ::globfree(&matches);
    }
    if (files.empty()) {
        throw std::runtime_error("no pictures found for the sequence '" + source + "'");
    }
    return files;
}

std::unique_ptr<InputSource> openScene(int width, int height) {
    return std::make_unique<SceneInput>(width, height);
}

std::unique_ptr<InputSource> openInput(const std::string& path, double fps, double startSeconds) {
    // Glob characters make a pattern only when no file of that exact name exists.
    bool wildcard = path.find_first_of("*?[") != std::string::npos && !exists(path);
    if (isDirectory(path) || isFramePattern(path) || wildcard) {
        return std::make_unique<SequenceInput>(sequenceFiles(path));
    }
    if (isPictureExtension(extensionOf(path))) {
        return std::make_unique<StillInput>(path);
    }
    // Anything that is neither a sequence nor a picture extension is probed as media and refused
    // if it has no video stream.
    MediaInfo info = probeMedia(path);
    if (!info.hasVideo) {
        throw std::runtime_error("'" + path + "' holds no picture or video");
    }
    return std::make_unique<VideoInput>(path, info, fps, startSeconds);
}

}  // namespace render
