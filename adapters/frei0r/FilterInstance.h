// One frei0r instance. Parameter calls may come from any thread (GStreamer sets them on the
// application thread while frames run on the streaming thread); they only store the value. A frame
// takes the values, sends the ones that changed since the last frame to the effect (MLT sets every
// parameter before every frame; resending them would be wasted work, and would re-fire events), sets
// the effect's time and runs the frame, all on the GL thread. Frames of one instance run one at a time
// (MLT's slice threads call one instance from several threads at once). No GL happens before the first
// frame, so metadata queries that construct and destroy instances never start the GL thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "FilterRuntime.h"
#include "GlFrame.h"
#include "ParamLayout.h"
#include "TimeMapper.h"

namespace frei0r {

class FilterInstance {
public:
    FilterInstance(FilterRuntime& runtime, uint32_t width, uint32_t height);
    // Destroys the effect's instance and its GL objects on the GL thread.
    ~FilterInstance();
    FilterInstance(const FilterInstance&) = delete;
    FilterInstance& operator=(const FilterInstance&) = delete;

    // param as frei0r passes it: double*, f0r_param_color* or char** (see HostString.h). Bad indices,
    // null pointers and non-finite numbers are ignored.
    void setParam(int index, const void* param);
    void getParam(int index, void* param);

    // A frame. When the effect cannot draw it (no GL, refused, failed), the input passes through
    // unchanged, and the first such frame of its kind says why on stderr. Throws nothing.
    void update(double hostTime, const uint32_t* in, uint32_t* out);

private:
    class FrameJob;
    class DestroyJob;
    // True when the effect drew the frame into out.
    bool draw(double hostTime, const uint32_t* in, uint32_t* out);
    void runFrame(double seconds, const uint32_t* in, uint32_t* out, bool& drawn);
    void sendChangedValues();

    FilterRuntime& runtime;
    const std::vector<Frei0rParam>& layout;
    const uint32_t width;
    const uint32_t height;

    std::mutex valuesLock;
    std::vector<ParamValue> values;  // as the host set them; guarded by valuesLock

    std::mutex frameLock;           // one frame at a time, and none while the instance goes away
    std::vector<ParamValue> taken;  // values of this frame
    std::vector<ParamValue> sent;   // what the effect has now
    std::vector<FfglSet> sets;
    TimeMapper clock;
    GlThread* gl = nullptr;
    bool glRefused = false;
    GlFrame frame;
    bool frameReady = false;
    bool frameRefused = false;
};

}  // namespace frei0r
