/*
 * Records the GL state the host sets up before a plugin call and, after the call, reports every
 * place where the live state differs from what the host contract expects, as readable lines. The
 * order is captureHostGlState before the call, then checkGlStateAfterCall after it. Both walk the
 * LeftAloneItems table by index, so each captured value sits in the HostGlState slot of the same
 * position. Report gathers the mismatch lines, and enumName and describeEnum make the values
 * readable. OddGlState builds a few objects and an unusual set of settings for a test to apply
 * before a call, so that a passing check shows the plugin's reset really ran.
 */
#include "GlStateCheck.h"

#include <glad/gl.h>

#include <iterator>
#include <sstream>
#include <tuple>

#include "GlErrorDrain.h"
#include "HandedOverGlState.h"

namespace ffglhost {

namespace {

// Names only the enums that the blend, polygon, face, depth and error checks can report. Any other
// value gives null, so describeEnum falls back to hex.
const char* enumName(GLint value) {
    switch (value) {
        case GL_ZERO:
            return "GL_ZERO";
        case GL_ONE:
            return "GL_ONE";
        case GL_SRC_ALPHA:
            return "GL_SRC_ALPHA";
        case GL_ONE_MINUS_SRC_ALPHA:
            return "GL_ONE_MINUS_SRC_ALPHA";
        case GL_DST_ALPHA:
            return "GL_DST_ALPHA";
        case GL_ONE_MINUS_DST_ALPHA:
            return "GL_ONE_MINUS_DST_ALPHA";
        case GL_SRC_COLOR:
            return "GL_SRC_COLOR";
        case GL_DST_COLOR:
            return "GL_DST_COLOR";
        case GL_FUNC_ADD:
            return "GL_FUNC_ADD";
        case GL_FUNC_SUBTRACT:
            return "GL_FUNC_SUBTRACT";
        case GL_FUNC_REVERSE_SUBTRACT:
            return "GL_FUNC_REVERSE_SUBTRACT";
        case GL_MIN:
            return "GL_MIN";
        case GL_MAX:
            return "GL_MAX";
        case GL_FILL:
            return "GL_FILL";
        case GL_LINE:
            return "GL_LINE";
        case GL_POINT:
            return "GL_POINT";
        case GL_CCW:
            return "GL_CCW";
        case GL_CW:
            return "GL_CW";
        case GL_LESS:
            return "GL_LESS";
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        default:
            return nullptr;
    }
}

// A value with no name is printed in lowercase hex, e.g. 4660 reads "0x1234".
std::string describeEnum(GLint value) {
    if (const char* name = enumName(value)) {
        return name;
    }
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

// Room for four values: some queries (GL_POLYGON_MODE among them) write more than one.
GLint integer(GLenum what) {
    // Zero-filled, so a value the query leaves unwritten reads as 0; only the first value is
    // returned.
    GLint values[4] = {};
    glGetIntegerv(what, values);
    return values[0];
}

const char* onOff(bool enabled) {
    return enabled ? "enabled" : "disabled";
}

// Each check reads the live value at the moment it is called, so all checks must run while the
// plugin's context is current. Each mismatch adds exactly one line, and a match adds nothing.
class Report {
public:
    // Compares and prints in decimal, e.g. "current program is 5, expected 0".
    void integerIs(const char* name, GLenum what, GLint expected) {
        const GLint actual = integer(what);
        if (actual != expected) {
            add(std::string(name) + " is " + std::to_string(actual) + ", expected " +
                std::to_string(expected));
        }
    }

    // Same comparison as integerIs, but both sides are printed through describeEnum, e.g.
    // "GL_DEPTH_FUNC is GL_LESS, expected 0x203".
    void enumIs(const char* name, GLenum what, GLint expected) {
        const GLint actual = integer(what);
        if (actual != expected) {
            add(std::string(name) + " is " + describeEnum(actual) + ", expected " + describeEnum(expected));
        }
    }

    // Any value other than GL_FALSE counts as enabled.
    void capabilityIs(const char* name, GLenum capability, bool expected) {
        const bool actual = glIsEnabled(capability) != GL_FALSE;
        if (actual != expected) {
            add(std::string(name) + " is " + onOff(actual) + ", expected " + onOff(expected));
        }
    }

    void add(std::string line) { lines.push_back(std::move(line)); }

    std::vector<std::string> lines;
};

// Bindings the host contract asks to be empty on every texture unit, beyond the 2D target.
struct TextureTarget {
    const char* name;
    GLenum binding;
};
// Checked on every unit alongside GL_TEXTURE_2D; a bound name here is reported without the
// framework note that 2D bindings get.
constexpr TextureTarget OtherTextureTargets[] = {
    {"GL_TEXTURE_1D", GL_TEXTURE_BINDING_1D},
    {"GL_TEXTURE_3D", GL_TEXTURE_BINDING_3D},
    {"GL_TEXTURE_1D_ARRAY", GL_TEXTURE_BINDING_1D_ARRAY},
    {"GL_TEXTURE_2D_ARRAY", GL_TEXTURE_BINDING_2D_ARRAY},
    {"GL_TEXTURE_RECTANGLE", GL_TEXTURE_BINDING_RECTANGLE},
    {"GL_TEXTURE_CUBE_MAP", GL_TEXTURE_BINDING_CUBE_MAP},
    {"GL_TEXTURE_BUFFER", GL_TEXTURE_BINDING_BUFFER},
    {"GL_TEXTURE_2D_MULTISAMPLE", GL_TEXTURE_BINDING_2D_MULTISAMPLE},
    {"GL_TEXTURE_2D_MULTISAMPLE_ARRAY", GL_TEXTURE_BINDING_2D_MULTISAMPLE_ARRAY},
};

// Checks the active unit before visiting the others, because the visits themselves change it.
// Example: GL_TEXTURE3 left active reads "active texture unit is 3, expected 0".
void checkTextureUnits(Report& report) {
    const GLint active = integer(GL_ACTIVE_TEXTURE);
    if (active != GL_TEXTURE0) {
        report.add("active texture unit is " + std::to_string(active - GL_TEXTURE0) + ", expected 0");
    }
    // Every unit a shader stage can use is visited, not only the ones the framework hands over.
    const GLint units = integer(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    for (GLint unit = 0; unit < units; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        const std::string where = " on unit " + std::to_string(unit);
        // On units below ffgl::HandedOverTextureUnits the message stays plain; at or above that
        // count it gets the leak note.
        if (const GLint bound = integer(GL_TEXTURE_BINDING_2D); bound != 0) {
            report.add("texture " + std::to_string(bound) + " bound to GL_TEXTURE_2D" + where +
                       (unit < GLint(ffgl::HandedOverTextureUnits)
                            ? ""
                            : " (never reset by the framework: a leak of the plugin)"));
        }
        for (const TextureTarget& target : OtherTextureTargets) {
            if (const GLint bound = integer(target.binding); bound != 0) {
                report.add("texture " + std::to_string(bound) + " bound to " + target.name + where);
            }
        }
    }
    // Puts back the unit that was active when the check began, even one just reported as wrong, so
    // the check leaves the active unit as it found it.
    glActiveTexture(static_cast<GLenum>(active));
}

// State a plugin must leave as the host had it; the framework neither promises nor needs to set it.
enum class Kind { Integer, Enum, Capability };
struct LeftAlone {
    const char* name;
    GLenum what;
    Kind kind;
};
// The position in this table is the index into HostGlState::leftAlone, both in capture and in
// check. Adding an entry means growing that array, which the static_assert below enforces.
constexpr LeftAlone LeftAloneItems[] = {
    {"GL_UNPACK_ALIGNMENT", GL_UNPACK_ALIGNMENT, Kind::Integer},
    {"GL_UNIFORM_BUFFER binding", GL_UNIFORM_BUFFER_BINDING, Kind::Integer},
    {"GL_PIXEL_PACK_BUFFER binding", GL_PIXEL_PACK_BUFFER_BINDING, Kind::Integer},
    {"GL_PIXEL_UNPACK_BUFFER binding", GL_PIXEL_UNPACK_BUFFER_BINDING, Kind::Integer},
    {"GL_DRAW_INDIRECT_BUFFER binding", GL_DRAW_INDIRECT_BUFFER_BINDING, Kind::Integer},
    {"GL_TRANSFORM_FEEDBACK_BUFFER binding", GL_TRANSFORM_FEEDBACK_BUFFER_BINDING, Kind::Integer},
    {"GL_POLYGON_MODE", GL_POLYGON_MODE, Kind::Enum},
    {"GL_FRONT_FACE", GL_FRONT_FACE, Kind::Enum},
    {"GL_DEPTH_FUNC", GL_DEPTH_FUNC, Kind::Enum},
    {"GL_DEPTH_WRITEMASK", GL_DEPTH_WRITEMASK, Kind::Integer},
    {"GL_STENCIL_TEST", GL_STENCIL_TEST, Kind::Capability},
    {"GL_RASTERIZER_DISCARD", GL_RASTERIZER_DISCARD, Kind::Capability},
    {"GL_FRAMEBUFFER_SRGB", GL_FRAMEBUFFER_SRGB, Kind::Capability},
    {"GL_COLOR_LOGIC_OP", GL_COLOR_LOGIC_OP, Kind::Capability},
    {"GL_DITHER", GL_DITHER, Kind::Capability},
    {"GL_SAMPLE_ALPHA_TO_COVERAGE", GL_SAMPLE_ALPHA_TO_COVERAGE, Kind::Capability},
    {"GL_SAMPLE_ALPHA_TO_ONE", GL_SAMPLE_ALPHA_TO_ONE, Kind::Capability},
    {"GL_SAMPLE_COVERAGE", GL_SAMPLE_COVERAGE, Kind::Capability},
    {"GL_SAMPLE_MASK", GL_SAMPLE_MASK, Kind::Capability},
    {"GL_CLIP_DISTANCE0", GL_CLIP_DISTANCE0, Kind::Capability},
    {"GL_CLIP_DISTANCE1", GL_CLIP_DISTANCE1, Kind::Capability},
    {"GL_CLIP_DISTANCE2", GL_CLIP_DISTANCE2, Kind::Capability},
    {"GL_CLIP_DISTANCE3", GL_CLIP_DISTANCE3, Kind::Capability},
    {"GL_CLIP_DISTANCE4", GL_CLIP_DISTANCE4, Kind::Capability},
    {"GL_CLIP_DISTANCE5", GL_CLIP_DISTANCE5, Kind::Capability},
    {"GL_CLIP_DISTANCE6", GL_CLIP_DISTANCE6, Kind::Capability},
    {"GL_CLIP_DISTANCE7", GL_CLIP_DISTANCE7, Kind::Capability},
};
static_assert(std::size(LeftAloneItems) == std::tuple_size<decltype(HostGlState::leftAlone)>::value,
              "one captured value per item");

// Capabilities are stored as 0 or 1; everything else as the first integer the query returns.
GLint read(const LeftAlone& item) {
    return item.kind == Kind::Capability ? GLint(glIsEnabled(item.what) != GL_FALSE) : integer(item.what);
}

}  // namespace

// Only the draw framebuffer binding is captured; the check later expects both the draw and the
// read binding to equal it.
HostGlState captureHostGlState() {
    HostGlState state;
    state.framebuffer = static_cast<uint32_t>(integer(GL_DRAW_FRAMEBUFFER_BINDING));
    glGetIntegerv(GL_VIEWPORT, state.viewport.data());
    for (size_t i = 0; i < std::size(LeftAloneItems); ++i) {
        state.leftAlone[i] = read(LeftAloneItems[i]);
    }
    // Transform feedback state exists from GL 4.0 on; a capture that runs keeps its program current.
    if (GLAD_GL_VERSION_4_0) {
        // program stays 0 unless a capture is running and not paused, so in every other case no
        // program is expected to be current after the call.
        state.captureActive = integer(GL_TRANSFORM_FEEDBACK_BUFFER_ACTIVE);
        state.capturePaused = integer(GL_TRANSFORM_FEEDBACK_BUFFER_PAUSED);
        if (state.captureActive != GL_FALSE && state.capturePaused == GL_FALSE) {
            state.program = integer(GL_CURRENT_PROGRAM);
        }
    }
    return state;
}

// Runs the checks in a fixed order: pending errors first, then the bindings and settings the
// framework resets, then the items the plugin must leave untouched.
std::vector<std::string> checkGlStateAfterCall(const HostGlState& host) {
    Report report;

    // Queried first: every later query is valid and raises nothing of its own.
    for (const uint32_t error : drainGlErrors()) {
        // Each pending error gives its own line, e.g. "GL error GL_INVALID_OPERATION pending after
        // the call".
        report.add("GL error " + describeEnum(static_cast<GLint>(error)) + " pending after the call");
    }

    // host.program is 0 unless the host's transform feedback capture was running and unpaused.
    report.integerIs("current program", GL_CURRENT_PROGRAM, host.program);
    report.integerIs("vertex array binding", GL_VERTEX_ARRAY_BINDING, 0);
    report.integerIs("GL_ARRAY_BUFFER binding", GL_ARRAY_BUFFER_BINDING, 0);
    checkTextureUnits(report);

    report.integerIs("draw framebuffer binding (host framebuffer)", GL_DRAW_FRAMEBUFFER_BINDING,
                     static_cast<GLint>(host.framebuffer));
    report.integerIs("read framebuffer binding (host framebuffer)", GL_READ_FRAMEBUFFER_BINDING,
                     static_cast<GLint>(host.framebuffer));
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    // Element-wise comparison of x, y, width and height.
    if (viewport != host.viewport) {
        auto text = [](const std::array<GLint, 4>& v) {
            return "(" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) +
                   ", " + std::to_string(v[3]) + ")";
        };
        report.add("viewport is " + text(viewport) + ", expected the host's " + text(host.viewport));
    }

    for (const ffgl::HandedOverCapability& item : ffgl::HandedOverDisabled) {
        // Each capability in the handed-over list must be off after the call.
        report.capabilityIs(item.name, item.capability, false);
    }
    report.enumIs("GL_BLEND_EQUATION_RGB", GL_BLEND_EQUATION_RGB, ffgl::HandedOverBlendEquation);
    report.enumIs("GL_BLEND_EQUATION_ALPHA", GL_BLEND_EQUATION_ALPHA, ffgl::HandedOverBlendEquation);
    report.enumIs("GL_BLEND_SRC_RGB", GL_BLEND_SRC_RGB, ffgl::HandedOverBlendSource);
    report.enumIs("GL_BLEND_SRC_ALPHA", GL_BLEND_SRC_ALPHA, ffgl::HandedOverBlendSource);
    report.enumIs("GL_BLEND_DST_RGB", GL_BLEND_DST_RGB, ffgl::HandedOverBlendDestination);
    report.enumIs("GL_BLEND_DST_ALPHA", GL_BLEND_DST_ALPHA, ffgl::HandedOverBlendDestination);

    std::array<GLboolean, 4> mask{};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask.data());
    static const char* const Channels[] = {"red", "green", "blue", "alpha"};
    for (size_t c = 0; c < mask.size(); ++c) {
        // Each channel is compared on its own, and the line states the channel's actual state.
        if (mask[c] != ffgl::HandedOverColourMask) {
            report.add(std::string("colour mask: ") + Channels[c] + " writes " +
                       (mask[c] != GL_FALSE ? "enabled" : "disabled"));
        }
    }

    // Part of the vertex array state, so it follows the vertex array binding the framework resets.
    report.integerIs("GL_ELEMENT_ARRAY_BUFFER binding", GL_ELEMENT_ARRAY_BUFFER_BINDING, 0);
    // Left as the host handed them over: the framework does not reset these, the plugin must not touch them.
    for (size_t i = 0; i < std::size(LeftAloneItems); ++i) {
        const LeftAlone& item = LeftAloneItems[i];
        switch (item.kind) {
            case Kind::Integer:
                report.integerIs(item.name, item.what, host.leftAlone[i]);
                break;
            case Kind::Enum:
                report.enumIs(item.name, item.what, host.leftAlone[i]);
                break;
            case Kind::Capability:
                // The stored 0 or 1 is turned back into the expected on or off state.
                report.capabilityIs(item.name, item.what, host.leftAlone[i] != 0);
                break;
        }
    }
    // Only checked on GL 4.0 and later, since that is the only case in which capture read these
    // values; otherwise both stay 0.
    if (GLAD_GL_VERSION_4_0) {
        report.integerIs("GL_TRANSFORM_FEEDBACK_BUFFER_ACTIVE", GL_TRANSFORM_FEEDBACK_BUFFER_ACTIVE,
                         host.captureActive);
        report.integerIs("GL_TRANSFORM_FEEDBACK_BUFFER_PAUSED", GL_TRANSFORM_FEEDBACK_BUFFER_PAUSED,
                         host.capturePaused);
    }
    return report.lines;
}

namespace {

// No compile status is read here; a shader that fails to compile makes the link fail, and create
// checks the link status.
GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace

// Releasing first keeps a repeated create from leaving earlier objects behind. Draining the errors
// means the final glGetError sees only errors raised inside this method.
bool OddGlState::create() {
    release();
    drainGlErrors();
    // GLSL 1.50 so the same program also links in the 3.2 contexts of the loader tests.
    const GLuint vertex =
        compile(GL_VERTEX_SHADER, "#version 150 core\nvoid main() { gl_Position = vec4(0.0); }\n");
    const GLuint fragment =
        compile(GL_FRAGMENT_SHADER, "#version 150 core\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n");
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting after attaching only flags the shaders; GL frees them together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);

    // The 2D binding of the current unit is saved and put back, so create itself changes no
    // bindings.
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const uint8_t texel[4] = {10, 20, 30, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &buffer);

    // Any failure releases everything, so a false return leaves every field at 0.
    if (linked == 0 || texture == 0 || vertexArray == 0 || buffer == 0 || glGetError() != GL_NO_ERROR) {
        release();
        return false;
    }
    return true;
}

// Requires a successful create. Unit 3 is made active before its binding and stays active on
// return, which the check then reports as a wrong active unit.
void OddGlState::apply() const {
    glUseProgram(program);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    // A 1x1 box, so a draw that still scissors visibly loses almost all of its output.
    glScissor(0, 0, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // Red and blue writes off, green and alpha on.
    glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// When every field is 0 it makes no GL calls at all. Otherwise it undoes what apply set, before
// deleting the objects.
void OddGlState::release() {
    if (program != 0 || texture != 0 || vertexArray != 0 || buffer != 0) {
        glUseProgram(0);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Unit 3 is unbound while it is active, then unit 0 is made active again.
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        for (const ffgl::HandedOverCapability& item : ffgl::HandedOverDisabled) glDisable(item.capability);
        glBlendEquation(ffgl::HandedOverBlendEquation);
        glBlendFunc(ffgl::HandedOverBlendSource, ffgl::HandedOverBlendDestination);
        const GLboolean mask = ffgl::HandedOverColourMask;
        glColorMask(mask, mask, mask, mask);
        // 4 is GL's initial unpack alignment.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    if (program != 0) {
        glDeleteProgram(program);
    }
    if (texture != 0) {
        glDeleteTextures(1, &texture);
    }
    if (vertexArray != 0) {
        glDeleteVertexArrays(1, &vertexArray);
    }
    if (buffer != 0) {
        glDeleteBuffers(1, &buffer);
    }
    *this = OddGlState{};
}

}  // namespace ffglhost
