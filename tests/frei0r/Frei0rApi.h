// A built frei0r filter opened the way frei0r hosts open one: dlopen, then the f0r_* entry points
// found by name.
#pragma once

#include <frei0r.h>

#include <string>

namespace vexlo::test {

struct Frei0rApi {
    void* handle = nullptr;
    int (*init)() = nullptr;
    void (*deinit)() = nullptr;
    void (*pluginInfo)(f0r_plugin_info_t*) = nullptr;
    void (*paramInfo)(f0r_param_info_t*, int) = nullptr;
    f0r_instance_t (*construct)(unsigned, unsigned) = nullptr;
    void (*destruct)(f0r_instance_t) = nullptr;
    void (*setParam)(f0r_instance_t, f0r_param_t, int) = nullptr;
    void (*getParam)(f0r_instance_t, f0r_param_t, int) = nullptr;
    void (*update)(f0r_instance_t, double, const uint32_t*, uint32_t*) = nullptr;

    // False, with the reason in error, when the file or one of the entry points is missing.
    bool open(const std::string& path, std::string& error);
    // dlclose, as ffmpeg and MLT do when they are done with a filter.
    void close();

    // The index of the parameter with that name; -1 when there is none.
    int paramIndex(const std::string& name) const;
    void setDouble(f0r_instance_t instance, const std::string& name, double value) const;
};

}  // namespace vexlo::test
