/*
 * Turns the argument list into a RenderOptions in one pass, then checks combinations that span
 * several options. Each argument is a flag, an option whose value comes after '=' or from the
 * following argument, or the single positional input. The number helpers check syntax and an
 * inclusive range, and every problem is thrown as a UsageError naming the argument. usageText
 * builds the help text around the default plugin path.
 */
#include "Options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "FramePattern.h"

namespace render {

namespace {

std::string fmt(double v) {
    char text[32];
    // %g keeps range bounds short in messages: 0.1 prints as "0.1" and 86400 as "86400".
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

double parseReal(const std::string& option, const std::string& text, double lo, double hi) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The whole text must be consumed and the result finite, so "3x", "inf" and "nan" are refused;
    // strtod still accepts leading spaces.
    if (text.empty() || *end != '\0' || !std::isfinite(v)) {
        throw UsageError(option + ": '" + text + "' is not a number");
    }
    // Both bounds are inclusive.
    if (v < lo || v > hi) {
        throw UsageError(option + ": " + text + " is out of range (" + fmt(lo) + " to " + fmt(hi) + ")");
    }
    return v;
}

int parseCount(const std::string& option, const std::string& text, long lo, long hi) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // Base 10 with nothing left over, so "1e3" and "12.5" are refused; an overflowing number is
    // clamped by strtol to the long limits and then fails the range check.
    if (text.empty() || *end != '\0') {
        throw UsageError(option + ": '" + text + "' is not a whole number");
    }
    if (v < lo || v > hi) {
        throw UsageError(option + ": " + text + " is out of range (" + std::to_string(lo) + " to " +
                         std::to_string(hi) + ")");
    }
    // The cast is exact as long as hi fits in an int, as 1000000 does.
    return static_cast<int>(v);
}

void parseSize(const std::string& text, int& width, int& height) {
    // The first 'x' or 'X' splits the sides: "1920x1080" gives 1920 and 1080, while "1920x1080x2"
    // leaves "1080x2" for the height and is refused.
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) {
        throw UsageError("--size: '" + text + "' is not WIDTHxHEIGHT, e.g. 1920x1080");
    }
    std::string w = text.substr(0, x), h = text.substr(x + 1);
    char* end = nullptr;
    long wv = std::strtol(w.c_str(), &end, 10);
    // end is reused, so each side is checked right after its own strtol.
    bool ok = !w.empty() && *end == '\0';
    long hv = std::strtol(h.c_str(), &end, 10);
    ok = ok && !h.empty() && *end == '\0';
    if (!ok) {
        throw UsageError("--size: '" + text + "' is not WIDTHxHEIGHT, e.g. 1920x1080");
    }
    // The upper bound here only keeps the numbers sane; the GL limit is checked once a context exists.
    if (wv < 1 || hv < 1 || wv > 65536 || hv > 65536) {
        throw UsageError("--size: " + text + " is not a usable size; both sides must be at least 1");
    }
    // Both values are at most 65536 here, so the casts are exact.
    width = static_cast<int>(wv);
    height = static_cast<int>(hv);
}

}  // namespace

RenderOptions parseOptions(const std::vector<std::string>& args, const std::string& defaultPlugin) {
    RenderOptions o;
    // The default is set first so a --plugin anywhere in the list replaces it.
    o.plugin = defaultPlugin;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // Only long options split at '=': "--fps=24" gives "--fps" and "24", but "-o=x" stays
        // whole and is refused below as an unknown option.
        if (arg.rfind("--", 0) == 0) {
            size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                inlineValue = true;
            }
        }
        // Returns the inline value or consumes the following argument, advancing i so the loop
        // skips it; that argument is taken even when it starts with '-'.
        auto next = [&]() -> std::string {
            if (inlineValue) {
                return value;
            }
            if (i + 1 >= args.size()) {
                throw UsageError(arg + " needs a value");
            }
            return args[++i];
        };
        auto flag = [&]() {
            // Flags refuse an inline value, so "--help=yes" is an error rather than ignored.
            if (inlineValue) {
                throw UsageError(arg + " takes no value");
            }
        };
        if (arg == "-h" || arg == "--help") {
            flag();
            // Setting help does not stop parsing, so later arguments are still checked and can
            // still throw.
            o.help = true;
        } else if (arg == "--list") {
            flag();
            o.list = true;
        } else if (arg == "-q" || arg == "--quiet") {
            flag();
            o.quiet = true;
        } else if (arg == "--no-audio") {
            flag();
            o.noAudio = true;
        } else if (arg == "--realtime") {
            flag();
            o.realtime = true;
        } else if (arg == "--plugin") {
            o.plugin = next();
        } else if (arg == "-i" || arg == "--input") {
            // A second input is refused whether it comes by option or positionally; --output and
            // --set instead accumulate.
            if (!o.input.empty()) {
                throw UsageError("only one input can be given");
            }
            o.input = next();
            if (o.input.empty()) {
                throw UsageError("--input needs a file name");
            }
        } else if (arg == "-o" || arg == "--output") {
            // Empty names are refused, whether from "--output=" or an empty following argument.
            o.outputs.push_back(next());
            if (o.outputs.back().empty()) {
                throw UsageError("--output needs a file name");
            }
        } else if (arg == "-s" || arg == "--set") {
            // Each entry is stored as given, with no check here.
            o.sets.push_back(next());
        } else if (arg == "--sheet") {
            // A repeated --sheet or --sheet-y keeps the last value.
            o.sheetX = next();
        } else if (arg == "--sheet-y") {
            o.sheetY = next();
        } else if (arg == "--background") {
            const std::string text = next();
            // parseBackground reports failure by returning false, and the message lists the
            // accepted forms.
            if (!parseBackground(text, o.background)) {
                throw UsageError("--background: '" + text + "' is not none, black, checker or #RRGGBB");
            }
        } else if (arg == "--size") {
            parseSize(next(), o.width, o.height);
        } else if (arg == "--fps") {
            o.fps = parseReal(arg, next(), 0.1, 240.0);
        } else if (arg == "--frames") {
            o.frames = parseCount(arg, next(), 1, 1000000);
        } else if (arg == "--duration") {
            o.duration = parseReal(arg, next(), 0.001, 86400.0);
        } else if (arg == "--time") {
            o.time = parseReal(arg, next(), 0.0, 86400.0);
        } else if (arg == "--bpm") {
            o.bpm = parseReal(arg, next(), 1.001, 999.0);
        } else if (arg == "--audio") {
            o.audio = next();
            if (o.audio.empty()) {
                throw UsageError("--audio needs a file name");
            }
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            throw UsageError("unknown option '" + arg + "' (see --help)");
        } else {
            if (!o.input.empty()) {
                throw UsageError("only one input can be given ('" + arg + "' is a second one)");
            }
            o.input = arg;
        }
    }
    // These checks run after the loop, so argument order does not matter: --sheet-y may come
    // before --sheet.
    if (!o.sheetY.empty() && o.sheetX.empty()) {
        throw UsageError("--sheet-y needs --sheet for the other axis");
    }
    // 0 means unset for both, and both parsed ranges start above 0, so any given --frames or
    // --duration is seen here.
    if (o.frames > 0 && o.duration > 0.0) {
        throw UsageError("give --frames or --duration, not both");
    }
    if (!o.audio.empty() && o.noAudio) {
        throw UsageError("--audio and --no-audio contradict each other");
    }
    // Reached only when the default was empty or --plugin was given an empty value.
    if (o.plugin.empty()) {
        throw UsageError("no plugin given (--plugin PATH)");
    }
    // Numbered stills are for comparing and compositing frame by frame. Paced on the wall clock they
    // would differ on every run, and each PNG is compressed between two frames, so the plugin's clock
    // would also carry the writing time: they would show neither exact frames nor real time.
    for (const std::string& out : o.outputs) {
        // Only patterned names are refused; a plain .png, which keeps just the last frame, is
        // allowed with --realtime.
        if (o.realtime && isFramePattern(out)) {
            throw UsageError("--realtime cannot write the numbered frames '" + out +
                             "': they would differ on every run and carry the time spent writing each "
                             "PNG; leave out --realtime for exact frames, or write a video");
        }
    }
    return o;
}

std::string usageText(const std::string& defaultPlugin) {
    // Adjacent literals join into one at compile time, so the text stays a single array until +
    // defaultPlugin turns the rest into a std::string.
    return "Usage: ffgl-render [options] [INPUT]\n"
           "Runs an FFGL 2.x effect plugin on a picture, a clip or the built-in scene, as a host does,\n"
           "and writes PNG frames, a video, an animated GIF or a contact sheet.\n"
           "\n"
           "Input (one; without it the built-in animated scene of warm shapes on a dark ground is used):\n"
           "  INPUT, -i, --input PATH   a picture (.png, .jpg, .jpeg, .bmp, .tga), a video (anything ffmpeg\n"
           "                            reads, its sound drives the spectrum unless --no-audio), or an "
           "image\n"
           "                            sequence: a directory (its .png/.jpg files in name order), a printf\n"
           "                            pattern such as frames/f_%04d.png (counting from 0 or 1), or a glob\n"
           "                            such as 'frames/*.png' (quoted, so the program expands it)\n"
           "\n"
           "Output (repeatable; default render.mp4, or render.png for a single frame):\n"
           "  -o, --output PATH         .png: the last frame; a .png with a printf pattern (out_%04d.png):\n"
           "                            every frame; .mp4 .mkv .mov .avi: a video (with the sound when "
           "there\n"
           "                            is any); .gif: an animated GIF\n"
           "  --sheet NAME[=v1,v2,...]  contact sheet: one tile per choice of an option (or toggle), or per\n"
           "                            listed value; every tile is its own plugin instance\n"
           "  --sheet-y NAME[=v1,...]   a second axis: rows of the sheet\n"
           "  --background MODE         what the plugin's output is shown over. none (default): PNGs keep\n"
           "                            its alpha; videos and GIFs, which have none, show it over black.\n"
           "                            black, checker (grey squares of 8 pixels, to see transparency)\n"
           "                            or #RRGGBB: every output, each sheet tile included, is that\n"
           "                            composite and opaque\n"
           "\n"
           "Plugin and parameters:\n"
           "  --plugin PATH             the FFGL library (default " +
           defaultPlugin +
           ")\n"
           "  --list                    print the plugin's parameters and exit\n"
           "  -s, --set NAME=VALUE      set a parameter by name in its own units; options by label or "
           "number,\n"
           "                            toggles and events as on/off, colours as #RRGGBB[AA] on the first "
           "part\n"
           "                            or 0..1 per part\n"
           "\n"
           "Time and sound:\n"
           "  --size WxH                output (tile) size; default the input's size, 640x360 for the scene\n"
           "  --fps F                   frame rate (default 30). Frame i is drawn at the time start + i/F,\n"
           "                            told to the plugin and answered by its own clock, as fast as the\n"
           "                            machine allows: the same command gives the same frames\n"
           "  --realtime                issue frames on the wall clock instead, one every 1/F s at most,\n"
           "                            with the plugin on the real clocks as in a live host (not with\n"
           "                            numbered PNG frames)\n"
           "  --frames N | --duration S length (default the input's length; 4 s for pictures and the scene)\n"
           "  --time S                  start time: offsets the host time, the beat, the sound and the "
           "video\n"
           "  --bpm B                   tempo sent with the bar phase (default 120)\n"
           "  --audio FILE              sound (WAV, FLAC, OGG...) for the plugin's FFT buffer parameter\n"
           "  --no-audio                ignore a video's sound\n"
           "  -q, --quiet               no progress report\n"
           "  -h, --help                this text\n";
}

}  // namespace render
