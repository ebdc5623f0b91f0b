#include "FilterRuntime.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "EmbeddedEffect.h"

namespace frei0r {

FilterRuntime& FilterRuntime::get() {
    // Never destroyed: hosts may still call in from other threads while the process exits.
    static FilterRuntime* runtime = new FilterRuntime();
    return *runtime;
}

bool FilterRuntime::ready() {
    std::call_once(loaded, [this] { load(); });
    return usable;
}

void FilterRuntime::load() {
    const char* setting = std::getenv("VEXLO_FREI0R_TIME");
    if (setting != nullptr && *setting != '\0' && !parseTimeSettings(setting, time)) {
        std::fprintf(stderr,
                     "frei0r filter: ignoring VEXLO_FREI0R_TIME=%s (use detect, s, ms or frames, "
                     "optionally @fps)\n",
                     setting);
    }
    usable = embedded::openEmbeddedEffect(session, lastError);
    if (usable) {
        params = buildLayout(session.params());
        if (!session.clockDriven()) {
            std::fprintf(stderr, "frei0r filter: the effect does not follow the host's frame time: %s\n",
                         session.clockNotice().c_str());
        }
    } else {
        std::fprintf(stderr, "frei0r filter: the FFGL effect cannot be used: %s\n", lastError.c_str());
    }
}

GlThread* FilterRuntime::acquireGl() {
    std::lock_guard<std::mutex> guard(glLock);
    if (exiting) {
        return nullptr;
    }
    if (glUsers == 0 && !gl.start()) {
        reportPassThrough(PassThrough::NoGl, gl.error());
        return nullptr;
    }
    // The driver registers teardown of its own for exit when it makes its first context, and its
    // compiler more when the first programs are built; a handler registered after theirs runs before
    // them. So endGlAtExit is registered after both (running it twice does no harm).
    std::call_once(exitHandlerAfterContext, [] { std::atexit(endGlAtExit); });
    ++glUsers;
    return &gl;
}

void FilterRuntime::frameDrawn() {
    std::call_once(exitHandlerAfterFrame, [] { std::atexit(endGlAtExit); });
}

void FilterRuntime::releaseGl() {
    std::lock_guard<std::mutex> guard(glLock);
    if (glUsers > 0 && --glUsers == 0) {
        gl.stop();
    }
}

// A host may exit while another of its threads is inside f0r_update. Exit handlers and static
// destructors then run on the exiting thread while the GL thread still draws, and the driver's ones
// free memory that the GL thread is reading. This handler runs before them: from here on no frame
// reaches GL (frames pass through), the frame that is running ends, and the GL thread destroys its
// context and is joined, all before the driver tears itself down. An exit during the process's very
// first context or frame, while the driver is still being loaded and set up, is not covered: the
// driver's handlers are then newer than this one.
void FilterRuntime::endGlAtExit() {
    FilterRuntime& runtime = get();
    std::lock_guard<std::mutex> guard(runtime.glLock);
    runtime.exiting = true;
    runtime.gl.stop();
}

void FilterRuntime::reportPassThrough(PassThrough kind, const char* why) {
    static constexpr const char* Said[] = {
        "no OpenGL, frames pass through",
        "the effect refused to start, frames pass through",
        "a frame failed and passes through",
    };
    static_assert(std::size(Said) == size_t(PassThrough::Count));
    if (!reported[size_t(kind)].exchange(true)) {
        std::fprintf(stderr, "frei0r filter: %s: %s\n", Said[size_t(kind)], why);
    }
}

}  // namespace frei0r
