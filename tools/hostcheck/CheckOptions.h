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
