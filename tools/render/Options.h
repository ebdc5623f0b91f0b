// The render command's command line: what to load, what to feed it, what to write.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "Background.h"

namespace render {

struct RenderOptions {
    std::string plugin;                // the FFGL library
    std::string input;                 // empty: the built-in scene
    std::vector<std::string> outputs;  // empty: a default name in the current directory
    std::vector<std::string> sets;     // "Name=Value", applied in order
    std::string sheetX;                // contact sheet: one tile per value
    std::string sheetY;                // second axis: one row per value
    Background background;             // what every output shows the plugin's output over
    int width = 0;                     // 0: the input's size (the scene's default for no input)
    int height = 0;
    double fps = 30.0;
    int frames = 0;  // 0: from --duration or the input's length
    double duration = 0.0;
    double time = 0.0;  // start offset, seconds
    double bpm = 120.0;
    std::string audio;
    bool noAudio = false;
    // Frames paced on the wall clock with the plugin on the real clocks, instead of frame time.
    bool realtime = false;
    bool list = false;
    bool quiet = false;
    bool help = false;
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws UsageError with a message naming the bad argument.
RenderOptions parseOptions(const std::vector<std::string>& args, const std::string& defaultPlugin);

std::string usageText(const std::string& defaultPlugin);

}  // namespace render
