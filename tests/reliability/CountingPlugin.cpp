// A plugin on the FFGL layer alone: no framework, no GL. It counts the objects its factory makes and
// shows the count as the display text of its one parameter. Its constructor takes a while, as a real
// effect's set-up may, so that threads asking for the prototype at once all arrive while it is made.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "CFFGLPlugin.h"
#include "CFFGLPluginInfo.h"

namespace {

constexpr std::chrono::milliseconds ConstructionTime{20};

std::atomic<int> made{0};
std::atomic<int> alive{0};

class CountingPlugin : public CFFGLPlugin {
public:
    CountingPlugin() {
        std::this_thread::sleep_for(ConstructionTime);
        SetMinInputs(0);
        SetMaxInputs(0);
        SetParamInfo(0, "Count", FF_TYPE_STANDARD, 0.0f);
        ++made;
        ++alive;
    }
    ~CountingPlugin() override { --alive; }

    char* GetParameterDisplay(FFUInt32) override {
        std::snprintf(text, sizeof text, "%d made, %d alive", made.load(), alive.load());
        return text;
    }

private:
    char text[32] = {};
};

FFResult createCounting(CFFGLPlugin** instance) {
    *instance = new CountingPlugin();
    return FF_SUCCESS;
}

const CFFGLPluginInfo info(createCounting, "RCnt", "Counting Probe", 2, 1, 1, 0, FF_SOURCE,
                           "Test plugin that counts the objects its factory makes", "Vexlo tests");

}  // namespace
