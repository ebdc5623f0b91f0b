/*
 * Runs the render command: it makes the output folder and an OpenGL context, opens the plugin in a
 * HostSession whose GL calls a GlStateWatch inspects, and maps each --set name to a parameter
 * index. renderFrames then creates one instance and applies the settings. For each frame it
 * redraws the test picture, sends frame time through FrameTime, processes into a host framebuffer
 * and reads the result back when a file or description needs it. The context outlives the watch,
 * which outlives the session, so the session's final de-instantiation still runs in a live context
 * under observation.
 */
#include "FrameCheck.h"

#include <GlContext.h>
#include <GlStateWatch.h>
#include <HostGl.h>
#include <HostInstance.h>
#include <HostSession.h>
#include <glad/gl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <sstream>

#include "FrameTime.h"
#include "PamImage.h"
#include "TestPicture.h"

namespace hostcheck {

namespace {

// Plugins are not meant to log; whatever one says still reaches the user.
void FFGL_CALL printPluginLog(char* message) {
    // A null message is printed as an empty one.
    std::fprintf(stderr, "plugin log: %s\n", message != nullptr ? message : "");
}

// FNV-1a, so two runs can be told apart at a glance in a log.
uint32_t fingerprint(const std::vector<uint8_t>& bytes) {
    // 2166136261 and 16777619 are the standard 32-bit FNV offset basis and prime; the multiply
    // wraps modulo 2^32 as uint32_t arithmetic does.
    uint32_t hash = 2166136261u;
    for (uint8_t b : bytes) {
        hash = (hash ^ b) * 16777619u;
    }
    return hash;
}

bool allWithin(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::abs(int{a[i]} - int{b[i]}) > tolerance) {
            return false;
        }
    }
    return true;
}

// What the first frame shows: the framework's two fallbacks are recognised by name.
std::string describeFrame(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& input) {
    // Black is tested before likeness to the input, so a frame that is both is reported as black.
    // The input test allows one step per channel.
    if (allWithin(frame, std::vector<uint8_t>(frame.size(), 0), 0)) {
        return "transparent black";
    }
    if (allWithin(frame, input, 1)) {
        return "the input unchanged";
    }
    return "an effect picture";
}

std::string meanRgba(const std::vector<uint8_t>& frame) {
    double sums[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < frame.size(); ++i) {
        // Channels are interleaved R, G, B, A, so the index modulo 4 picks the channel.
        sums[i % 4] += frame[i];
    }
    const double pixels = frame.empty() ? 1.0 : static_cast<double>(frame.size() / 4);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f %.2f", sums[0] / pixels, sums[1] / pixels,
                  sums[2] / pixels, sums[3] / pixels);
    return text;
}

// GL objects of the host side, released while the context is current.
struct HostObjects {
    ffglhost::InputTexture input;
    ffglhost::HostFramebuffer target;

    bool create(uint32_t width, uint32_t height, const std::vector<uint8_t>& picture) {
        // The framebuffer is made only when the texture succeeds, yet release frees both either
        // way.
        return ffglhost::createInputTexture(input, width, height, picture.data()) &&
               ffglhost::createHostFramebuffer(target, static_cast<int32_t>(width),
                                               static_cast<int32_t>(height));
    }
    void release() {
        ffglhost::releaseInputTexture(input);
        ffglhost::releaseHostFramebuffer(target);
    }
};

std::string describe(uint32_t index, const std::vector<uint8_t>& frame, const std::vector<uint8_t>& input) {
    std::ostringstream text;
    text << "frame " << index << ": " << describeFrame(frame, input) << ", mean RGBA " << meanRgba(frame)
         << ", fingerprint " << std::hex << std::setw(8) << std::setfill('0') << fingerprint(frame);
    return text.str();
}

std::string framePath(const std::string& folder, uint32_t frame) {
    char name[32];
    // %03u pads to three digits but does not cut: frame 7 gives frame-007.pam and frame 1234 gives
    // frame-1234.pam.
    std::snprintf(name, sizeof name, "frame-%03u.pam", frame);
    // A forward slash on Windows too: both builds then print the same paths.
    return folder + "/" + name;
}

// The frames themselves; the session de-instantiates whatever is left when it ends.
int renderFrames(const RenderOptions& options, ffglhost::HostSession& plugin,
                 const ffglhost::GlStateWatch& glState,
                 const std::vector<std::pair<FFUInt32, float>>& settings, std::ostream& out,
                 std::ostream& err) {
    // A null instance ends the run with ExitRefused before anything else is sent to the plugin.
    ffglhost::HostInstance* instance = plugin.instantiate(options.width, options.height);
    if (instance == nullptr) {
        out << "loader: refused, instantiation (code 18) failed in this context\n";
        err << "ffgl-hostcheck: the plugin refused to create an instance; a plugin does so when the OpenGL "
               "context is older than it can use\n";
        return ExitRefused;
    }
    out << "loader: accepted, instance created\n";

    instance->setHostInfo("ffgl-hostcheck", "1.0");
    // Settings go in before the first frame. The first refused value ends the run, and the session
    // de-instantiates the instance left behind.
    for (const auto& [index, value] : settings) {
        if (instance->setFloat(index, value) != FF_SUCCESS) {
            err << "ffgl-hostcheck: the plugin refused the value " << value << " for parameter "
                << plugin.params()[index].name << "\n";
            return ExitError;
        }
    }

    FrameTime time(options, plugin, out, err);
    std::vector<uint8_t> picture;
    // Frame 0's picture is drawn first because the input texture is created from it.
    drawTestPicture(options.width, options.height, 0, picture);
    HostObjects objects;
    const bool made = objects.create(options.width, options.height, picture);
    std::vector<uint8_t> first;
    std::string firstLine;
    std::vector<uint8_t> pixels;
    std::string results;
    std::string problem;
    bool allSucceeded = true;
    // When the GL objects could not be made the loop never runs, and that failure is reported only
    // after the instance and objects are released.
    for (uint32_t frame = 0; made && frame < options.frames; ++frame) {
        if (frame > 0) {
            drawTestPicture(options.width, options.height, frame, picture);
            if (!ffglhost::updateInputTexture(objects.input, picture.data())) {
                problem = "cannot upload the picture of frame " + std::to_string(frame);
                break;
            }
        }
        // Time, beat and spectrum are sent before processFrame so that the plugin draws this frame
        // with them.
        if (!time.send(*instance, frame)) {
            problem = "the plugin refused the time, beat or spectrum of frame " + std::to_string(frame);
            break;
        }
        const FFResult result = instance->processFrame(&objects.input, objects.target);
        // A failed frame does not stop the run: it is recorded as FAIL and turns the exit status
        // into ExitError at the end.
        allSucceeded = allSucceeded && result == FF_SUCCESS;
        results += result == FF_SUCCESS ? " ok" : " FAIL";
        // Without a folder only frame 0 is read back, sparing a pixel read for every later frame.
        if (frame > 0 && options.outputFolder.empty()) {
            continue;
        }
        pixels = ffglhost::readPixelsRgba8(objects.target.framebuffer, 0, 0, objects.target.width,
                                           objects.target.height);
        if (frame == 0) {
            first = pixels;
            // picture still holds frame 0's test picture here, which describeFrame compares
            // against.
            firstLine = describe(0, pixels, picture);
        }
        if (!options.outputFolder.empty()) {
            out << describe(frame, pixels, picture) << "\n";
            // fromGlRows converts the rows as GL returns them into the PAM image. A failed write
            // leaves its message in problem and ends the loop.
            if (!writePam(framePath(options.outputFolder, frame),
                          fromGlRows(options.width, options.height, pixels), problem)) {
                break;
            }
        }
    }
    // Reached on every path out of the loop, before the host's texture and framebuffer are
    // released.
    const FFResult destroyed = instance->destroy();
    objects.release();
    if (!made) {
        err << "ffgl-hostcheck: cannot create the input texture or the framebuffer at " << options.width
            << "x" << options.height << "\n";
        return ExitError;
    }
    if (!problem.empty()) {
        err << "ffgl-hostcheck: " << problem << "\n";
        return ExitError;
    }

    out << "frames: " << options.frames << " at " << options.width << "x" << options.height << ":" << results
        << "\n";
    if (options.outputFolder.empty()) {
        out << firstLine << "\n";
    } else {
        // Names only the first and last file, so with one frame both are frame-000.pam.
        out << "wrote: " << framePath(options.outputFolder, 0) << " to "
            << framePath(options.outputFolder, options.frames - 1) << "\n";
    }
    const std::string& stateProblem = glState.problem();
    out << "state: " << (stateProblem.empty() ? "as hosts expect after every call" : stateProblem) << "\n";

    // The first frame is written before the failure check below, so a run that fails a frame or
    // the state check still leaves its image.
    if (!options.output.empty()) {
        std::string error;
        if (!writePam(options.output, fromGlRows(options.width, options.height, first), error)) {
            err << "ffgl-hostcheck: " << error << "\n";
            return ExitError;
        }
        out << "wrote: " << options.output << "\n";
    }
    if (!allSucceeded || destroyed != FF_SUCCESS || !stateProblem.empty()) {
        err << "ffgl-hostcheck: the plugin failed a frame, its de-instantiation or the GL state check\n";
        return ExitError;
    }
    return ExitRendered;
}

}  // namespace

int runRender(const RenderOptions& options, std::ostream& out, std::ostream& err) {
    // With an error_code, create_directories reports problems through folderError instead of
    // throwing, and an existing folder is not an error.
    if (!options.outputFolder.empty()) {
        std::error_code folderError;
        std::filesystem::create_directories(options.outputFolder, folderError);
        if (folderError) {
            err << "ffgl-hostcheck: cannot make the folder '" << options.outputFolder
                << "': " << folderError.message() << "\n";
            return ExitError;
        }
    }
    // Made first so that it outlives the session, which de-instantiates in it.
    std::string error;
    const std::unique_ptr<ffglhost::GlContext> context = ffglhost::createGlContext(error);
    if (context == nullptr) {
        err << "ffgl-hostcheck: no OpenGL context: " << error << "\n";
        return ExitError;
    }
    // Checks the GL state after every GL call of the plugin's instances; made before the session,
    // whose end de-instantiates under its watch.
    ffglhost::GlStateWatch glState;
    ffglhost::SessionOptions sessionOptions;
    sessionOptions.log = printPluginLog;
    sessionOptions.observer = &glState;
    // A positive --fps hands the plugin's clock to the host; otherwise the plugin reads the wall
    // clock.
    sessionOptions.time = options.fps > 0.0 ? ffglhost::PluginTime::Driven : ffglhost::PluginTime::Wall;
    ffglhost::HostSession plugin;
    if (!plugin.open(options.plugin, sessionOptions)) {
        err << "ffgl-hostcheck: " << plugin.error() << "\n";
        return ExitError;
    }
    const std::string& summary = plugin.summary();
    out << "plugin: " << summary.substr(0, summary.find('\n')) << ", " << plugin.params().size()
        << " parameters\n";

    std::vector<std::pair<FFUInt32, float>> settings;
    // Names are resolved before any instance exists, so an unknown name, or a text or file
    // parameter, ends the run with ExitUsage.
    for (const auto& [name, value] : options.settings) {
        const ffglhost::ParamInfo* param = plugin.find(name);
        if (param == nullptr) {
            err << "ffgl-hostcheck: the plugin has no parameter named '" << name << "'\n";
            return ExitUsage;
        }
        if (ffglhost::isTextType(param->type)) {
            err << "ffgl-hostcheck: parameter '" << name << "' takes text, not a number\n";
            return ExitUsage;
        }
        settings.emplace_back(param->index, value);
    }

    out << "context: " << context->description() << "\n";
    // glGetString may return null, so each string falls back to "unknown".
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    out << "renderer: " << (renderer != nullptr ? renderer : "unknown") << ", OpenGL "
        << (version != nullptr ? version : "unknown") << "\n";
    return renderFrames(options, plugin, glState, settings, out, err);
}

}  // namespace hostcheck
