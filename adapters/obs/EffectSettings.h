// The filter's settings on their way to the effect instance. OBS hands settings over on any thread
// (update); the instance takes values only on the graphics thread, before a frame. Between the two,
// one value a parameter under a lock: reading marks what changed, applying sends only that, and the
// first apply (or the first after resendAll) sends everything. Nothing allocates per frame.
#pragma once

#include <HostInstance.h>
#include <ParamInfo.h>
#include <obs-data.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "SettingLayout.h"

namespace obsfilter {

class EffectSettings {
public:
    // params must outlive this object (the session's list does).
    explicit EffectSettings(const std::vector<ffglhost::ParamInfo>& params);

    // Any thread. Values out of a parameter's range are brought into it; an option label the effect
    // does not have, and a number that is not one, count as the effect's default.
    void read(obs_data_t* settings);
    // Any thread. The event of that FFGL name is raised for the next frame; false when there is none.
    bool fire(const char* name);
    // Graphics thread, before each frame: what changed, the events fired (raised for this frame and
    // lowered on the next), and the beat at frame time seconds from the tempo setting.
    void apply(ffglhost::HostInstance& instance, double seconds);
    // The next apply sends every value, for a new instance.
    void resendAll();

    // The bar phase (0..1, four beats a bar) at time seconds and tempo bpm.
    static float barPhase(double seconds, double bpm);

private:
    struct NumberSlot {
        uint32_t index = 0;
        float value = 0.0f;
        bool changed = true;
    };
    struct TextSlot {
        uint32_t index = 0;
        std::string value;
        bool changed = true;
    };
    struct EventSlot {
        uint32_t index = 0;
        std::string name;
        bool fired = false;
        bool raised = false;
    };

    void setNumber(size_t slot, float value);
    void readSetting(obs_data_t* settings, const Setting& setting);

    const std::vector<ffglhost::ParamInfo>& params;
    const std::vector<Setting> layout;
    std::vector<size_t> firstSlot;  // per layout entry, into numbers, texts or events by its kind
    std::mutex lock;
    std::vector<NumberSlot> numbers;
    std::vector<TextSlot> texts;
    std::vector<EventSlot> events;
    double bpm;
};

}  // namespace obsfilter
