// Many instances over a long run: in every cycle one to three instances of different sizes are
// created, render frames with their heat fields remade, and are destroyed in changing order. Once the
// first cycles have warmed up the allocator and the driver, neither the process's memory nor the
// number of live GL objects may grow.
//
// VEXLO_SOAK_CYCLES sets the number of cycles; scripts/soak.sh runs the long form.
#include <glad/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ReliabilityFixture.h"

namespace reliability {
namespace {

constexpr int DefaultCycles = 9;
constexpr int WarmUpCycles = 3;
// Room for the allocator's own bookkeeping; a leak of one heat field per cycle passes it within a
// few dozen cycles of the long form.
constexpr size_t MemoryAllowance = size_t{6} << 20;

int soakCycles() {
    const char* text = std::getenv("VEXLO_SOAK_CYCLES");
    const int cycles = text != nullptr ? std::atoi(text) : DefaultCycles;
    return std::max(cycles, WarmUpCycles + 1);
}

class Soak : public ReliabilityTest {
protected:
    void SetUp() override {
        ReliabilityTest::SetUp();
        if (HasFatalFailure()) return;
        load(EMBERPLATE_PATH);
    }
};

TEST_F(Soak, InstancesComeAndGoWithoutGrowth) {
    const struct { int32_t width, height; } sizes[] = {{1, 1}, {16, 9}, {64, 64}, {200, 120}, {33, 210}};
    constexpr int SizeCount = sizeof sizes / sizeof sizes[0];
    const ffglhost::HostFramebuffer* targets[SizeCount];
    for (int s = 0; s < SizeCount; ++s) targets[s] = &byteTarget(sizes[s].width, sizes[s].height);
    const ffglhost::InputTexture& input = patternInput(48, 32, 64, 64);

    const FFUInt32 cellSize = parameter("Cell Size");
    const int cycles = soakCycles();
    const ffglhost::GlObjectCounts before = ffglhost::countGlObjects();
    size_t warmMemory = 0;
    size_t peakMemory = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const int alive = 1 + cycle % 3;
        std::unique_ptr<ffglhost::HostInstance> instances[3];
        int sizeOf[3] = {};
        for (int i = 0; i < alive; ++i) {
            sizeOf[i] = (cycle + 2 * i) % SizeCount;
            instances[i] = std::make_unique<ffglhost::HostInstance>(library, &glState);
            ASSERT_TRUE(
                instances[i]->create(uint32_t(sizes[sizeOf[i]].width), uint32_t(sizes[sizeOf[i]].height)))
                << "cycle " << cycle;
        }
        for (int frame = 0; frame < 3; ++frame) {
            for (int i = 0; i < alive; ++i) {
                // A new cell size on the middle frame remakes the heat field of most sizes.
                if (frame == 1) {
                    ASSERT_EQ(instances[i]->setFloat(cellSize, float((cycle + i) % 4) / 3.0f), FF_SUCCESS);
                }
                ASSERT_EQ(instances[i]->processFrame(&input, *targets[sizeOf[i]]), FF_SUCCESS)
                    << "cycle " << cycle << ", instance " << i;
            }
        }
        // Destroyed in creation order on even cycles, the other way round on odd ones.
        for (int k = 0; k < alive; ++k) {
            const int i = cycle % 2 == 0 ? k : alive - 1 - k;
            ASSERT_EQ(instances[i]->destroy(), FF_SUCCESS);
            ASSERT_EQ(stateProblem(), "") << "cycle " << cycle << ", instance " << i;
        }
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "cycle " << cycle;

        const size_t memory = residentBytes();
        peakMemory = std::max(peakMemory, memory);
        if (cycle + 1 == WarmUpCycles) warmMemory = memory;
    }
    const size_t finalMemory = residentBytes();
    const ffglhost::GlObjectCounts after = ffglhost::countGlObjects();

    std::printf(
        "soak: %d cycles; memory after warm-up %.1f MiB, peak %.1f MiB, final %.1f MiB\n"
        "soak: GL objects before: %s\nsoak: GL objects after:  %s\n",
        cycles, double(warmMemory) / 1048576.0, double(peakMemory) / 1048576.0,
        double(finalMemory) / 1048576.0, describe(before).c_str(), describe(after).c_str());
    RecordProperty("cycles", cycles);
    RecordProperty("warm_memory_kib", int(warmMemory / 1024));
    RecordProperty("peak_memory_kib", int(peakMemory / 1024));
    RecordProperty("final_memory_kib", int(finalMemory / 1024));

    EXPECT_TRUE(after == before) << describe(before) << " -> " << describe(after);
    if (!quarantinedAllocator()) {
        EXPECT_LE(finalMemory, warmMemory + MemoryAllowance);
    }
}

}  // namespace
}  // namespace reliability
