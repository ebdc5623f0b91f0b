// One FFGL 2.x plugin as a host holds it from loading to unloading: the library loaded, checked to
// speak FFGL 2.x, initialised (code 34), every parameter read through plugMain, and the instances made
// of it. Ending the session undoes exactly what was done, in the order hosts do it: instances
// de-instantiated (19), the plugin de-initialised (2), the library unloaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FFGL.h"
#include "HostInstance.h"
#include "ParamInfo.h"
#include "PluginClock.h"
#include "PluginLibrary.h"

namespace ffglhost {

// How the plugin's numbers travel. The first range query (code 41) switches the whole process to the
// parameters' own units for good, so the choice is the caller's.
enum class Units {
    Real,        // every range asked first, as current hosts do
    Normalised,  // no range asked: numbers stay 0..1, and every range reads as 0..1
};

// Which clock the plugin's own reading of time follows.
enum class PluginTime {
    Wall,    // the real clocks, as in a live host
    Driven,  // PluginClock's time, set by the host frame by frame, for renders that repeat exactly
};

struct SessionOptions {
    Units units = Units::Real;
    // Driven: the library's clock imports are rebound right after loading, before it initialises.
    // A library that cannot be driven still opens, on the wall clock, with clockNotice() saying so.
    PluginTime time = PluginTime::Wall;
    // Handed to the plugin before initialisation when it exports SetLogCallback.
    FFGLLogFunction log = nullptr;
};

class HostSession {
public:
    HostSession() = default;
    // close(): the GL context of any instance still alive must be current.
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // False with error() set when the file is missing or no library, exports no plugMain, answers no
    // FFGL 2.x information or refuses to initialise; whatever was done by then is undone.
    bool open(const std::string& path, const SessionOptions& options = {});
    // De-instantiates the instances still alive (their context current), de-initialises, unloads.
    // Does nothing when nothing is open.
    void close();
    bool isOpen() const { return initialised; }
    const std::string& error() const { return lastError; }

    // The loaded library, for raw calls and for its native handle and path.
    const PluginLibrary& library() const { return plugin; }
    const PluginInfoStruct& info() const { return *pluginInfo; }
    // "Name (ID), effect, FFGL 2.1, version 1.0", then the description on a line of its own when
    // the plugin has one.
    const std::string& summary() const { return description; }
    const std::vector<ParamInfo>& params() const { return parameters; }
    // By exact name; null when the plugin has no such parameter.
    const ParamInfo* find(const std::string& name) const;

    // A new instance (code 18) with the viewport (0, 0, width, height), in the GL context current
    // now; null when the plugin refuses. It stays the session's: destroy() it early or let close()
    // end it.
    HostInstance* instantiate(uint32_t width, uint32_t height);
    const std::vector<std::unique_ptr<HostInstance>>& instances() const { return made; }

    // Whether the plugin reads PluginClock's time (PluginClock::setSeconds); false on the wall clock.
    bool clockDriven() const { return clock.driving(); }
    // Empty, or why a Driven session's plugin stays on the wall clock.
    const std::string& clockNotice() const { return clock.notice(); }

private:
    bool fail(const std::string& message);
    bool readParams(Units units);

    PluginLibrary plugin;
    PluginClock clock;
    const PluginInfoStruct* pluginInfo = nullptr;
    bool initialised = false;
    std::string description;
    std::vector<ParamInfo> parameters;
    std::vector<std::unique_ptr<HostInstance>> made;
    std::string lastError;
};

// The plugin's kind as a word: "effect", "source", "mixer".
const char* pluginTypeName(FFUInt32 type);

}  // namespace ffglhost
