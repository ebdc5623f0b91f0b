// The host's log function is accepted at any time and never called: failures reach the host only as
// result codes.
#include <atomic>
#include <cmath>
#include <vector>

#include "EntryHarness.h"
#include "HostGl.h"
#include "HostInstance.h"
#include "TestGlContext.h"

namespace entrytest {
namespace {

std::atomic<int> logCalls{0};

void FFGL_CALL countingLog(char*) {
    logCalls.fetch_add(1);
}

TEST(LogHook, AcceptedAnytimeAndNeverCalled) {
    ASSERT_TRUE(vexlo::test::makeTestGlContextCurrent());
    ffglhost::PluginLibrary lib;
    ASSERT_TRUE(lib.load(EMBERPLATE_LIBRARY)) << lib.error();
    ASSERT_TRUE(lib.hasSetLogCallback());

    // Before initialisation, between instances, null, and again.
    EXPECT_TRUE(lib.setLogCallback(countingLog));
    EXPECT_EQ(lib.initialise(), FF_SUCCESS);
    const FFUInt32 gain = indexNamed(lib, "Gain");
    {
        ffglhost::HostInstance first(lib);
        ASSERT_TRUE(first.create(64, 48));
        EXPECT_EQ(first.setFloat(gain, 3.0f), FF_SUCCESS);
        EXPECT_EQ(first.setFloat(gain, std::nanf("")), FF_FAIL);
        EXPECT_EQ(first.destroy(), FF_SUCCESS);
    }
    EXPECT_TRUE(lib.setLogCallback(nullptr));
    EXPECT_TRUE(lib.setLogCallback(countingLog));

    ffglhost::HostInstance second(lib);
    ASSERT_TRUE(second.create(64, 48));
    ffglhost::HostFramebuffer target;
    ASSERT_TRUE(ffglhost::createHostFramebuffer(target, 64, 48));
    std::vector<uint8_t> pixels(64 * 48 * 4, 200);
    ffglhost::InputTexture input;
    ASSERT_TRUE(ffglhost::createInputTexture(input, 64, 48, pixels.data()));
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(second.processFrame(&input, target), FF_SUCCESS);
    }
    // A refused frame is reported by its result alone.
    EXPECT_EQ(lib.processFrame(second.id(), nullptr), FF_FAIL);
    EXPECT_EQ(second.destroy(), FF_SUCCESS);
    ffglhost::releaseInputTexture(input);
    ffglhost::releaseHostFramebuffer(target);
    EXPECT_EQ(lib.deinitialise(), FF_SUCCESS);

    EXPECT_EQ(logCalls.load(), 0);
}

}  // namespace
}  // namespace entrytest
