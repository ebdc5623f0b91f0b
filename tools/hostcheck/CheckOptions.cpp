/*
 * Turns the command-line words after the program name into a Command for ffgl-hostcheck, and the
 * first word picks render or compare. Each helper checks one value and reports a bad word by
 * throwing std::invalid_argument through fail, so parsing stops at the first problem. parseCommand
 * takes each word starting with "--", together with the word after it, as an option of that
 * command. It collects every other word as a file, then checks the file count and the pairing of
 * --beat with --fps.
 */
#include "CheckOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace hostcheck {

// The render exit statuses listed here are the values of ExitRendered, ExitError, ExitUsage and
// ExitRefused in FrameCheck.h.
const char* const Usage =
    "usage: ffgl-hostcheck render PLUGIN [--size WxH] [--frames N] [--set NAME=VALUE]... [--out FILE.pam]\n"
    "                             [--fps F [--beat BPM]] [--out-dir DIR]\n"
    "       ffgl-hostcheck compare A.pam B.pam [--max-diff N] [--max-mean M]\n"
    "\n"
    "render   loads an FFGL plugin, creates one instance in a fresh OpenGL context, renders N frames\n"
    "         (default 3) of a test picture at WxH (default 64x48) and writes the first frame; the\n"
    "         picture's orange disc swings sideways by one pixel per frame.\n"
    "         Values of --set are in the parameter's own units. Exit status: 0 rendered, 1 error,\n"
    "         2 bad arguments, 3 the plugin refused the instance (for example an unusable context).\n"
    "         --fps F     frame time: frame i is drawn at i / F seconds, told through code 20 and\n"
    "                     answered by the plugin's own clock, which the host drives; without it the\n"
    "                     plugin reads the wall clock\n"
    "         --beat BPM  with --fps: a kick drum on every beat, as tempo and bar phase (code 38) and\n"
    "                     as the spectrum in the plugin's FFT buffer parameter\n"
    "         --out-dir DIR  writes every frame as DIR/frame-000.pam, frame-001.pam...\n"
    "compare  compares two RGBA PAM images channel by channel; exit status 0 when the largest\n"
    "         difference is at most N (default 0) and the mean difference at most M (default 0).\n";

namespace {

[[noreturn]] void fail(const std::string& message) {
    throw std::invalid_argument(message);
}

// Only decimal digits pass, so signs, spaces and points are refused before strtoul runs. At most
// nine digits keeps the value under one billion, within uint32_t. Leading zeros pass ("007" gives
// 7), and both bounds are inclusive.
uint32_t parseCount(const std::string& text, const char* what, uint32_t low, uint32_t high) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) {
        fail(std::string(what) + " must be a whole number, not '" + text + "'");
    }
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value < low || value > high) {
        fail(std::string(what) + " must be between " + std::to_string(low) + " and " + std::to_string(high) +
             ", not " + text);
    }
    return static_cast<uint32_t>(value);
}

double parseNumber(const std::string& text, const char* what) {
    // strtod sets errno only on failure, so errno is cleared here to make the ERANGE test refer to
    // this call.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Empty text needs its own test, because end then equals both the start and the end of the
    // text. The end test refuses trailing text such as "3x", and isfinite refuses "inf" and "nan",
    // which strtod accepts.
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value)) {
        fail(std::string(what) + " must be a finite number, not '" + text + "'");
    }
    return value;
}

// Frames per second or beats per minute. The lowest frame rate keeps 100000 frames within the times the
// host's clock can answer.
double parseRate(const std::string& text, const char* what, double low) {
    const double value = parseNumber(text, what);
    // Both bounds are inclusive: --fps allows 0.01 to 1000 and --beat allows 1 to 1000.
    if (value < low || value > 1000.0) {
        char bounds[64];
        std::snprintf(bounds, sizeof bounds, " must be between %g and 1000, not ", low);
        fail(what + std::string(bounds) + text);
    }
    return value;
}

void parseSize(const std::string& text, RenderOptions& options) {
    // Splits at the first lowercase x, so "64x48" gives 64 and 48, while "64X48" or "x48" fail.
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        fail("--size must look like 64x48, not '" + text + "'");
    }
    options.width = parseCount(text.substr(0, x), "the width", 1, 4096);
    options.height = parseCount(text.substr(x + 1), "the height", 1, 4096);
}

void parseSetting(const std::string& text, RenderOptions& options) {
    // Splits at the last '=', so "a=b=0.5" sets "a=b" to 0.5. An empty name ("=1") fails here, and
    // an empty value fails in parseNumber.
    const size_t equals = text.rfind('=');
    if (equals == std::string::npos || equals == 0) {
        fail("--set must look like NAME=VALUE, not '" + text + "'");
    }
    const double value = parseNumber(text.substr(equals + 1), "the value of --set");
    options.settings.emplace_back(text.substr(0, equals), static_cast<float>(value));
}

}  // namespace

Command parseCommand(const std::vector<std::string>& arguments) {
    Command command;
    // No words, or a leading help flag, give the default Command of kind Help.
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h") {
        return command;
    }
    if (arguments[0] != "render" && arguments[0] != "compare") {
        fail("unknown command '" + arguments[0] + "'");
    }
    std::vector<std::string> files;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.rfind("--", 0) != 0) {
            files.push_back(argument);
            continue;
        }
        // The next word is taken as the value without being examined, so "--set --out" parses
        // "--out" as a setting and fails there.
        if (i + 1 >= arguments.size()) {
            fail(argument + " needs a value");
        }
        const std::string& value = arguments[++i];
        // A render option given to compare falls through to the unknown-option error. A repeated
        // option keeps its last value, except --set, whose pairs accumulate in order.
        if (arguments[0] == "render" && argument == "--size") {
            parseSize(value, command.render);
        } else if (arguments[0] == "render" && argument == "--frames") {
            command.render.frames = parseCount(value, "--frames", 1, 100000);
        } else if (arguments[0] == "render" && argument == "--set") {
            parseSetting(value, command.render);
        } else if (arguments[0] == "render" && argument == "--out") {
            command.render.output = value;
        } else if (arguments[0] == "render" && argument == "--out-dir") {
            if (value.empty()) {
                fail("--out-dir needs a folder");
            }
            command.render.outputFolder = value;
        } else if (arguments[0] == "render" && argument == "--fps") {
            // The low bounds keep any given rate above zero, so fps or bpm is 0 only when its
            // option is absent.
            command.render.fps = parseRate(value, "--fps", 0.01);
        } else if (arguments[0] == "render" && argument == "--beat") {
            command.render.bpm = parseRate(value, "--beat", 1.0);
        } else if (arguments[0] == "compare" && argument == "--max-diff") {
            command.compare.maxDifference = static_cast<int>(parseCount(value, "--max-diff", 0, 255));
        } else if (arguments[0] == "compare" && argument == "--max-mean") {
            const double mean = parseNumber(value, "--max-mean");
            if (mean < 0.0) {
                fail("--max-mean must not be negative");
            }
            command.compare.maxMean = mean;
        } else {
            fail("unknown option " + argument + " for '" + arguments[0] + "'");
        }
    }
    if (arguments[0] == "render") {
        if (files.size() != 1) {
            fail("render takes exactly one plugin file");
        }
        // Checked after the loop so that --beat may come before or after --fps.
        if (command.render.bpm > 0.0 && command.render.fps == 0.0) {
            fail("--beat needs --fps: a beat follows frame time");
        }
        command.kind = Command::Kind::Render;
        command.render.plugin = files[0];
    } else {
        if (files.size() != 2) {
            fail("compare takes exactly two image files");
        }
        command.kind = Command::Kind::Compare;
        command.compare.first = files[0];
        command.compare.second = files[1];
    }
    return command;
}

}  // namespace hostcheck
