/*
 * Loads a frei0r library with dlopen and binds each f0r_* entry point by name into the struct's
 * function pointers. open stops at the first missing symbol and names it in error. close unloads
 * the library and resets every member, so a later open starts from null pointers. paramIndex and
 * setDouble call the bound pluginInfo and paramInfo, so they need a successful open first.
 */
#include "Frei0rApi.h"

#include <dlfcn.h>

namespace vexlo::test {

namespace {

template <typename F>
bool find(void* handle, const char* name, F& out, std::string& error) {
    // F is a function-pointer type, and dlsym's void* is cast to it.
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (out == nullptr) {
        error = std::string("no ") + name;
    }
    return out != nullptr;
}

}  // namespace

bool Frei0rApi::open(const std::string& path, std::string& error) {
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here rather than
    // at a later call.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        error = dlerror();
        return false;
    }
    return find(handle, "f0r_init", init, error) && find(handle, "f0r_deinit", deinit, error) &&
           find(handle, "f0r_get_plugin_info", pluginInfo, error) &&
           find(handle, "f0r_get_param_info", paramInfo, error) &&
           find(handle, "f0r_construct", construct, error) && find(handle, "f0r_destruct", destruct, error) &&
           find(handle, "f0r_set_param_value", setParam, error) &&
           find(handle, "f0r_get_param_value", getParam, error) && find(handle, "f0r_update", update, error);
}

void Frei0rApi::close() {
    if (handle != nullptr) {
        dlclose(handle);
    }
    *this = Frei0rApi{};
}

int Frei0rApi::paramIndex(const std::string& name) const {
    f0r_plugin_info_t info{};
    pluginInfo(&info);
    for (int i = 0; i < info.num_params; ++i) {
        f0r_param_info_t param{};
        paramInfo(&param, i);
        // A parameter with a null name is skipped rather than compared.
        if (param.name != nullptr && name == param.name) {
            return i;
        }
    }
    return -1;
}

void Frei0rApi::setDouble(f0r_instance_t instance, const std::string& name, double value) const {
    // An unknown name yields -1, which is passed on to setParam as the index.
    setParam(instance, &value, paramIndex(name));
}

}  // namespace vexlo::test
