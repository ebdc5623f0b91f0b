#include "FfglReference.h"

#include <cstdio>
#include <filesystem>

#include "ChildProcess.h"

namespace obstest {

std::vector<Picture> renderReference(const FfglReference& reference) {
    std::filesystem::create_directories(reference.workDir);
    std::vector<std::string> argv = {
        FFGL_RENDER,    "--plugin",
        EFFECT_LIBRARY, reference.input,
        "--size",       std::to_string(reference.width) + "x" + std::to_string(reference.height),
        "--fps",        std::to_string(reference.fps),
        "--frames",     std::to_string(reference.frames),
        "--no-audio",   "--quiet",
        "-o",           reference.workDir + "/ffgl-%04d.png"};
    if (!reference.background.empty()) {
        argv.push_back("--background");
        argv.push_back(reference.background);
    }
    for (const std::string& set : reference.sets) {
        argv.push_back("--set");
        argv.push_back(set);
    }
    // In a sanitized build ffgl-render is sanitized too; its leaks are its own tests' business, and it
    // unloads the effect before the leak check could name it.
    runProgram(argv, {"ASAN_OPTIONS=detect_leaks=0:halt_on_error=1"});
    std::vector<Picture> frames;
    for (int i = 0; i < reference.frames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/ffgl-%04d.png", i);
        frames.push_back(loadPng(reference.workDir + name));
    }
    return frames;
}

}  // namespace obstest
