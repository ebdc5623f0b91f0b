// Display texts (code 7) asked of one instance from several host threads at once, as a host's user
// interface and its automation threads do: every caller must get its own parameter's text, and it
// must stay intact until that caller's next call. Run under ThreadSanitizer by scripts/tsan.sh.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ReliabilityFixture.h"

namespace reliability {
namespace {

constexpr int Threads = 4;
constexpr int CallsPerThread = 20000;

class DisplayTextThreads : public ReliabilityTest {};

TEST_F(DisplayTextThreads, EachCallerKeepsItsOwnText) {
    load(EMBERPLATE_PATH);
    ffglhost::HostInstance* instance = instantiate(8, 8);
    ASSERT_NE(instance, nullptr);
    const FFInstanceID id = instance->id();
    // Heat From "0", Gain "1.20", Cell Size "14.00", the hue of Color A "0.64": all different.
    const FFUInt32 indices[Threads] = {parameter("Heat From"), parameter("Gain"), parameter("Cell Size"),
                                       parameter("Color A")};
    std::vector<std::string> expected;
    for (const FFUInt32 index : indices) expected.emplace_back(library.display(id, index));
    for (int a = 0; a < Threads; ++a) {
        for (int b = a + 1; b < Threads; ++b) ASSERT_NE(expected[a], expected[b]);
    }

    std::atomic<int> waiting{Threads};
    std::vector<int> wrong(Threads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            for (int call = 0; call < CallsPerThread; ++call) {
                const char* text = library.display(id, indices[t]);
                if (text == nullptr || expected[t] != text) ++wrong[t];
                // Still this caller's text after the other threads had their turn.
                std::this_thread::yield();
                if (text == nullptr || expected[t] != text) ++wrong[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < Threads; ++t) EXPECT_EQ(wrong[t], 0) << "parameter " << indices[t];
}

}  // namespace
}  // namespace reliability
