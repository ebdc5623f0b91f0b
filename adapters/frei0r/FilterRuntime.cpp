#include "FilterRuntime.h"

#include <cstdio>
#include <cstdlib>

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
    usable = openEmbeddedEffect(session, lastError);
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
    if (glUsers == 0 && !gl.start()) {
        if (!glReported) {
            std::fprintf(stderr, "frei0r filter: no OpenGL context, frames pass through: %s\n",
                         gl.error().c_str());
            glReported = true;
        }
        return nullptr;
    }
    ++glUsers;
    return &gl;
}

void FilterRuntime::releaseGl() {
    std::lock_guard<std::mutex> guard(glLock);
    if (glUsers > 0 && --glUsers == 0) {
        gl.stop();
    }
}

}  // namespace frei0r
