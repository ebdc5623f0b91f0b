// The plugin as the render command holds it: the library loaded and initialised (code 34), its
// identity and its parameters read through plugMain, with every range asked first (code 41) so
// the plugin knows this host speaks real units.
#pragma once

#include <PluginLibrary.h>

#include <string>
#include <vector>

#include "ParamBinding.h"

namespace render {

class PluginHost {
public:
    // Throws std::runtime_error: file missing, not a library, not an FFGL 2.x plugin, not an effect
    // taking one input, initialisation refused.
    explicit PluginHost(const std::string& path);
    // De-initialises (code 2); instances must be gone by then.
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    const ffglhost::PluginLibrary& library() const { return library_; }
    const std::vector<ParamInfo>& params() const { return params_; }
    // "Name (ID), effect, FFGL 2.1, version 1.0" and the plugin's description when it has one.
    const std::string& summary() const { return summary_; }

private:
    ffglhost::PluginLibrary library_;
    std::vector<ParamInfo> params_;
    std::string summary_;
    bool initialised_ = false;

    void readParams();
};

}  // namespace render
