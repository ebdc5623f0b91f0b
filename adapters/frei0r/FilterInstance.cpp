#include "FilterInstance.h"

#include <cmath>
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

}  // namespace

class FilterInstance::FrameJob final : public GlJob {
public:
    FrameJob(FilterInstance& owner, const MappedTime& time, const uint32_t* in, uint32_t* out)
        : owner(owner), time(time), in(in), out(out) {}
    void runOnGlThread() override { owner.runFrame(time, in, out, drawn); }

    bool drawn = false;

private:
    FilterInstance& owner;
    const MappedTime& time;
    const uint32_t* in;
    uint32_t* out;
};

class FilterInstance::DestroyJob final : public GlJob {
public:
    explicit DestroyJob(FilterInstance& owner) : owner(owner) {}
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
    values.reserve(layout.size());
    for (const Frei0rParam& param : layout) {
        values.push_back(param.initial);
    }
    taken = values;
    sent = values;
}

FilterInstance::~FilterInstance() {
    std::lock_guard<std::mutex> guard(frameLock);
    if (gl != nullptr) {
        DestroyJob job(*this);
        gl->run(job);
        runtime.releaseGl();
    }
}

void FilterInstance::setParam(int index, const void* param) {
    if (index < 0 || size_t(index) >= layout.size() || param == nullptr) {
        return;
    }
    switch (layout[size_t(index)].type) {
        case Frei0rType::Color: {
            Frei0rColor color;
            std::memcpy(&color, param, sizeof(color));
            if (std::isfinite(color.r) && std::isfinite(color.g) && std::isfinite(color.b)) {
                std::lock_guard<std::mutex> guard(valuesLock);
                values[size_t(index)].color = {color.r, color.g, color.b};
            }
            break;
        }
        case Frei0rType::String: {
            std::string text;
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
    std::lock_guard<std::mutex> guard(frameLock);
    {
        std::lock_guard<std::mutex> valuesGuard(valuesLock);
        for (size_t i = 0; i < values.size(); ++i) {
            taken[i].number = values[i].number;
            taken[i].color = values[i].color;
            if (taken[i].text != values[i].text) {
                taken[i].text = values[i].text;
            }
        }
    }
    const MappedTime time = clock.map(hostTime);
    if (gl == nullptr && !glRefused) {
        gl = runtime.acquireGl();
        glRefused = gl == nullptr;
    }
    bool drawn = false;
    if (gl != nullptr) {
        FrameJob job(*this, time, in, out);
        gl->run(job);
        drawn = job.drawn;
    }
    if (!drawn) {
        const size_t bytes = size_t(width) * height * 4;
        if (in != nullptr) {
            std::memmove(out, in, bytes);
        } else {
            std::memset(out, 0, bytes);
        }
    }
}

void FilterInstance::runFrame(const MappedTime& time, const uint32_t* in, uint32_t* out, bool& drawn) {
    const ffglhost::PluginLibrary& plugin = runtime.plugin();
    if (!frameReady && !frameRefused) {
        frameReady = frame.create(plugin, width, height, runtime.effect().pluginType == FF_EFFECT);
        frameRefused = !frameReady;
        sets.reserve(layout.size() * 3);
    }
    if (!frameReady) {
        return;
    }
    sendChangedValues();
    setPluginTime(plugin, frame.instance(), time.seconds);
    drawn = frame.process(plugin, in, out);
}

void FilterInstance::sendChangedValues() {
    const ffglhost::PluginLibrary& plugin = runtime.plugin();
    for (size_t i = 0; i < layout.size(); ++i) {
        const Frei0rParam& param = layout[i];
        if (sameValue(param, taken[i], sent[i])) {
            continue;
        }
        if (param.kind == ParamKind::Text) {
            plugin.setText(frame.instance(), param.ffgl[0], taken[i].text.c_str());
        } else {
            sets.clear();
            ffglValues(param, taken[i], sets);
            for (const FfglSet& set : sets) {
                plugin.setFloat(frame.instance(), set.index, set.value);
            }
        }
        sent[i].number = taken[i].number;
        sent[i].color = taken[i].color;
        if (sent[i].text != taken[i].text) {
            sent[i].text = taken[i].text;
        }
    }
}

}  // namespace frei0r
