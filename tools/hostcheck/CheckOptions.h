// The command line of ffgl-hostcheck.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hostcheck {

struct RenderOptions {
    std::string plugin;
    uint32_t width = 64;
    uint32_t height = 48;
    uint32_t frames = 3;
    // Parameter name and value in the parameter's own units (the host asks every range first).
    std::vector<std::pair<std::string, float>> settings;
    // Where the first frame goes as a PAM image; empty for none.
    std::string output;
    // A folder for every frame as frame-000.pam, frame-001.pam...; empty for none.
    std::string outputFolder;
    // Frames per second of frame time: frame i is drawn at i / fps seconds of the plugin's clock,
    // driven by the host, and of code 20. 0: the plugin keeps the wall clock and gets no host time.
    double fps = 0.0;
    // The tempo of the kick drum sent with code 38 and into the FFT buffer each frame; 0 for none.
    double bpm = 0.0;
};

struct CompareOptions {
    std::string first;
    std::string second;
    // Largest allowed difference of one channel, and of the mean over all channels, in 8-bit steps.
    int maxDifference = 0;
    double maxMean = 0.0;
};

struct Command {
    enum class Kind { Render, Compare, Help } kind = Kind::Help;
    RenderOptions render;
    CompareOptions compare;
};

// Throws std::invalid_argument with a message for the user on any malformed or missing argument.
Command parseCommand(const std::vector<std::string>& arguments);

extern const char* const Usage;

}  // namespace hostcheck
