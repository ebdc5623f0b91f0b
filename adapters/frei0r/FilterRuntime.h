// What all instances of the filter in a process share: the effect, loaded and described once (on the
// first frei0r call that needs it, with no GL, its clock put on the frame time), its frei0r parameter
// layout, the time settings, and the GL thread, which runs while at least one instance has drawn a
// frame and stops with the last one. It lives until the process ends: the filter is linked with
// -z nodelete, so hosts that dlclose it keep it loaded, and a later dlopen finds this state again.
#pragma once

#include <HostSession.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "GlThread.h"
#include "ParamLayout.h"
#include "TimeMapper.h"

namespace frei0r {

class FilterRuntime {
public:
    static FilterRuntime& get();

    // Loads the effect on the first call. False when it cannot be used; error() says why.
    bool ready();
    const std::string& error() const { return lastError; }
    const ffglhost::PluginDescription& effect() const { return session.description(); }
    const ffglhost::PluginLibrary& plugin() const { return session.library(); }
    const std::vector<Frei0rParam>& layout() const { return params; }
    const TimeSettings& timeSettings() const { return time; }

    // The running GL thread for one more user, or null when there is none: no context or no thread
    // (reported once on stderr), or the process is exiting. Every non-null answer is paired with one
    // releaseGl().
    GlThread* acquireGl();
    void releaseGl();
    // After the effect drew a frame on the GL thread.
    void frameDrawn();

    // Why frames pass through, said on stderr once per process for each kind, as the filter reports
    // its other problems. Allocates nothing, so that it can tell of a failed allocation.
    enum class PassThrough { NoGl, EffectRefused, FrameFailed, Count };
    void reportPassThrough(PassThrough kind, const char* why);

private:
    FilterRuntime() = default;
    void load();
    static void endGlAtExit();

    std::once_flag loaded;
    bool usable = false;
    std::string lastError;
    ffglhost::HostSession session;
    std::vector<Frei0rParam> params;
    TimeSettings time;

    std::mutex glLock;
    GlThread gl;
    int glUsers = 0;
    bool exiting = false;  // guarded by glLock
    std::once_flag exitHandlerAfterContext;
    std::once_flag exitHandlerAfterFrame;

    std::atomic<bool> reported[size_t(PassThrough::Count)] = {};
};

}  // namespace frei0r
