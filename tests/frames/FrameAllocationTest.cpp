// Frames allocate nothing on the heap once the first one is drawn. This executable replaces the
// global operator new (CountingNew.cpp); the plugin library, loaded with dlopen, binds its operator
// new to the executable's exported one, so allocations inside the plugin are counted as well (the
// first test proves that the counter really sees them).
#include <atomic>
#include <cstdio>
#include <vector>

#include "CountingNew.h"
#include "FrameProbeLayout.h"
#include "FramesFixture.h"

namespace {

std::atomic<long> allocations{0};

void countAllocation() {
    allocations.fetch_add(1, std::memory_order_relaxed);
}

// Counts the heap allocations made while it lives, on every thread.
class AllocationCount {
public:
    AllocationCount() {
        allocations = 0;
        vexlo::test::observeAllocations(countAllocation);
    }
    ~AllocationCount() { vexlo::test::observeAllocations(nullptr); }
    long stop() {
        vexlo::test::observeAllocations(nullptr);
        return allocations.load();
    }
};

}  // namespace

namespace frames {
namespace {

constexpr int measuredFrames = 200;

// The frames are driven straight through plugMain with a record built once: the host's own checks
// would allocate their messages, and only the plugin is measured.
long allocationsOverFrames(const ffglhost::PluginLibrary& library, FFInstanceID instance,
                           ProcessOpenGLStruct& record) {
    AllocationCount count;
    for (int frame = 0; frame < measuredFrames; ++frame) {
        if (library.processFrame(instance, &record) != FF_SUCCESS) return -1;
    }
    return count.stop();
}

class FrameAllocations : public FramesTest {
protected:
    // Draws two warm-up frames (the first builds everything), then counts over the measured frames.
    long measure(ffglhost::HostInstance& instance, const ffglhost::InputTexture& input, int32_t width,
                 int32_t height) {
        const ffglhost::HostFramebuffer& target = framebuffer(width, height, {0, 0, 0, 255});
        for (int frame = 0; frame < 2; ++frame) EXPECT_EQ(instance.processFrame(&input, target), FF_SUCCESS);
        FFGLTextureStruct texture{input.width, input.height, input.hardwareWidth, input.hardwareHeight,
                                  input.texture};
        FFGLTextureStruct* textures[1] = {&texture};
        ProcessOpenGLStruct record{1, textures, target.framebuffer};
        const long counted = allocationsOverFrames(library, instance.id(), record);
        EXPECT_EQ(stateProblem(), "");
        return counted;
    }
};

TEST_F(FrameAllocations, CounterSeesAllocationsInsideThePlugin) {
    load(FRAME_PROBE_PATH);
    const FFGLViewportStruct viewport{0, 0, 16, 16};
    AllocationCount count;
    const FFInstanceID instance = library.instantiate(viewport);
    const long counted = count.stop();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(library.deinstantiate(instance), FF_SUCCESS);
    // Nothing but plugMain ran while counting: the instance's parameter records and value stores are
    // allocated by the plugin's own code.
    EXPECT_GT(counted, 10);
    std::printf("allocations counted inside plugMain(18): %ld\n", counted);
}

TEST_F(FrameAllocations, ProbeFramesAllocateNothing) {
    load(FRAME_PROBE_PATH);
    const ffglhost::InputTexture& input = patternInput(32, 32);
    const struct {
        const char* name;
        float mode;
    } cases[] = {{"effect renders", 0.0f}, {"pass-through after a failed build", float(probe::BuildFails)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ffglhost::HostInstance* instance = instantiate(32, 32);
        ASSERT_NE(instance, nullptr);
        ASSERT_EQ(instance->setFloat(probe::Mode, c.mode), FF_SUCCESS);
        EXPECT_EQ(measure(*instance, input, 32, 32), 0);
    }
}

TEST_F(FrameAllocations, RealPluginFramesAllocateNothing) {
    load(EMBERPLATE_PATH);
    const ffglhost::InputTexture& input = patternInput(64, 48);
    ffglhost::HostInstance* instance = instantiate(64, 48);
    ASSERT_NE(instance, nullptr);
    // A spectrum from the host, so the audio analysis runs in every measured frame.
    std::vector<float> spectrum(2048);
    for (size_t bin = 0; bin < spectrum.size(); ++bin) spectrum[bin] = 1.0f / float(bin + 1);
    ASSERT_EQ(instance->setElements(library.numParameters() - 1, spectrum.data(), spectrum.size()),
              FF_SUCCESS);
    EXPECT_EQ(measure(*instance, input, 64, 48), 0);
}

}  // namespace
}  // namespace frames
