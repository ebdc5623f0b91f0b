// The effect as every filter of the process shares it: loaded from the copy inside the module and
// described once, when OBS loads the module, with no GL. OBS unloads modules before it destroys the
// sources that are left, so the session stays open until both the module and the last filter that
// holds it let go; it then de-initialises and unloads the effect.
#pragma once

#include <HostSession.h>

#include <mutex>
#include <string>

namespace obsfilter {

class EffectSession {
public:
    static EffectSession& get();

    // Opens the effect for its first holder (the module). False, with why, when it cannot be used.
    bool open(std::string& error);
    // One more holder (a filter), or false when the effect is not open.
    bool acquire();
    // The last holder's release closes the effect.
    void release();

    // While held.
    const ffglhost::HostSession& session() const { return effect; }

private:
    EffectSession() = default;

    std::mutex lock;
    int holders = 0;
    ffglhost::HostSession effect;
};

}  // namespace obsfilter
