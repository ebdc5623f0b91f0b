/*
 * Stands between the plugin and the driver for calls that make, bind, delete or test vertex-array
 * and framebuffer names, recording per EGL context which names the plugin generated. Each exported
 * function forwards to the driver function fetched through driverGl and reports to one
 * process-wide Recorder, which acts only between startRecordingContainers and
 * stopRecordingContainers. Contexts are told apart by handle, and a record marked destroyed is
 * kept but never matched again, so a reused handle gets a new record.
 */
#include "SharedContextsRecorder.h"

#include <glad/gl.h>

#include <cstdio>
#include <set>

#include "DriverGlFunction.h"

#undef glGenVertexArrays
#undef glDeleteVertexArrays
#undef glBindVertexArray
#undef glGenFramebuffers
#undef glDeleteFramebuffers
#undef glBindFramebuffer
#undef glIsFramebuffer

namespace frames {
namespace {

// names is indexed by int(ContainerKind): vertex arrays at 0, framebuffers at 1.
struct ContextRecord {
    EGLContext handle;
    bool destroyed;
    std::set<GLuint> names[2];
};

struct Recorder {
    bool on = false;
    // Destroyed contexts stay: Mesa keeps their framebuffers and their names in the share group.
    std::vector<ContextRecord> contexts;
    std::vector<std::string> faults;

    // Finds the live record of the current handle, or appends a new one when there is none.
    ContextRecord& current() {
        const EGLContext handle = eglGetCurrentContext();
        for (ContextRecord& record : contexts) {
            if (record.handle == handle && !record.destroyed) return record;
        }
        contexts.push_back(ContextRecord{handle, false, {}});
        return contexts.back();
    }

    // The context, other than here, where the plugin made the name; null when there is none.
    const ContextRecord* madeElsewhere(const ContextRecord& here, ContainerKind kind, GLuint name) const {
        // Destroyed records are searched too, so framebuffer names of a destroyed context still
        // name their maker.
        for (const ContextRecord& record : contexts) {
            if (&record != &here && record.names[int(kind)].count(name) != 0) return &record;
        }
        return nullptr;
    }

    void fault(const char* call, ContainerKind kind, GLuint name, const ContextRecord& here,
               const ContextRecord* maker) {
        char text[200];
        std::snprintf(text, sizeof text, "%s %s %u in context %p, %s%p", call,
                      kind == ContainerKind::VertexArray ? "vertex array" : "framebuffer", name, here.handle,
                      maker != nullptr ? "made in context " : "never made there; ",
                      maker != nullptr ? maker->handle : here.handle);
        faults.emplace_back(text);
    }

    void made(ContainerKind kind, GLsizei count, const GLuint* names) {
        // Name 0 is skipped, as it is never a generated name.
        if (!on || names == nullptr) return;
        ContextRecord& here = current();
        for (GLsizei i = 0; i < count; ++i) {
            if (names[i] != 0) here.names[int(kind)].insert(names[i]);
        }
    }

    void bound(ContainerKind kind, GLuint name) {
        if (!on || name == 0) return;
        ContextRecord& here = current();
        // A name made in this context is allowed; one made in no recorded context is the host's
        // and is not checked.
        if (here.names[int(kind)].count(name) != 0) return;
        // Any other name is the host's, which the plugin binds back.
        if (const ContextRecord* maker = madeElsewhere(here, kind, name))
            fault("binds", kind, name, here, maker);
    }

    void deleted(ContainerKind kind, GLsizei count, const GLuint* names) {
        if (!on || names == nullptr) return;
        ContextRecord& here = current();
        for (GLsizei i = 0; i < count; ++i) {
            if (names[i] == 0) continue;
            // Deleting a name this context never made is a fault even when no context made it, and
            // the message then says so.
            if (here.names[int(kind)].erase(names[i]) == 0) {
                fault("deletes", kind, names[i], here, madeElsewhere(here, kind, names[i]));
            }
        }
    }

    // True only while recording, for a framebuffer made in another context and not in this one;
    // host framebuffers and those made here go to the driver.
    bool hiddenFramebuffer(GLuint name) {
        if (!on) return false;
        ContextRecord& here = current();
        return here.names[int(ContainerKind::Framebuffer)].count(name) == 0 &&
               madeElsewhere(here, ContainerKind::Framebuffer, name) != nullptr;
    }
};

Recorder& recorder() {
    // A function-local static exists before the first intercepted call, whatever order the
    // program's statics are built in.
    static Recorder instance;
    return instance;
}

}  // namespace

void startRecordingContainers() {
    Recorder& r = recorder();
    // Records from an earlier case are dropped, so handles reused by later contexts carry no old
    // names.
    r.contexts.clear();
    r.faults.clear();
    r.on = true;
}

void stopRecordingContainers() {
    recorder().on = false;
}

void recordContextDestroyed(EGLContext context) {
    // Only the live record with this handle is marked; its framebuffer names stay, so later binds
    // of them elsewhere still report this context as the maker.
    for (ContextRecord& record : recorder().contexts) {
        if (record.handle != context || record.destroyed) continue;
        record.destroyed = true;
        // Vertex arrays are gone with the context in every driver, their names free for the next.
        record.names[int(ContainerKind::VertexArray)].clear();
    }
}

std::vector<std::string> containerFaults() {
    return recorder().faults;
}

// Gives 0 for a context never recorded or already destroyed.
size_t liveContainers(EGLContext context, ContainerKind kind) {
    for (const ContextRecord& record : recorder().contexts) {
        if (record.handle == context && !record.destroyed) return record.names[int(kind)].size();
    }
    return 0;
}

}  // namespace frames

using frames::ContainerKind;
using frames::recorder;

extern "C" {

__attribute__((visibility("default"))) void glGenVertexArrays(GLsizei count, GLuint* names) {
    // The driver function is looked up once, on the first call.
    static const auto real = vexlo::test::driverGl<PFNGLGENVERTEXARRAYSPROC>("glGenVertexArrays");
    real(count, names);
    // The names are recorded after the driver call, since the driver fills them in.
    recorder().made(ContainerKind::VertexArray, count, names);
}

__attribute__((visibility("default"))) void glDeleteVertexArrays(GLsizei count, const GLuint* names) {
    static const auto real = vexlo::test::driverGl<PFNGLDELETEVERTEXARRAYSPROC>("glDeleteVertexArrays");
    recorder().deleted(ContainerKind::VertexArray, count, names);
    real(count, names);
}

__attribute__((visibility("default"))) void glBindVertexArray(GLuint name) {
    static const auto real = vexlo::test::driverGl<PFNGLBINDVERTEXARRAYPROC>("glBindVertexArray");
    recorder().bound(ContainerKind::VertexArray, name);
    real(name);
}

__attribute__((visibility("default"))) void glGenFramebuffers(GLsizei count, GLuint* names) {
    static const auto real = vexlo::test::driverGl<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
    real(count, names);
    recorder().made(ContainerKind::Framebuffer, count, names);
}

__attribute__((visibility("default"))) void glDeleteFramebuffers(GLsizei count, const GLuint* names) {
    static const auto real = vexlo::test::driverGl<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
    recorder().deleted(ContainerKind::Framebuffer, count, names);
    real(count, names);
}

__attribute__((visibility("default"))) void glBindFramebuffer(GLenum target, GLuint name) {
    static const auto real = vexlo::test::driverGl<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    recorder().bound(ContainerKind::Framebuffer, name);
    real(target, name);
}

__attribute__((visibility("default"))) GLboolean glIsFramebuffer(GLuint name) {
    static const auto real = vexlo::test::driverGl<PFNGLISFRAMEBUFFERPROC>("glIsFramebuffer");
    // While a framebuffer is hidden, the driver is not asked at all.
    if (recorder().hiddenFramebuffer(name)) return GL_FALSE;
    return real(name);
}

}  // extern "C"
