// One FFGL 2.x plugin as a host holds it from loading to unloading: the library loaded, checked to
// speak FFGL 2.x, initialised (code 34), its identity and every parameter read through plugMain, and
// the instances made of it. Ending the session undoes exactly what was done, in the order hosts do it:
// instances de-instantiated (19), the plugin de-initialised (2), the library unloaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FFGL.h"
#include "GlCallObserver.h"
#include "HostInstance.h"
#include "ParamInfo.h"
#include "PluginClock.h"
#include "PluginDescription.h"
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

// Which kinds of plugin the host can feed.
enum class Accepts {
    Any,
    // An effect that takes exactly one input, or a source: what a host with one picture to hand over
    // can run.
    OneInputOrSource,
};

struct SessionOptions {
    Units units = Units::Real;
    // Driven: the library's clock imports are rebound right after loading, before it initialises.
    // A library that cannot be driven still opens, on the wall clock, with clockNotice() saying so.
    PluginTime time = PluginTime::Wall;
    // Handed to the plugin before initialisation when it exports SetLogCallback.
    FFGLLogFunction log = nullptr;
    Accepts accepts = Accepts::Any;
    // Attached to every instance the session makes; it must outlive the session's instances.
    GlCallObserver* observer = nullptr;
};

class HostSession {
public:
    HostSession() = default;
    // close(): the GL context of any instance still alive must be current.
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // False with error() set when the file is missing or no library, exports no plugMain, answers no
    // FFGL 2.x information (another major version speaks codes this host does not know), is of a kind
    // the options do not accept, refuses to initialise or does not say how many parameters it has;
    // whatever was done by then is undone.
    bool open(const std::string& path, const SessionOptions& options = {});
    // De-instantiates the instances still alive (their context current), de-initialises, unloads.
    // Does nothing when nothing is open.
    void close();
    bool isOpen() const { return initialised; }
    const std::string& error() const { return lastError; }

    // The loaded library, for raw calls and for its native handle and path.
    const PluginLibrary& library() const { return plugin; }
    const PluginDescription& description() const { return described; }
    // summaryOf(description()).
    const std::string& summary() const { return summaryText; }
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
    GlCallObserver* observer = nullptr;
    bool initialised = false;
    PluginDescription described;
    std::string summaryText;
    std::vector<ParamInfo> parameters;
    std::vector<std::unique_ptr<HostInstance>> made;
    std::string lastError;
};

}  // namespace ffglhost
