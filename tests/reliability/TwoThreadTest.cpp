// A second thread sets parameters of every kind through plugMain (numbers, colour parts, texts,
// spectrum elements and event triggers) while this thread, which owns the GL context, renders frames
// of the same instance. Built under ThreadSanitizer by scripts/tsan.sh.
//
// Event triggers follow the parameter model: every rising edge the host sends is counted once, and a
// frame consumes all edges counted since the previous one as a single trigger. So, frame by frame, the
// consumed count grows by one exactly when the count seen by consumeEvent changed; the seen count
// never runs ahead of the edges sent; and once the setter stops, one frame sees every edge sent.
#include <glad/gl.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ReliabilityFixture.h"

namespace reliability {
namespace {

constexpr int MinFrames = 150;
constexpr int MinRounds = 2000;
// Frames that must find new triggers, so that setting and consuming really interleave.
constexpr int MinTriggeredFrames = 40;
// A short pause per round keeps the setter from finishing its work inside one time slice of a
// loaded machine.
constexpr std::chrono::microseconds SetterPause{40};
// Bounds the wait for enough interleaving on a machine too busy to give it.
constexpr std::chrono::seconds MaxRun{60};

namespace probe {
constexpr FFUInt32 Level = 0, Count = 1, Switch = 2, Mode = 3, Reset = 4, Label = 5, TintHue = 6, Image = 10,
                   Consumed = 11, Seen = 12, Sane = 13, AudioFft = 14;
}

// Sends one of four trigger patterns and answers the number of rising edges in it: a value above 0.5
// after one at most 0.5 is an edge, a high value after a high value is not.
int sendTriggerPattern(const ffglhost::PluginLibrary& library, FFInstanceID id, FFUInt32 index, int round,
                       std::atomic<int>& sentEdges) {
    static const struct {
        float values[3];
        int count;
        int edges;
    } patterns[] = {
        {{1.0f, 0.0f, 0.0f}, 2, 1},
        {{0.7f, 0.9f, 0.3f}, 3, 1},
        {{1.0f, 1.0f, 0.0f}, 3, 1},
        {{0.4f, 0.0f, 0.0f}, 2, 0},
    };
    const auto& p = patterns[round % 4];
    // Counted before sending, so that the render thread never sees more edges than were counted.
    sentEdges.fetch_add(p.edges);
    for (int k = 0; k < p.count; ++k) library.setFloat(id, index, p.values[k]);
    return p.edges;
}

class TwoThreads : public ReliabilityTest {};

TEST_F(TwoThreads, EventTriggersAreNeitherLostNorDoubled) {
    load(PROBE_PATH);
    ffglhost::HostInstance* instance = instantiate(8, 8);
    ASSERT_NE(instance, nullptr);
    const FFInstanceID id = instance->id();
    const ffglhost::InputTexture& input = patternInput(8, 8);
    const ffglhost::HostFramebuffer& target = byteTarget(8, 8);

    std::atomic<int> sentEdges{0};
    std::atomic<int> rounds{0};
    std::atomic<bool> stop{false};
    std::thread setter([&] {
        const std::string longText(5000, 'x');
        for (int round = 0; !stop.load(); ++round) {
            const float f = float(round % 101) / 100.0f;
            library.setFloat(id, probe::Level, f);
            library.setFloat(id, probe::Count, 1.0f - f);
            library.setFloat(id, probe::Switch, f);
            library.setFloat(id, probe::Mode, float(round % 5));
            for (FFUInt32 part = 0; part < 4; ++part)
                library.setFloat(id, probe::TintHue + part, f * 1.4f - 0.2f);
            library.setText(id, probe::Label, round % 50 == 0 ? longText.c_str() : "short");
            library.setText(id, probe::Image, round % 2 == 0 ? nullptr : "picture.png");
            library.setElement(id, probe::AudioFft, FFUInt32(round % 2048), f);
            library.getFloat(id, probe::Level);
            sendTriggerPattern(library, id, probe::Reset, round, sentEdges);
            rounds.store(round + 1);
            std::this_thread::sleep_for(SetterPause);
        }
    });

    auto observe = [&](FFUInt32 index) { return std::atoi(library.display(id, index)); };
    int frames = 0;
    int consumed = 0;
    int seen = 0;
    const auto start = std::chrono::steady_clock::now();
    while (frames < MinFrames || rounds.load() < MinRounds || consumed < MinTriggeredFrames) {
        ASSERT_LT(std::chrono::steady_clock::now() - start, MaxRun)
            << frames << " frames, " << consumed << " with a trigger";
        ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS) << "frame " << frames;
        ++frames;
        const int nowConsumed = observe(probe::Consumed);
        const int nowSeen = observe(probe::Seen);
        const int sent = sentEdges.load();
        ASSERT_GE(nowSeen, seen) << "frame " << frames;
        ASSERT_LE(nowSeen, sent) << "frame " << frames;
        ASSERT_EQ(nowConsumed - consumed, nowSeen != seen ? 1 : 0) << "frame " << frames;
        consumed = nowConsumed;
        seen = nowSeen;
    }
    stop.store(true);
    setter.join();

    // The first quiet frame takes whatever is pending; the second finds nothing.
    ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
    const int settledConsumed = observe(probe::Consumed);
    EXPECT_EQ(observe(probe::Seen), sentEdges.load()) << "a trigger was lost";
    ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS);
    EXPECT_EQ(observe(probe::Consumed), settledConsumed) << "a trigger was taken twice";
    EXPECT_LE(settledConsumed, sentEdges.load());
    EXPECT_GE(settledConsumed, 1);
    EXPECT_EQ(observe(probe::Sane), 1) << "a value was read outside the range the model keeps";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(stateProblem(), "");
    std::printf("two threads: %d frames, %d setter rounds, %d edges sent, %d frames consumed a trigger\n",
                frames + 2, rounds.load(), sentEdges.load(), settledConsumed);
}

TEST_F(TwoThreads, EmberplateRendersWhileEveryParameterChanges) {
    load(EMBERPLATE_PATH);
    ffglhost::HostInstance* instance = instantiate(48, 32);
    ASSERT_NE(instance, nullptr);
    const FFInstanceID id = instance->id();
    const ffglhost::InputTexture& input = patternInput(48, 32);
    const ffglhost::HostFramebuffer& target = floatTarget(48, 32);

    const FFUInt32 reset = parameter("Reset");
    const ffglhost::ParamInfo* audio = session.find("Audio FFT");
    ASSERT_NE(audio, nullptr);
    // Every number but the trigger, which gets its own pattern.
    std::vector<FFUInt32> numbers;
    for (const ffglhost::ParamInfo& param : session.params()) {
        if (param.index != reset && param.index != audio->index) numbers.push_back(param.index);
    }

    std::atomic<int> sentEdges{0};
    std::atomic<int> rounds{0};
    std::atomic<bool> stop{false};
    std::thread setter([&] {
        for (int round = 0; !stop.load(); ++round) {
            for (const FFUInt32 index : numbers) {
                // Normalised numbers, with a few outside 0..1 that the model clamps.
                library.setFloat(id, index, float((round + 7 * int(index)) % 13) / 10.0f - 0.1f);
            }
            sendTriggerPattern(library, id, reset, round, sentEdges);
            for (FFUInt32 bin = 0; bin < 64; ++bin) {
                library.setElement(id, audio->index, (FFUInt32(round) * 64 + bin) % audio->elementCount,
                                   float(bin % 9) / 8.0f);
            }
            rounds.store(round + 1);
            std::this_thread::sleep_for(SetterPause);
        }
    });

    int frames = 0;
    while (frames < MinFrames / 2 || rounds.load() < MinRounds / 10) {
        ASSERT_EQ(instance->processFrame(&input, target), FF_SUCCESS) << "frame " << frames;
        ++frames;
    }
    stop.store(true);
    setter.join();

    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(stateProblem(), "");
    EXPECT_TRUE(allFinite(ffglhost::readPixelsFloat(target.framebuffer, 0, 0, target.width, target.height)));
    std::printf("two threads with Emberplate: %d frames, %d setter rounds\n", frames, rounds.load());
}

}  // namespace
}  // namespace reliability
