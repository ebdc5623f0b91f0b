#include "EffectSession.h"

#include <EmbeddedEffect.h>

namespace obsfilter {

EffectSession& EffectSession::get() {
    // Never destroyed: the module's code stays mapped (OBS does not unload module libraries) and
    // a static destructor would run after OBS has gone.
    static EffectSession* const shared = new EffectSession();
    return *shared;
}

bool EffectSession::open(std::string& error) {
    std::lock_guard<std::mutex> guard(lock);
    if (holders > 0) {
        ++holders;
        return true;
    }
    if (!embedded::openEmbeddedEffect(effect, error)) {
        return false;
    }
    holders = 1;
    return true;
}

bool EffectSession::acquire() {
    std::lock_guard<std::mutex> guard(lock);
    if (holders == 0) {
        return false;
    }
    ++holders;
    return true;
}

void EffectSession::release() {
    std::lock_guard<std::mutex> guard(lock);
    if (holders > 0 && --holders == 0) {
        // Every filter has destroyed its instances by now, so closing makes no GL call.
        effect.close();
    }
}

}  // namespace obsfilter
