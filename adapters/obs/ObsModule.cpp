// The OBS module: the effect opened once for the process when OBS loads the module, and the filter
// registered on it.
#include <obs-module.h>

#include <string>

#include "EffectFilter.h"
#include "EffectSession.h"

OBS_DECLARE_MODULE()
OBS_MODULE_USE_DEFAULT_LOCALE("vexlo-emberplate", "en-US")

bool obs_module_load(void) {
    std::string error;
    if (!obsfilter::EffectSession::get().open(error)) {
        // OBS opens a modal box for a module that fails to load; a filter that is missing is said
        // in the log instead.
        blog(LOG_WARNING, "[vexlo-emberplate] the FFGL effect cannot be used, no filter: %s", error.c_str());
        return true;
    }
    const obs_source_info info = obsfilter::effectFilterInfo();
    obs_register_source(&info);
    return true;
}

void obs_module_unload(void) {
    obsfilter::EffectSession::get().release();
}
