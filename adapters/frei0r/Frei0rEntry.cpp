// The frei0r entry points, the only symbols the filter exports. Everything goes through the
// process-wide runtime; no call here needs GL except f0r_update, which hands its frame to the GL
// thread.
// frei0r.h is a C header without C++ guards.
extern "C" {
#include <frei0r.h>
}

#include "FilterInstance.h"
#include "FilterRuntime.h"

#define FREI0R_EXPORT extern "C" __attribute__((visibility("default")))

using frei0r::FilterInstance;
using frei0r::FilterRuntime;

namespace {

FilterInstance* asInstance(f0r_instance_t instance) {
    return static_cast<FilterInstance*>(instance);
}

// No exception may reach the host: out of memory costs the call, not the application.
template <typename Call>
void guarded(Call call) {
    try {
        call();
    } catch (...) {
    }
}

}  // namespace

FREI0R_EXPORT int f0r_init() {
    int ready = 0;
    guarded([&] { ready = FilterRuntime::get().ready() ? 1 : 0; });
    return ready;
}

// The effect stays loaded and initialised: the filter itself is never unloaded (-z nodelete), and a
// host that calls f0r_init again gets it back at no cost.
FREI0R_EXPORT void f0r_deinit() {}

FREI0R_EXPORT void f0r_get_plugin_info(f0r_plugin_info_t* info) {
    if (info == nullptr) {
        return;
    }
    guarded([info] {
        FilterRuntime& runtime = FilterRuntime::get();
        const bool ready = runtime.ready();
        const ffglhost::PluginDescription& effect = runtime.effect();
        info->name = ready ? effect.name.c_str() : VEXLO_FREI0R_NAME;
        info->author = ready ? effect.about.c_str() : "";
        info->explanation = ready ? effect.description.c_str() : runtime.error().c_str();
        info->plugin_type =
            ready && effect.pluginType == FF_SOURCE ? F0R_PLUGIN_TYPE_SOURCE : F0R_PLUGIN_TYPE_FILTER;
        info->color_model = F0R_COLOR_MODEL_RGBA8888;
        info->frei0r_version = FREI0R_MAJOR_VERSION;
        info->major_version = ready ? int(effect.majorVersion) : 0;
        info->minor_version = ready ? int(effect.minorVersion) : 0;
        info->num_params = ready ? int(runtime.layout().size()) : 0;
    });
}

FREI0R_EXPORT void f0r_get_param_info(f0r_param_info_t* info, int index) {
    if (info == nullptr) {
        return;
    }
    guarded([info, index] {
        FilterRuntime& runtime = FilterRuntime::get();
        if (!runtime.ready() || index < 0 || size_t(index) >= runtime.layout().size()) {
            return;
        }
        const frei0r::Frei0rParam& param = runtime.layout()[size_t(index)];
        info->name = param.name.c_str();
        info->type = int(param.type);
        info->explanation = param.explanation.c_str();
    });
}

FREI0R_EXPORT f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
    FilterInstance* made = nullptr;
    guarded([&] {
        FilterRuntime& runtime = FilterRuntime::get();
        if (width != 0 && height != 0 && runtime.ready()) {
            made = new FilterInstance(runtime, width, height);
        }
    });
    return made;
}

FREI0R_EXPORT void f0r_destruct(f0r_instance_t instance) {
    guarded([instance] { delete asInstance(instance); });
}

FREI0R_EXPORT void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    if (instance != nullptr) {
        guarded([&] { asInstance(instance)->setParam(index, param); });
    }
}

FREI0R_EXPORT void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    if (instance != nullptr) {
        guarded([&] { asInstance(instance)->getParam(index, param); });
    }
}

FREI0R_EXPORT void f0r_update(f0r_instance_t instance, double time, const uint32_t* inframe,
                              uint32_t* outframe) {
    if (instance != nullptr) {
        guarded([&] { asInstance(instance)->update(time, inframe, outframe); });
    }
}

FREI0R_EXPORT void f0r_update2(f0r_instance_t instance, double time, const uint32_t* inframe1,
                               const uint32_t* /*inframe2*/, const uint32_t* /*inframe3*/,
                               uint32_t* outframe) {
    f0r_update(instance, time, inframe1, outframe);
}
