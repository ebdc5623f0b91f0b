// The built frei0r filter through its real boundary, driven the way ffmpeg, MLT and GStreamer drive
// it: loaded with dlopen, metadata first, instances from several threads, parameters while frames
// run, garbage times, odd sizes, and a caller that keeps its own GL context current. Frames are held
// against the same effect driven directly through plugMain by the headless host.
#include <EGL/egl.h>
#include <HostGl.h>
#include <dirent.h>
#include <glad/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "FailingAllocations.h"
#include "Frei0rApi.h"
#include "PluginTest.h"
#include "TestFrames.h"

namespace vexlo::test {
namespace {

int threadCount() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks)) {
            count += entry->d_name[0] != '.';
        }
        closedir(tasks);
    }
    return count;
}

class Frei0rFilter : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        std::string error;
        ASSERT_TRUE(api.open(FILTER_LIBRARY, error)) << error;
        ASSERT_EQ(api.init(), 1);
    }
    void TearDown() override {
        for (f0r_instance_t instance : instances) {
            api.destruct(instance);
        }
        api.deinit();
        api.close();
        PluginTest::TearDown();
    }

    f0r_instance_t make(uint32_t width, uint32_t height) {
        f0r_instance_t instance = api.construct(width, height);
        EXPECT_NE(instance, nullptr);
        instances.push_back(instance);
        return instance;
    }

    Frame run(f0r_instance_t instance, const Frame& in, double time = 0.0) {
        Frame out(in.size(), 0x12345678u);
        api.update(instance, time, in.data(), out.data());
        return out;
    }

    // The effect driven straight through plugMain by the headless host, its clock on the host's time.
    struct Direct {
        ffglhost::HostInstance* instance = nullptr;
        ffglhost::InputTexture input;
        ffglhost::HostFramebuffer target;
        uint32_t width = 0;
        uint32_t height = 0;
    };

    // An instance of the effect in the headless host with the picture as its input; the session is
    // opened by the first one.
    Direct direct(const Frame& picture, uint32_t width, uint32_t height) {
        if (!session.isOpen()) {
            load(EMBERPLATE_LIBRARY, ffglhost::Units::Normalised, ffglhost::PluginTime::Driven);
        }
        Direct made;
        made.width = width;
        made.height = height;
        made.instance = instantiate(width, height);
        EXPECT_NE(made.instance, nullptr) << "the effect refused an instance";
        const Frame up = flipped(picture, width, height);
        EXPECT_TRUE(ffglhost::createInputTexture(made.input, width, height,
                                                 reinterpret_cast<const uint8_t*>(up.data())));
        keep(made.input);
        EXPECT_TRUE(ffglhost::createHostFramebuffer(made.target, int32_t(width), int32_t(height)));
        keep(made.target);
        return made;
    }

    // The direct instance's frame at that moment of the host's time.
    Frame drawDirect(const Direct& effect, double seconds) {
        if (effect.instance == nullptr) {
            return {};
        }
        EXPECT_TRUE(ffglhost::PluginClock::setSeconds(seconds));
        EXPECT_EQ(effect.instance->setTime(seconds), FF_SUCCESS);
        EXPECT_EQ(effect.instance->processFrame(&effect.input, effect.target), FF_SUCCESS);
        const std::vector<uint8_t> pixels = ffglhost::readPixelsRgba8(
            effect.target.framebuffer, 0, 0, int32_t(effect.width), int32_t(effect.height));
        Frame drawn(size_t(effect.width) * effect.height);
        std::memcpy(drawn.data(), pixels.data(), drawn.size() * 4);
        return flipped(drawn, effect.width, effect.height);
    }

    Frei0rApi api;
    std::vector<f0r_instance_t> instances;
};

TEST_F(Frei0rFilter, DescribesTheEffectWithoutAnyGl) {
    const int threadsBefore = threadCount();
    f0r_plugin_info_t info{};
    api.pluginInfo(&info);
    EXPECT_STREQ(info.name, "Vexlo Emberplate");
    EXPECT_EQ(info.plugin_type, F0R_PLUGIN_TYPE_FILTER);
    EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_RGBA8888);
    EXPECT_EQ(info.frei0r_version, FREI0R_MAJOR_VERSION);
    // 27 rows; each colour is a COLOR and its alpha; the audio buffer is not exposed.
    const struct {
        const char* name;
        int type;
    } Expected[] = {
        {"Heat From", F0R_PARAM_DOUBLE},
        {"Gain", F0R_PARAM_DOUBLE},
        {"Low", F0R_PARAM_DOUBLE},
        {"High", F0R_PARAM_DOUBLE},
        {"Cell Size", F0R_PARAM_DOUBLE},
        {"Cell Gap", F0R_PARAM_DOUBLE},
        {"Cell Shape", F0R_PARAM_DOUBLE},
        {"Smooth", F0R_PARAM_DOUBLE},
        {"Rise", F0R_PARAM_DOUBLE},
        {"Decay", F0R_PARAM_DOUBLE},
        {"Turbulence", F0R_PARAM_DOUBLE},
        {"Spread", F0R_PARAM_DOUBLE},
        {"Palette", F0R_PARAM_DOUBLE},
        {"Color A", F0R_PARAM_COLOR},
        {"Color A_alpha", F0R_PARAM_DOUBLE},
        {"Color B", F0R_PARAM_COLOR},
        {"Color B_alpha", F0R_PARAM_DOUBLE},
        {"Palette Shift", F0R_PARAM_DOUBLE},
        {"Palette Cycle", F0R_PARAM_DOUBLE},
        {"Glyphs", F0R_PARAM_DOUBLE},
        {"Glyph Level", F0R_PARAM_DOUBLE},
        {"Glyph Darkness", F0R_PARAM_DOUBLE},
        {"Background Dots", F0R_PARAM_DOUBLE},
        {"Dot Level", F0R_PARAM_DOUBLE},
        {"Audio Heat", F0R_PARAM_DOUBLE},
        {"Source Mix", F0R_PARAM_DOUBLE},
        {"Transparent Cold", F0R_PARAM_BOOL},
        {"Reset", F0R_PARAM_BOOL},
        {"FX Opacity", F0R_PARAM_DOUBLE},
    };
    ASSERT_EQ(info.num_params, int(std::size(Expected)));
    for (int i = 0; i < info.num_params; ++i) {
        f0r_param_info_t param{};
        api.paramInfo(&param, i);
        EXPECT_STREQ(param.name, Expected[i].name);
        EXPECT_EQ(param.type, Expected[i].type) << Expected[i].name;
        EXPECT_NE(param.explanation, nullptr);
    }
    // Out-of-range indices leave the record alone.
    f0r_param_info_t untouched{"x", 7, "y"};
    api.paramInfo(&untouched, -1);
    api.paramInfo(&untouched, info.num_params);
    EXPECT_EQ(untouched.type, 7);

    // MLT's metadata query: an instance at 720x576, its values read, destroyed at once.
    f0r_instance_t probe = api.construct(720, 576);
    ASSERT_NE(probe, nullptr);
    double cellSize = -1.0;
    api.getParam(probe, &cellSize, api.paramIndex("Cell Size"));
    EXPECT_NEAR(cellSize, (14.0 - 3.0) / (96.0 - 3.0), 1e-6);
    f0r_param_color_t colorB{};
    api.getParam(probe, &colorB, api.paramIndex("Color B"));
    EXPECT_NEAR(colorB.r, 1.0, 1e-3);
    EXPECT_NEAR(colorB.g, 79.0 / 255.0, 2e-3);
    EXPECT_NEAR(colorB.b, 216.0 / 255.0, 2e-3);
    api.destruct(probe);
    EXPECT_EQ(threadCount(), threadsBefore) << "metadata queries started a thread";
    EXPECT_EQ(api.construct(0, 576), nullptr);
}

TEST_F(Frei0rFilter, FirstFrameMatchesTheEffectDrivenDirectly) {
    const uint32_t width = 96;
    const uint32_t height = 64;
    const Frame picture = makePicture(width, height);
    const Frame expected = drawDirect(direct(picture, width, height), 0.0);
    const Frame drawn = run(make(width, height), picture);
    // Same driver, same GL calls of the effect, the same input texels: the frames agree exactly.
    EXPECT_EQ(maxChannelDifference(drawn, expected), 0);
    EXPECT_GT(changedShare(drawn, picture), 0.5) << "the effect left the picture alone";
}

// The effect's clock follows the time the host passes, not the pace at which frames are drawn: the
// frames agree exactly with the effect driven directly at the same moments, heat and all. Three
// instances share the one embedded library and take turns frame by frame: ffmpeg's milliseconds, an
// MLT clip 5 s in, and an MLT clip that starts at 0, so the library's clock jumps back and forth
// between every two frames while each instance sees only its own steps.
TEST_F(Frei0rFilter, FramesFollowTheHostsTime) {
    const uint32_t width = 64;
    const uint32_t height = 48;
    const Frame picture = makePicture(width, height);
    const struct {
        const char* host;
        double start;  // seconds
        double unit;   // host time units per second
    } Streams[] = {{"ffmpeg", 0.0, 1000.0}, {"MLT, 5 s in", 5.0, 1.0}, {"MLT, from 0", 0.0, 1.0}};
    const double step = 0.04;
    const int frames = 8;

    std::vector<f0r_instance_t> filters;
    std::vector<Direct> references;
    for (size_t s = 0; s < std::size(Streams); ++s) {
        filters.push_back(make(width, height));
        references.push_back(direct(picture, width, height));
    }
    std::vector<std::vector<Frame>> drawn(std::size(Streams));
    for (int frame = 0; frame < frames; ++frame) {
        for (size_t s = 0; s < std::size(Streams); ++s) {
            const double seconds = Streams[s].start + step * frame;
            drawn[s].push_back(run(filters[s], picture, seconds * Streams[s].unit));
            SCOPED_TRACE(std::string(Streams[s].host) + ", frame " + std::to_string(frame));
            EXPECT_EQ(maxChannelDifference(drawn[s].back(), drawDirect(references[s], seconds)), 0);
        }
    }
    // The heat moves from frame to frame, so the agreement is about time and not a still picture.
    EXPECT_GT(changedShare(drawn[0][frames - 1], drawn[0][1]), 0.05);
}

TEST_F(Frei0rFilter, LeavesTheCallersGlContextAlone) {
    // PluginTest made its own EGL context current on this thread, as Shotcut does with its GLX one.
    const EGLContext callers = eglGetCurrentContext();
    ASSERT_NE(callers, EGL_NO_CONTEXT);
    ffglhost::HostFramebuffer target;
    ASSERT_TRUE(ffglhost::createHostFramebuffer(target, 32, 16));
    keep(target);
    glViewport(3, 4, 5, 6);
    const Frame picture = makePicture(40, 24);
    const Frame drawn = run(make(40, 24), picture);
    EXPECT_GT(changedShare(drawn, picture), 0.5);
    EXPECT_EQ(eglGetCurrentContext(), callers);
    GLint framebuffer = 0;
    GLint viewport[4] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(GLuint(framebuffer), target.framebuffer);
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[3], 6);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Frei0rFilter, OddSizes) {
    const struct {
        uint32_t width;
        uint32_t height;
    } Sizes[] = {{1, 1}, {322, 181}, {4096, 2160}, {7, 3000}};
    for (const auto& size : Sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const Frame picture = makePicture(size.width, size.height);
        const Frame drawn = run(make(size.width, size.height), picture);
        EXPECT_NE(drawn[0], 0x12345678u) << "nothing was written";
        if (size.width * size.height > 1) {
            EXPECT_GT(changedShare(drawn, picture), 0.3);
        }
    }
}

// Frames one pixel wide or high come out black, where 3x3 draws: that is the effect's own answer, not
// the filter's. The grid is centred on the picture with at least two cells each way, so the picture's
// centre lines are cell edges, where the gap between the cells is drawn black, and every pixel of such
// a frame lies on one of them. The filter agrees exactly with the effect driven directly, and without
// a gap the same pixels show the cells' colour.
TEST_F(Frei0rFilter, TinyFramesAreTheEffectsOwnAnswer) {
    const struct {
        uint32_t width;
        uint32_t height;
        bool black;
    } Sizes[] = {{1, 1, true}, {2, 1, true}, {1, 2, true}, {3, 3, false}};
    for (const auto& size : Sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const Frame picture = makePicture(size.width, size.height);
        const Frame expected = drawDirect(direct(picture, size.width, size.height), 0.0);
        const Frame drawn = run(make(size.width, size.height), picture);
        EXPECT_EQ(maxChannelDifference(drawn, expected), 0);
        const bool black =
            std::all_of(drawn.begin(), drawn.end(), [](uint32_t p) { return (p & 0xFFFFFFu) == 0; });
        EXPECT_EQ(black, size.black);
        if (!size.black) {
            continue;
        }
        f0r_instance_t gapless = make(size.width, size.height);
        api.setDouble(gapless, "Cell Gap", 0.0);
        const Frame filled = run(gapless, picture);
        EXPECT_TRUE(std::none_of(filled.begin(), filled.end(), [](uint32_t p) {
            return (p & 0xFFFFFFu) == 0;
        })) << "a pixel without a gap is black";
    }
}

TEST_F(Frei0rFilter, GarbageTimesStillDraw) {
    const Frame picture = makePicture(48, 32);
    f0r_instance_t instance = make(48, 32);
    const double Nan = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    for (double time : {-9.2233720368547758e+20, Nan, Inf, -Inf, 1e300, -1.0, 0.0, 5e-324, 3.0, 0.5}) {
        SCOPED_TRACE(time);
        EXPECT_GT(changedShare(run(instance, picture, time), picture), 0.5);
    }
}

// Memory that runs out on the GL thread (the frame's row buffer cannot be had when the effect's
// instance is made) costs those frames, not the application: they pass the picture through and say
// why once; once memory is back, the instance draws.
TEST_F(Frei0rFilter, OutOfMemoryOnTheGlThreadPassesThePictureThrough) {
    const uint32_t width = 1024;
    const uint32_t height = 1024;
    const size_t rowBuffer = size_t(width) * height * 4;
    const Frame picture = makePicture(width, height);
    f0r_instance_t instance = make(width, height);
    std::vector<Frame> failed(2, Frame(picture.size(), 0x12345678u));
    testing::internal::CaptureStderr();
    failAllocationsFrom(rowBuffer);
    for (Frame& out : failed) {
        api.update(instance, 0.0, picture.data(), out.data());
    }
    allowAllocations();
    const std::string said = testing::internal::GetCapturedStderr();
    for (const Frame& out : failed) {
        EXPECT_EQ(maxChannelDifference(out, picture), 0) << "the picture did not pass through";
    }
    size_t lines = 0;
    for (size_t at = said.find("frei0r filter:"); at != std::string::npos;
         at = said.find("frei0r filter:", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << said;
    EXPECT_NE(said.find("bad_alloc"), std::string::npos) << said;
    EXPECT_GT(changedShare(run(instance, picture, 0.04), picture), 0.5);
}

TEST_F(Frei0rFilter, TwentyInstancesFromFourThreads) {
    std::atomic<int> drawn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                const uint32_t width = 16 + 8 * uint32_t(t);
                const uint32_t height = 8 + 4 * uint32_t(i);
                const Frame picture = makePicture(width, height);
                f0r_instance_t instance = api.construct(width, height);
                if (instance == nullptr) {
                    continue;
                }
                Frame out(picture.size());
                api.update(instance, 0.04 * i, picture.data(), out.data());
                drawn += changedShare(out, picture) > 0.3;
                // MLT builds on a worker thread and destroys on the main one: leave some to another thread.
                std::thread([&] { api.destruct(instance); }).join();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(drawn.load(), 20);
}

TEST_F(Frei0rFilter, ParametersFromAnotherThreadDuringFrames) {
    const Frame picture = makePicture(64, 48);
    f0r_instance_t instance = make(64, 48);
    f0r_plugin_info_t info{};
    api.pluginInfo(&info);
    std::atomic<bool> done{false};
    std::thread setter([&] {
        for (int round = 0; !done; ++round) {
            for (int i = 0; i < info.num_params; ++i) {
                f0r_param_info_t param{};
                api.paramInfo(&param, i);
                if (param.type == F0R_PARAM_COLOR) {
                    f0r_param_color_t color{float(round % 3) / 2.0f, 0.5f, 1.0f};
                    api.setParam(instance, &color, i);
                } else {
                    double value = double((round + i) % 5) / 4.0;
                    api.setParam(instance, &value, i);
                }
            }
        }
    });
    int drawn = 0;
    for (int frame = 0; frame < 30; ++frame) {
        drawn += run(instance, picture, frame / 25.0)[0] != 0x12345678u;
    }
    done = true;
    setter.join();
    EXPECT_EQ(drawn, 30);
}

// MLT's slice threads: one instance updated from two threads at once, each with its own buffers.
TEST_F(Frei0rFilter, OneInstanceFromTwoThreadsAtOnce) {
    const Frame top = makePicture(64, 32);
    const Frame bottom = flipped(top, 64, 32);
    f0r_instance_t instance = make(64, 32);
    std::atomic<int> drawn{0};
    auto slice = [&](const Frame& picture) {
        for (int frame = 0; frame < 10; ++frame) {
            drawn += changedShare(run(instance, picture, frame / 10.0), picture) > 0.3;
        }
    };
    std::thread first(slice, std::cref(top));
    std::thread second(slice, std::cref(bottom));
    first.join();
    second.join();
    EXPECT_EQ(drawn.load(), 20);
}

TEST_F(Frei0rFilter, NonsenseArgumentsAreIgnored) {
    f0r_instance_t instance = make(16, 16);
    const double Nan = std::numeric_limits<double>::quiet_NaN();
    double before = 0.0;
    api.getParam(instance, &before, 1);
    api.setParam(instance, const_cast<double*>(&Nan), 1);
    api.setParam(instance, nullptr, 1);
    double value = 0.5;
    api.setParam(instance, &value, -1);
    api.setParam(instance, &value, 999);
    api.getParam(instance, &value, 999);
    double after = 0.0;
    api.getParam(instance, &after, 1);
    EXPECT_EQ(after, before);
    api.update(nullptr, 0.0, nullptr, nullptr);
    api.update(instance, 0.0, nullptr, nullptr);
    api.setParam(nullptr, &value, 1);
    api.destruct(nullptr);
}

// ffmpeg and MLT dlclose the filter when done and may open it again; -z nodelete keeps it loaded,
// so the second round finds its state intact.
TEST(Frei0rFilterLoading, CloseAndReopen) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Frei0rApi api;
        std::string error;
        ASSERT_TRUE(api.open(FILTER_LIBRARY, error)) << error;
        ASSERT_EQ(api.init(), 1);
        const Frame picture = makePicture(32, 32);
        Frame out(picture.size());
        f0r_instance_t instance = api.construct(32, 32);
        ASSERT_NE(instance, nullptr);
        api.update(instance, 0.0, picture.data(), out.data());
        EXPECT_GT(changedShare(out, picture), 0.5);
        api.destruct(instance);
        api.deinit();
        api.close();
    }
}

TEST(Frei0rFilterLoading, ExportsOnlyTheFrei0rEntries) {
    const std::string command = std::string("nm -D --defined-only '") + FILTER_LIBRARY + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512];
    int exported = 0;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        const char* name = std::strrchr(line, ' ');
        ASSERT_NE(name, nullptr) << line;
        EXPECT_EQ(std::strncmp(name + 1, "f0r_", 4), 0) << "exports " << name + 1;
        ++exported;
    }
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(exported, 10);
}

// An effect that draws nothing leaves the framebuffer as the filter handed it over: cleared on every
// frame, whatever the frame before drew there, also when that frame ran in another instance or a
// new instance took the place of a destroyed one.
TEST(Frei0rFilterFrames, EveryFrameStartsFromACleanFramebuffer) {
    Frei0rApi api;
    std::string error;
    ASSERT_TRUE(api.open(FLICKER_FILTER_LIBRARY, error)) << error;
    ASSERT_EQ(api.init(), 1);
    const Frame picture = makePicture(40, 24);
    const Frame blank(picture.size(), 0u);
    for (int round = 0; round < 2; ++round) {
        f0r_instance_t first = api.construct(40, 24);
        f0r_instance_t second = api.construct(40, 24);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        for (int frame = 0; frame < 4; ++frame) {
            for (f0r_instance_t instance : {first, second}) {
                SCOPED_TRACE(testing::Message() << "round " << round << ", frame " << frame);
                Frame out(picture.size(), 0x12345678u);
                api.update(instance, frame * 0.04, picture.data(), out.data());
                EXPECT_EQ(maxChannelDifference(out, frame % 2 == 0 ? picture : blank), 0);
            }
        }
        api.destruct(first);
        api.destruct(second);
    }
    api.close();
}

// The frei0r contract passes strings as char**; GStreamer passes the char* itself for a string it
// changes during playback. Both arrive.
TEST(Frei0rFilterStrings, BothWaysOfPassingAString) {
    Frei0rApi api;
    std::string error;
    ASSERT_TRUE(api.open(PROBE_FILTER_LIBRARY, error)) << error;
    ASSERT_EQ(api.init(), 1);
    f0r_plugin_info_t info{};
    api.pluginInfo(&info);
    EXPECT_EQ(info.plugin_type, F0R_PLUGIN_TYPE_SOURCE);
    f0r_instance_t instance = api.construct(16, 8);
    ASSERT_NE(instance, nullptr);
    const int caption = api.paramIndex("Caption");
    ASSERT_GE(caption, 0);
    const char* read = nullptr;
    api.getParam(instance, &read, caption);
    EXPECT_STREQ(read, "hello");

    const std::string texts[] = {"as char**", "x", "",
                                 "a longer text that goes on for more than eight bytes"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::vector<char> owned(text.begin(), text.end());
        owned.push_back('\0');
        char* pointer = owned.data();
        api.setParam(instance, &pointer, caption);
        api.getParam(instance, &read, caption);
        EXPECT_STREQ(read, text.c_str());
    }
    for (const char* text : {"as char* itself", "abcdefgh", "caption during playback"}) {
        SCOPED_TRACE(text);
        std::vector<char> owned(text, text + std::strlen(text) + 1);
        api.setParam(instance, owned.data(), caption);
        api.getParam(instance, &read, caption);
        EXPECT_STREQ(read, text);
    }
    // A source: frames without input.
    Frame out(16 * 8, 0x12345678u);
    api.update(instance, 0.0, nullptr, out.data());
    EXPECT_NE(out[0], 0x12345678u);
    api.destruct(instance);
    api.close();
}

}  // namespace
}  // namespace vexlo::test
