// The entry's process-wide state under host threads that arrive together: the GL load (two render
// threads, each with its own context, instantiating at the same moment) and the prototype (plugin-level
// queries from four threads before code 34). Run under ThreadSanitizer by scripts/tsan.sh.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GlContext.h"
#include "PluginLibrary.h"

namespace reliability {
namespace {

// Each round copies the plugin file and loads the copy: a library of its own, whose process-wide
// state starts untouched whether or not the system unloaded the copy before.
class PluginCopies {
public:
    PluginCopies()
        : dir(std::filesystem::path(::testing::TempDir()) /
              ("vexlo-entry-threads-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir);
    }
    ~PluginCopies() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    PluginCopies(const PluginCopies&) = delete;
    PluginCopies& operator=(const PluginCopies&) = delete;

    std::string fresh(const char* path) {
        const std::filesystem::path copy =
            dir / (std::to_string(++count) + "-" + std::filesystem::path(path).filename().string());
        std::filesystem::copy_file(path, copy);
        return copy.string();
    }

private:
    std::filesystem::path dir;
    int count = 0;
};

// Holds every thread until all have arrived, so their calls start together.
class StartLine {
public:
    explicit StartLine(int threads) : waiting(threads) {}
    void arriveAndWait() {
        waiting.fetch_sub(1);
        while (waiting.load() > 0) {
            std::this_thread::yield();
        }
    }

private:
    std::atomic<int> waiting;
};

constexpr int Rounds = 8;

TEST(EntryThreads, TwoRenderThreadsInstantiateTogether) {
    std::string error;
    std::array<std::unique_ptr<ffglhost::GlContext>, 2> contexts;
    for (auto& context : contexts) {
        context = ffglhost::createGlContext(error);
        ASSERT_NE(context, nullptr) << error;
        context->doneCurrent();
    }
    PluginCopies copies;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ffglhost::PluginLibrary library;
        ASSERT_TRUE(library.load(copies.fresh(EMBERPLATE_PATH))) << library.error();
        StartLine start(2);
        std::array<bool, 2> current{};
        std::array<bool, 2> instantiated{};
        std::array<FFResult, 2> released{FF_FAIL, FF_FAIL};
        std::vector<std::thread> threads;
        for (size_t t = 0; t < contexts.size(); ++t) {
            threads.emplace_back([&, t] {
                current[t] = contexts[t]->makeCurrent();
                start.arriveAndWait();
                const FFGLViewportStruct viewport{0, 0, 32, 24};
                const FFInstanceID id = library.instantiate(viewport);
                instantiated[t] = id != nullptr;
                if (id != nullptr) {
                    released[t] = library.deinstantiate(id);
                }
                contexts[t]->doneCurrent();
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (size_t t = 0; t < contexts.size(); ++t) {
            ASSERT_TRUE(current[t]) << "thread " << t;
            EXPECT_TRUE(instantiated[t]) << "thread " << t << " was refused while the other loaded GL";
            EXPECT_EQ(released[t], FF_SUCCESS) << "thread " << t;
        }
        EXPECT_EQ(library.deinitialise(), FF_SUCCESS);
    }
}

TEST(EntryThreads, FourThreadsQueryingBeforeInitialiseMakeOnePrototype) {
    constexpr int Threads = 4;
    PluginCopies copies;
    ffglhost::PluginLibrary library;
    ASSERT_TRUE(library.load(copies.fresh(COUNTING_PATH))) << library.error();

    StartLine start(Threads);
    std::array<FFUInt32, Threads> counts{};
    std::array<std::string, Threads> names;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            start.arriveAndWait();
            // Codes 4 and 5: both need the prototype, neither is code 34.
            if (t % 2 == 0) {
                counts[t] = library.numParameters();
                const char* name = library.parameterName(0);
                names[t] = name != nullptr ? name : "(null)";
            } else {
                const char* name = library.parameterName(0);
                names[t] = name != nullptr ? name : "(null)";
                counts[t] = library.numParameters();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < Threads; ++t) {
        EXPECT_EQ(counts[t], FFUInt32(1)) << "thread " << t;
        EXPECT_EQ(names[t], "Count") << "thread " << t;
    }

    // The plugin needs no GL: an instance shows how many objects were made, the prototype included.
    const FFInstanceID id = library.instantiate(FFGLViewportStruct{0, 0, 8, 8});
    ASSERT_NE(id, nullptr);
    const char* shown = library.display(id, 0);
    EXPECT_STREQ(shown, "2 made, 2 alive");
    EXPECT_EQ(library.deinstantiate(id), FF_SUCCESS);
    EXPECT_EQ(library.deinitialise(), FF_SUCCESS);
}

}  // namespace
}  // namespace reliability
