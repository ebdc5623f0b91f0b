/*
 * Runs each test against one host session. SetUp makes the shared context current, load opens the
 * library with glState observing, tests make instances and hand textures and framebuffers to keep,
 * and TearDown closes the session before releasing what was kept.
 */
#include "PluginTest.h"

#include "TestGlContext.h"

namespace vexlo::test {

void PluginTest::SetUp() {
    ASSERT_TRUE(makeTestGlContextCurrent());
}

void PluginTest::TearDown() {
    session.close();
    for (auto& input : inputs) {
        ffglhost::releaseInputTexture(input);
    }
    inputs.clear();
    for (auto& target : targets) {
        ffglhost::releaseHostFramebuffer(target);
    }
    targets.clear();
}

void PluginTest::load(const char* path, ffglhost::Units units, ffglhost::PluginTime time) {
    ffglhost::SessionOptions options;
    options.units = units;
    options.time = time;
    options.observer = &glState;
    ASSERT_TRUE(session.open(path, options)) << session.error();
    if (time == ffglhost::PluginTime::Driven) {
        ASSERT_TRUE(session.clockDriven()) << session.clockNotice();
    }
}

void PluginTest::advanceClock(ffglhost::HostInstance& instance, double seconds) {
    // Starts from the clock's current time and adds the step. At 2.0 s with seconds 0.5, both the
    // clock and the instance get 2.5.
    const double now = ffglhost::PluginClock::seconds() + seconds;
    ASSERT_TRUE(ffglhost::PluginClock::setSeconds(now));
    ASSERT_EQ(instance.setTime(now), FF_SUCCESS);
}

ffglhost::HostInstance* PluginTest::instantiate(uint32_t width, uint32_t height) {
    return session.instantiate(width, height);
}

FFUInt32 PluginTest::parameter(const char* name) const {
    const ffglhost::ParamInfo* found = session.find(name);
    EXPECT_NE(found, nullptr) << "the plugin has no parameter named " << name;
    // With no match the result is FF_FAIL. EXPECT_NE records the failure but lets the test
    // continue.
    return found != nullptr ? found->index : FF_FAIL;
}

const ffglhost::InputTexture& PluginTest::keep(const ffglhost::InputTexture& input) {
    inputs.push_back(input);
    // The returned reference is to the deque's copy, so it stays valid after the caller's object
    // is gone.
    return inputs.back();
}

const ffglhost::HostFramebuffer& PluginTest::keep(const ffglhost::HostFramebuffer& target) {
    targets.push_back(target);
    return targets.back();
}

}  // namespace vexlo::test
