#include "FrameCheck.h"

#include <GlContext.h>
#include <HostGl.h>
#include <HostInstance.h>
#include <PluginLibrary.h>
#include <glad/gl.h>

#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <memory>
#include <optional>

#include "PamImage.h"
#include "TestPicture.h"

namespace hostcheck {

namespace {

// Plugins are not meant to log; whatever one says still reaches the user.
void FFGL_CALL printPluginLog(char* message) {
    std::fprintf(stderr, "plugin log: %s\n", message != nullptr ? message : "");
}

std::string fixedText(const char* field, size_t size) {
    std::string text(field, size);
    return text.substr(0, text.find('\0'));
}

// FNV-1a, so two runs can be told apart at a glance in a log.
uint32_t fingerprint(const std::vector<uint8_t>& bytes) {
    uint32_t hash = 2166136261u;
    for (uint8_t b : bytes) {
        hash = (hash ^ b) * 16777619u;
    }
    return hash;
}

bool allWithin(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::abs(int{a[i]} - int{b[i]}) > tolerance) return false;
    }
    return true;
}

// What the first frame shows: the framework's two fallbacks are recognised by name.
std::string describeFrame(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& input) {
    if (allWithin(frame, std::vector<uint8_t>(frame.size(), 0), 0)) return "transparent black";
    if (allWithin(frame, input, 1)) return "the input unchanged";
    return "an effect picture";
}

std::string meanRgba(const std::vector<uint8_t>& frame) {
    double sums[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < frame.size(); ++i) sums[i % 4] += frame[i];
    const double pixels = frame.empty() ? 1.0 : static_cast<double>(frame.size() / 4);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f %.2f", sums[0] / pixels, sums[1] / pixels,
                  sums[2] / pixels, sums[3] / pixels);
    return text;
}

// GL objects of the host side, released while the context is current.
struct HostObjects {
    host::InputTexture input;
    host::HostFramebuffer target;

    void release() {
        host::releaseInputTexture(input);
        host::releaseHostFramebuffer(target);
    }
};

std::optional<FFUInt32> findParameter(const ffglhost::PluginLibrary& library, FFUInt32 count,
                                      const std::string& name) {
    for (FFUInt32 i = 0; i < count; ++i) {
        const char* found = library.parameterName(i);
        if (found != nullptr && name == found) return i;
    }
    return std::nullopt;
}

int renderFrames(const RenderOptions& options, const ffglhost::PluginLibrary& library,
                 const std::vector<std::pair<FFUInt32, float>>& settings, std::ostream& out,
                 std::ostream& err) {
    std::string error;
    const std::unique_ptr<host::GlContext> context = host::createGlContext(error);
    if (context == nullptr) {
        err << "ffgl-hostcheck: no OpenGL context: " << error << "\n";
        return ExitError;
    }
    out << "context: " << context->description() << "\n";
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    out << "renderer: " << (renderer != nullptr ? renderer : "unknown") << ", OpenGL "
        << (version != nullptr ? version : "unknown") << "\n";

    host::HostInstance instance(library);
    if (!instance.create(options.width, options.height)) {
        out << "loader: refused, instantiation (code 18) failed in this context\n";
        err << "ffgl-hostcheck: the plugin refused to create an instance; a plugin does so when the OpenGL "
               "context is older than it can use\n";
        return ExitRefused;
    }
    out << "loader: accepted, instance created\n";

    instance.setHostInfo("ffgl-hostcheck", "1.0");
    for (const auto& [index, value] : settings) {
        if (instance.setFloat(index, value) != FF_SUCCESS) {
            err << "ffgl-hostcheck: the plugin refused the value " << value << " for parameter "
                << library.parameterName(index) << "\n";
            instance.destroy();
            return ExitError;
        }
    }

    const std::vector<uint8_t> picture = testPicture(options.width, options.height);
    HostObjects objects;
    if (!host::createInputTexture(objects.input, options.width, options.height, picture.data()) ||
        !host::createHostFramebuffer(objects.target, static_cast<int32_t>(options.width),
                                     static_cast<int32_t>(options.height))) {
        err << "ffgl-hostcheck: cannot create the input texture or the framebuffer at " << options.width
            << "x" << options.height << "\n";
        objects.release();
        instance.destroy();
        return ExitError;
    }

    std::vector<uint8_t> first;
    std::string results;
    bool allSucceeded = true;
    for (uint32_t frame = 0; frame < options.frames; ++frame) {
        const FFResult result = instance.processFrame(&objects.input, objects.target);
        allSucceeded = allSucceeded && result == FF_SUCCESS;
        results += result == FF_SUCCESS ? " ok" : " FAIL";
        if (frame == 0) {
            first = host::readPixelsRgba8(objects.target.framebuffer, 0, 0, objects.target.width,
                                          objects.target.height);
        }
    }
    const FFResult destroyed = instance.destroy();
    objects.release();

    out << "frames: " << options.frames << " at " << options.width << "x" << options.height << ":" << results
        << "\n";
    out << "frame 0: " << describeFrame(first, picture) << ", mean RGBA " << meanRgba(first)
        << ", fingerprint " << std::hex << std::setw(8) << std::setfill('0') << fingerprint(first) << std::dec
        << "\n";
    const std::string& problem = instance.stateProblem();
    out << "state: " << (problem.empty() ? "as hosts expect after every call" : problem) << "\n";

    if (!options.output.empty()) {
        if (!writePam(options.output, fromGlRows(options.width, options.height, first), error)) {
            err << "ffgl-hostcheck: " << error << "\n";
            return ExitError;
        }
        out << "wrote: " << options.output << "\n";
    }
    if (!allSucceeded || destroyed != FF_SUCCESS || !problem.empty()) {
        err << "ffgl-hostcheck: the plugin failed a frame, its de-instantiation or the GL state check\n";
        return ExitError;
    }
    return ExitRendered;
}

}  // namespace

int runRender(const RenderOptions& options, std::ostream& out, std::ostream& err) {
    ffglhost::PluginLibrary library;
    if (!library.load(options.plugin)) {
        err << "ffgl-hostcheck: " << library.error() << "\n";
        return ExitError;
    }
    if (library.hasSetLogCallback()) {
        library.setLogCallback(printPluginLog);
    }
    const PluginInfoStruct* info = library.getInfo();
    if (info == nullptr || info->APIMajorVersion < 2 || library.initialise() != FF_SUCCESS) {
        err << "ffgl-hostcheck: '" << options.plugin << "' is not an FFGL 2.x plugin that initialises\n";
        return ExitError;
    }
    const FFUInt32 count = library.numParameters();
    out << "plugin: " << fixedText(info->PluginName, sizeof info->PluginName) << " ("
        << fixedText(info->PluginUniqueID, sizeof info->PluginUniqueID) << "), FFGL " << info->APIMajorVersion
        << "." << info->APIMinorVersion << ", type " << info->PluginType << ", " << count << " parameters\n";

    // Current hosts ask every range first; from then on values travel in the parameters' own units.
    for (FFUInt32 i = 0; i < count; ++i) {
        RangeStruct range{};
        library.range(i, range);
    }
    std::vector<std::pair<FFUInt32, float>> settings;
    for (const auto& [name, value] : options.settings) {
        const std::optional<FFUInt32> index = findParameter(library, count, name);
        if (!index) {
            err << "ffgl-hostcheck: the plugin has no parameter named '" << name << "'\n";
            library.deinitialise();
            return ExitUsage;
        }
        const FFUInt32 type = library.parameterType(*index);
        if (type == FF_TYPE_TEXT || type == FF_TYPE_FILE) {
            err << "ffgl-hostcheck: parameter '" << name << "' takes text, not a number\n";
            library.deinitialise();
            return ExitUsage;
        }
        settings.emplace_back(*index, value);
    }

    const int status = renderFrames(options, library, settings, out, err);
    library.deinitialise();
    return status;
}

}  // namespace hostcheck
