// The built Emberplate plugin on the host's clock, through plugMain: its frames follow the time the
// host gives it, and the same host times give the same pictures however the wall clock runs.
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "PluginClock.h"
#include "PluginTest.h"

namespace {

using ffglhost::PluginClock;

class EmberplateClock : public vexlo::test::PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        load(EMBERPLATE_LIBRARY);
        // The loader's handle of the library the host just loaded, for the clock to rebind.
        void* handle = dlopen(EMBERPLATE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(clock.drive(handle)) << clock.notice();
        dlclose(handle);
    }

    // A new instance's output after frames at the given host times: a hot band along the bottom of
    // a black picture, and heat rising from it as fast as it can, so that the picture shows how
    // much time has passed.
    std::vector<uint8_t> render(const std::vector<double>& times) {
        constexpr uint32_t width = 48;
        constexpr uint32_t height = 32;
        ffglhost::HostInstance* instance = instantiate(width, height);
        EXPECT_NE(instance, nullptr);
        if (instance == nullptr) {
            return {};
        }
        EXPECT_EQ(instance->setFloat(parameter("Rise"), 1.0f), FF_SUCCESS);
        std::vector<uint8_t> texels(width * height * 4, 0);
        for (size_t i = 0; i < width * height / 4; ++i) {
            std::fill_n(texels.begin() + i * 4, 4, uint8_t(255));
        }
        ffglhost::InputTexture input;
        EXPECT_TRUE(ffglhost::createInputTexture(input, width, height, texels.data()));
        keep(input);
        ffglhost::HostFramebuffer target;
        EXPECT_TRUE(ffglhost::createHostFramebuffer(target, width, height));
        keep(target);
        for (const double t : times) {
            EXPECT_TRUE(PluginClock::setSeconds(t));
            EXPECT_EQ(instance->setTime(t), FF_SUCCESS);
            EXPECT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
        }
        return ffglhost::readPixelsRgba8(target.framebuffer, 0, 0, width, height);
    }

    PluginClock clock;
};

std::vector<double> frameTimes(double start, double fps, int count) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        times.push_back(start + i / fps);
    }
    return times;
}

TEST_F(EmberplateClock, ItsClockImportIsRebound) {
    // What the plugin reads time through: libstdc++'s steady clock, and nothing else.
    EXPECT_EQ(clock.drivenImports(), std::vector<std::string>{"_ZNSt6chrono3_V212steady_clock3nowEv"});
}

TEST_F(EmberplateClock, FramesFollowTheHostTimeNotTheWallClock) {
    // The first instance's first frame also builds its programs, so the wall-clock gaps between
    // the frames of the runs differ; the pictures must not.
    const std::vector<uint8_t> first = render(frameTimes(10.0, 30.0, 12));
    const std::vector<uint8_t> second = render(frameTimes(10.0, 30.0, 12));
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "the same host times gave different pictures";

    // Same frames, a tenth of a second apart: the heat has risen further, so the clock the plugin
    // reads is the host's.
    const std::vector<uint8_t> slower = render(frameTimes(10.0, 10.0, 12));
    EXPECT_FALSE(first == slower) << "the plugin did not see the host's time";
}

}  // namespace
