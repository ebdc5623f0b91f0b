/*
 * Runs one frei0r filter instance on top of the shared FFGL effect. Values from the host land in
 * values under valuesLock. Each update copies them into taken, maps the host time and hands a
 * FrameJob to the GL thread. That job creates the FFGL instance on first use, sends only values
 * that differ from sent, sets the time and processes the frame. When nothing is drawn, update
 * copies the input to the output, or clears the output when there is no input, so the host always
 * receives a frame.
 */
#include "FilterInstance.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "HostString.h"
#include "PluginTime.h"

namespace frei0r {

namespace {

// frei0r.h's f0r_param_color_t.
struct Frei0rColor {
    float r;
    float g;
    float b;
};

// Compares only the field that the parameter's type uses; numbers compare exactly, so any change
// at all is sent again.
bool sameValue(const Frei0rParam& param, const ParamValue& a, const ParamValue& b) {
    switch (param.type) {
        case Frei0rType::Color:
            return a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b;
        case Frei0rType::String:
            return a.text == b.text;
        default:
            return a.number == b.number;
    }
}

// Runs call; what it throws costs only this call and is told once.
template <typename Call>
void toldIfThrown(FilterRuntime& runtime, Call call) {
    // Exceptions are reported as a failed frame and are not rethrown.
    try {
        call();
    } catch (const std::exception& error) {
        runtime.reportPassThrough(FilterRuntime::PassThrough::FrameFailed, error.what());
    } catch (...) {
        runtime.reportPassThrough(FilterRuntime::PassThrough::FrameFailed, "an exception of unknown type");
    }
}

}  // namespace

class FilterInstance::FrameJob final : public GlJob {
public:
    FrameJob(FilterInstance& owner, double seconds, const uint32_t* in, uint32_t* out)
        : owner(owner), seconds(seconds), in(in), out(out) {}
    // drawn is read by draw once run has returned.
    void runOnGlThread() override { owner.runFrame(seconds, in, out, drawn); }

    bool drawn = false;

private:
    FilterInstance& owner;
    const double seconds;
    const uint32_t* in;
    uint32_t* out;
};

class FilterInstance::DestroyJob final : public GlJob {
public:
    explicit DestroyJob(FilterInstance& owner) : owner(owner) {}
    // Destroys the FFGL instance and its GL objects on the GL thread, where the context is
    // current.
    void runOnGlThread() override { owner.frame.destroy(owner.runtime.plugin()); }

private:
    FilterInstance& owner;
};

FilterInstance::FilterInstance(FilterRuntime& runtime, uint32_t width, uint32_t height)
    : runtime(runtime),
      layout(runtime.layout()),
      width(width),
      height(height),
      clock(runtime.timeSettings()) {
    // Every instance starts from the layout's initial values, with taken and sent equal to them,
    // so a frame sends only values changed since construction.
    values.reserve(layout.size());
    for (const Frei0rParam& param : layout) {
        values.push_back(param.initial);
    }
    taken = values;
    sent = values;
}

FilterInstance::~FilterInstance() {
    // A destructor that throws ends the application, so whatever fails here costs only the effect's
    // instance and its GL objects (a GL thread that no longer runs has taken its context with them).
    toldIfThrown(runtime, [this] {
        std::lock_guard<std::mutex> guard(frameLock);
        // gl is set only once a frame has acquired the GL thread, so an instance that never drew
        // has nothing to release.
        if (gl != nullptr) {
            DestroyJob job(*this);
            // A failure that comes with empty text is not reported.
            if (!gl->run(job) && *job.failure() != '\0') {
                runtime.reportPassThrough(FilterRuntime::PassThrough::FrameFailed, job.failure());
            }
            runtime.releaseGl();
        }
    });
}

void FilterInstance::setParam(int index, const void* param) {
    // Out-of-range indices and null pointers are ignored, and so are non-finite numbers further
    // down.
    if (index < 0 || size_t(index) >= layout.size() || param == nullptr) {
        return;
    }
    switch (layout[size_t(index)].type) {
        case Frei0rType::Color: {
            Frei0rColor color;
            // memcpy reads the host's three floats without relying on the pointer's alignment.
            std::memcpy(&color, param, sizeof(color));
            if (std::isfinite(color.r) && std::isfinite(color.g) && std::isfinite(color.b)) {
                std::lock_guard<std::mutex> guard(valuesLock);
                values[size_t(index)].color = {color.r, color.g, color.b};
            }
            break;
        }
        case Frei0rType::String: {
            std::string text;
            // When readHostString rejects the string, the old text stays in place.
            if (readHostString(param, text)) {
                std::lock_guard<std::mutex> guard(valuesLock);
                values[size_t(index)].text = std::move(text);
            }
            break;
        }
        default: {
            double number = 0.0;
            std::memcpy(&number, param, sizeof(number));
            if (std::isfinite(number)) {
                std::lock_guard<std::mutex> guard(valuesLock);
                values[size_t(index)].number = number;
            }
            break;
        }
    }
}

void FilterInstance::getParam(int index, void* param) {
    if (index < 0 || size_t(index) >= layout.size() || param == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> guard(valuesLock);
    const ParamValue& value = values[size_t(index)];
    switch (layout[size_t(index)].type) {
        case Frei0rType::Color: {
            const Frei0rColor color{float(value.color.r), float(value.color.g), float(value.color.b)};
            std::memcpy(param, &color, sizeof(color));
            break;
        }
        case Frei0rType::String: {
            // Valid until the parameter is set again, as frei0r allows.
            const char* text = value.text.c_str();
            // The string's pointer itself is written out, not its characters.
            std::memcpy(param, &text, sizeof(text));
            break;
        }
        default:
            std::memcpy(param, &value.number, sizeof(value.number));
            break;
    }
}

void FilterInstance::update(double hostTime, const uint32_t* in, uint32_t* out) {
    if (out == nullptr) {
        return;
    }
    bool drawn = false;
    toldIfThrown(runtime, [&] { drawn = draw(hostTime, in, out); });
    if (!drawn) {
        // Four bytes per pixel: 1920x1080 gives 8294400 bytes; memmove allows in and out to
        // overlap.
        const size_t bytes = size_t(width) * height * 4;
        if (in != nullptr) {
            std::memmove(out, in, bytes);
        } else {
            std::memset(out, 0, bytes);
        }
    }
}

bool FilterInstance::draw(double hostTime, const uint32_t* in, uint32_t* out) {
    std::lock_guard<std::mutex> guard(frameLock);
    {
        std::lock_guard<std::mutex> valuesGuard(valuesLock);
        // Copied under valuesLock, so that the frame works on one consistent set while setParam
        // keeps writing to values.
        for (size_t i = 0; i < values.size(); ++i) {
            taken[i].number = values[i].number;
            taken[i].color = values[i].color;
            // Text is assigned only when it differs, so an unchanged string is not copied each
            // frame.
            if (taken[i].text != values[i].text) {
                taken[i].text = values[i].text;
            }
        }
    }
    const double seconds = clock.map(hostTime);
    // Once acquireGl has refused, it is never asked again, and every later frame passes the input
    // through.
    if (gl == nullptr && !glRefused) {
        gl = runtime.acquireGl();
        glRefused = gl == nullptr;
    }
    if (gl == nullptr) {
        return false;
    }
    // Read before the run, so that a refusal is reported only on the frame where it first happens.
    const bool refusedBefore = frameRefused;
    FrameJob job(*this, seconds, in, out);
    if (!gl->run(job)) {
        if (*job.failure() != '\0') {
            runtime.reportPassThrough(FilterRuntime::PassThrough::FrameFailed, job.failure());
        }
        return false;
    }
    if (job.drawn) {
        runtime.frameDrawn();
    }
    if (frameRefused && !refusedBefore) {
        char why[256];
        std::snprintf(why, sizeof why, "no instance at %ux%u on OpenGL %s", unsigned(width), unsigned(height),
                      gl->version());
        runtime.reportPassThrough(FilterRuntime::PassThrough::EffectRefused, why);
    }
    return job.drawn;
}

void FilterInstance::runFrame(double seconds, const uint32_t* in, uint32_t* out, bool& drawn) {
    const ffglhost::PluginLibrary& plugin = runtime.plugin();
    // Creation is tried once: a refusal sets frameRefused, and later frames return without trying
    // again.
    if (!frameReady && !frameRefused) {
        sets.reserve(layout.size() * 3);
        try {
            frameReady = frame.create(plugin, width, height, runtime.effect().pluginType == FF_EFFECT);
        } catch (...) {
            // Out of memory half way: nothing is kept, so that the next frame starts afresh.
            frame.destroy(plugin);
            throw;
        }
        frameRefused = !frameReady;
    }
    if (!frameReady) {
        return;
    }
    // Values are sent before the time is set and the frame is processed, so this frame already
    // uses them.
    sendChangedValues();
    embedded::setPluginTime(plugin, frame.instance(), seconds);
    drawn = frame.process(plugin, in, out);
}

void FilterInstance::sendChangedValues() {
    const ffglhost::PluginLibrary& plugin = runtime.plugin();
    for (size_t i = 0; i < layout.size(); ++i) {
        const Frei0rParam& param = layout[i];
        // An unchanged parameter costs no plugin call.
        if (sameValue(param, taken[i], sent[i])) {
            continue;
        }
        if (param.kind == ParamKind::Text) {
            // A text parameter goes to a single FFGL index, its first.
            plugin.setText(frame.instance(), param.ffgl[0], taken[i].text.c_str());
        } else {
            sets.clear();
            // One frei0r parameter may expand into several FFGL floats, and each is sent to its
            // own index.
            ffglValues(param, taken[i], sets);
            for (const FfglSet& set : sets) {
                plugin.setFloat(frame.instance(), set.index, set.value);
            }
        }
        // sent now mirrors taken, so this parameter is sent again only after it changes once more.
        sent[i].number = taken[i].number;
        sent[i].color = taken[i].color;
        if (sent[i].text != taken[i].text) {
            sent[i].text = taken[i].text;
        }
    }
}

}  // namespace frei0r
