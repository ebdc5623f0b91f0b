// The FFGL effect as the adapter holds it: its library loaded, checked for FFGL 2.x, initialised
// (code 34), and its identity and parameters read through plugMain, every range asked first (code 41)
// so the plugin knows that values arrive in real units. This is the adapter's one place that loads and
// describes a plugin; nothing else calls the plugin's metadata codes. The library's own clock is put on
// the frame time the adapter gives it (ffglhost::PluginClock) before the plugin runs any code.
#pragma once

#include <PluginClock.h>
#include <PluginLibrary.h>

#include <cstdint>
#include <string>
#include <vector>

namespace frei0r {

struct EffectParam {
    uint32_t index = 0;  // the FFGL parameter index
    uint32_t type = 0;   // the FFGL parameter type
    std::string name;
    std::string group;
    float defaultValue = 0.0f;  // float types, in real units
    std::string defaultText;    // text and file types
    float min = 0.0f;
    float max = 1.0f;
    std::vector<std::string> optionLabels;  // option type: element names
    std::vector<float> optionValues;        // option type: the value each element stands for
};

struct EffectDescription {
    std::string name;  // as the plugin reports it, at most 16 characters
    std::string about;
    std::string description;
    uint32_t pluginType = 0;  // FF_EFFECT or FF_SOURCE
    uint32_t majorVersion = 0;
    uint32_t minorVersion = 0;
    std::vector<EffectParam> params;
};

class EffectSession {
public:
    EffectSession() = default;
    // De-initialises (code 2) and unloads; instances must be gone by then.
    ~EffectSession();
    EffectSession(const EffectSession&) = delete;
    EffectSession& operator=(const EffectSession&) = delete;

    // False with error() set: not loadable, no plugMain, not FFGL 2.x, neither an effect with one
    // input nor a source, initialisation refused.
    bool open(const std::string& path);
    const std::string& error() const { return lastError; }

    const ffglhost::PluginLibrary& library() const { return plugin; }
    const EffectDescription& description() const { return described; }
    // Whether the effect's clock reads ffglhost::PluginClock's time; when it does not, clockNotice()
    // says why and the effect follows the wall clock.
    bool clockDriven() const { return clock.driving(); }
    const std::string& clockNotice() const { return clock.notice(); }

private:
    bool fail(std::string reason);
    void readParams();

    ffglhost::PluginLibrary plugin;
    // After plugin: it lets go of the library before the library is unloaded.
    ffglhost::PluginClock clock;
    EffectDescription described;
    std::string lastError;
    bool initialised = false;
};

}  // namespace frei0r
