// A frei0r host written from frei0r.h alone that treats the filter as badly as real hosts and real
// machines may: it runs out of memory, limits its address space, exits while a frame runs, and runs
// under a debugger. Each case answers with its exit status (0 when the filter behaved), so that a
// script can run it, bound it in time and repeat it.
//   frei0r-hostile-host <filter.so> frames             three frames drawn
//   frei0r-hostile-host <filter.so> no-thread          no room for the GL thread's stack: frames pass
//                                                      the picture through
//   frei0r-hostile-host <filter.so> exit-in-frame <ms> exits <ms> after another thread began calling
//                                                      f0r_update for a new instance, frame after frame
//   frei0r-hostile-host <filter.so> no-memory-first    a parameter query as the first call, with no
//                                                      memory to be had; later calls work
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "FailingAllocations.h"
#include "Frei0rApi.h"
#include "TestFrames.h"

namespace {

using namespace vexlo::test;

constexpr uint32_t Width = 64;
constexpr uint32_t Height = 48;

// The hosts are C programs: an exception that leaves an entry point ends them. Every call of this
// host goes through here to stand for that.
template <typename Call>
void asCHost(Call call) noexcept {
    call();
}

int fail(const char* why) {
    std::fprintf(stderr, "hostile host: %s\n", why);
    return 1;
}

int drawFrames(const Frei0rApi& api) {
    const Frame picture = makePicture(Width, Height);
    Frame out(picture.size());
    f0r_instance_t instance = api.construct(Width, Height);
    if (instance == nullptr) {
        return fail("no instance");
    }
    int drawn = 0;
    for (int frame = 0; frame < 3; ++frame) {
        asCHost([&] { api.update(instance, frame * 0.04, picture.data(), out.data()); });
        drawn += changedShare(out, picture) > 0.5;
    }
    asCHost([&] { api.destruct(instance); });
    return drawn == 3 ? 0 : fail("frames were not drawn");
}

// The address space the process uses now, in bytes.
rlim_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * rlim_t(sysconf(_SC_PAGESIZE));
}

int withoutRoomForAThread(const Frei0rApi& api) {
    const Frame picture = makePicture(Width, Height);
    Frame out(picture.size(), 0x12345678u);
    f0r_instance_t instance = api.construct(Width, Height);
    if (instance == nullptr) {
        return fail("no instance");
    }
    // Room for small allocations, none for a thread's stack (8 MB by default).
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    const rlimit tight{addressSpaceInUse() + (2u << 20), limit.rlim_max};
    setrlimit(RLIMIT_AS, &tight);
    int passed = 0;
    for (int frame = 0; frame < 2; ++frame) {
        out.assign(out.size(), 0x12345678u);
        asCHost([&] { api.update(instance, frame * 0.04, picture.data(), out.data()); });
        passed += maxChannelDifference(out, picture) == 0;
    }
    setrlimit(RLIMIT_AS, &limit);
    asCHost([&] { api.destruct(instance); });
    return passed == 2 ? 0 : fail("a frame did not pass the picture through");
}

// The GL thread is up and the driver loaded before the exit can come (one frame of a first instance,
// kept alive): the exit lands while a second instance is being set up (its programs compiled) or
// drawn, over and over.
int exitDuringFrame(const Frei0rApi& api, int afterMs) {
    const Frame picture = makePicture(Width, Height);
    Frame out(picture.size());
    f0r_instance_t first = api.construct(Width, Height);
    f0r_instance_t second = api.construct(Width, Height);
    if (first == nullptr || second == nullptr) {
        return fail("no instance");
    }
    asCHost([&] { api.update(first, 0.0, picture.data(), out.data()); });
    std::atomic<bool> started{false};
    std::thread([&] {
        Frame drawn(picture.size());
        started = true;
        for (int frame = 0;; ++frame) {
            asCHost([&] { api.update(second, frame * 0.04, picture.data(), drawn.data()); });
        }
    }).detach();
    while (!started) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    std::exit(0);
}

int queryWithoutMemory(const Frei0rApi& api) {
    f0r_param_info_t info{"untouched", -1, ""};
    failAllocationsFrom(0);
    asCHost([&] { api.paramInfo(&info, 0); });
    allowAllocations();
    if (info.type != -1) {
        return fail("the query answered without memory");
    }
    if (api.init() != 1) {
        return fail("f0r_init failed once memory was back");
    }
    asCHost([&] { api.paramInfo(&info, 0); });
    return info.type >= 0 && info.name != nullptr ? 0 : fail("no parameter once memory was back");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return fail(
            "usage: frei0r-hostile-host <filter.so> frames|no-thread|exit-in-frame <ms>|no-memory-first");
    }
    Frei0rApi api;
    std::string error;
    if (!api.open(argv[1], error)) {
        return fail(error.c_str());
    }
    const std::string test = argv[2];
    if (test == "no-memory-first") {
        return queryWithoutMemory(api);
    }
    if (api.init() != 1) {
        return fail("f0r_init failed");
    }
    if (test == "frames") {
        return drawFrames(api);
    }
    if (test == "no-thread") {
        return withoutRoomForAThread(api);
    }
    if (test == "exit-in-frame" && argc > 3) {
        return exitDuringFrame(api, std::atoi(argv[3]));
    }
    return fail("unknown case");
}
