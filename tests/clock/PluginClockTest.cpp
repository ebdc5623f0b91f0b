// The host's clock on small probe libraries: every clock they import answers the host's time once
// driven, while the test process and every other library keep the real clocks, and undo gives the
// real clocks back.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <set>

#include "PluginClock.h"
#include "ProbeLibrary.h"

namespace {

using clocktest::ProbeLibrary;
using ffglhost::PluginClock;

constexpr int64_t second = 1'000'000'000;
// What the driven clocks count from, as the host documents it.
constexpr int64_t monotonicStart = 86'400 * second;
constexpr int64_t realTimeStart = 1'704'067'200 * second;
constexpr int64_t taiOffset = 37 * second;

// The kernel's own answer, past every import that could have been rebound.
int64_t kernelClock(int clock) {
    timespec t{};
    syscall(SYS_clock_gettime, clock, &t);
    return int64_t(t.tv_sec) * second + t.tv_nsec;
}

// One clock as a library reads it: the kernel clock it follows, the unit it answers in (in
// nanoseconds), and whether the host drives it (and from which start).
struct Reading {
    const char* name;
    std::function<int64_t(const ProbeLibrary&)> read;
    int kernel;
    int64_t unit;
    bool driven;
    int64_t start;
};

const std::vector<Reading>& readings() {
    static const std::vector<Reading> table{
        {"steady_clock::now", [](const ProbeLibrary& p) { return p.steadyNow(); }, CLOCK_MONOTONIC, 1, true,
         monotonicStart},
        {"system_clock::now", [](const ProbeLibrary& p) { return p.systemNow(); }, CLOCK_REALTIME, 1, true,
         realTimeStart},
        {"clock_gettime(CLOCK_MONOTONIC)",
         [](const ProbeLibrary& p) { return p.clockGettime(CLOCK_MONOTONIC); }, CLOCK_MONOTONIC, 1, true,
         monotonicStart},
        {"clock_gettime(CLOCK_MONOTONIC_RAW)",
         [](const ProbeLibrary& p) { return p.clockGettime(CLOCK_MONOTONIC_RAW); }, CLOCK_MONOTONIC_RAW, 1,
         true, monotonicStart},
        {"clock_gettime(CLOCK_MONOTONIC_COARSE)",
         [](const ProbeLibrary& p) { return p.clockGettime(CLOCK_MONOTONIC_COARSE); }, CLOCK_MONOTONIC_COARSE,
         1, true, monotonicStart},
        {"clock_gettime(CLOCK_BOOTTIME)",
         [](const ProbeLibrary& p) { return p.clockGettime(CLOCK_BOOTTIME); }, CLOCK_BOOTTIME, 1, true,
         monotonicStart},
        {"clock_gettime(CLOCK_REALTIME)",
         [](const ProbeLibrary& p) { return p.clockGettime(CLOCK_REALTIME); }, CLOCK_REALTIME, 1, true,
         realTimeStart},
        {"clock_gettime(CLOCK_REALTIME_COARSE)",
         [](const ProbeLibrary& p) { return p.clockGettime(CLOCK_REALTIME_COARSE); }, CLOCK_REALTIME_COARSE,
         1, true, realTimeStart},
        {"clock_gettime(CLOCK_TAI)", [](const ProbeLibrary& p) { return p.clockGettime(CLOCK_TAI); },
         CLOCK_TAI, 1, true, realTimeStart + taiOffset},
        {"gettimeofday", [](const ProbeLibrary& p) { return p.gettimeofday(); }, CLOCK_REALTIME, 1000, true,
         realTimeStart},
        // time() reads the seconds the kernel keeps for the coarse clock.
        {"time", [](const ProbeLibrary& p) { return p.time(); }, CLOCK_REALTIME_COARSE, second, true,
         realTimeStart},
        {"timespec_get", [](const ProbeLibrary& p) { return p.timespecGet(); }, CLOCK_REALTIME, 1, true,
         realTimeStart},
        // CPU time is no part of a render's time.
        {"clock_gettime(CLOCK_PROCESS_CPUTIME_ID)",
         [](const ProbeLibrary& p) { return p.clockGettime(CLOCK_PROCESS_CPUTIME_ID); },
         CLOCK_PROCESS_CPUTIME_ID, 1, false, 0},
    };
    return table;
}

int64_t floorDiv(int64_t value, int64_t unit) {
    return value / unit - (value % unit < 0 ? 1 : 0);
}

void expectDriven(const ProbeLibrary& probe, double hostSeconds) {
    const auto host = int64_t(std::llround(hostSeconds * double(second)));
    for (const auto& reading : readings()) {
        if (!reading.driven) {
            continue;
        }
        EXPECT_EQ(reading.read(probe), floorDiv(reading.start + host, reading.unit))
            << reading.name << " at host time " << hostSeconds;
    }
}

// Every clock, driven or not, between two kernel readings taken around it.
void expectReal(const ProbeLibrary& probe, const char* who) {
    for (const auto& reading : readings()) {
        const int64_t before = kernelClock(reading.kernel) / reading.unit;
        const int64_t got = reading.read(probe);
        const int64_t after = kernelClock(reading.kernel) / reading.unit;
        EXPECT_GE(got, before) << who << ": " << reading.name;
        EXPECT_LE(got, after) << who << ": " << reading.name;
    }
}

// The test process's own clocks, which the host must never touch.
void expectOwnClocksReal() {
    const int64_t before = kernelClock(CLOCK_MONOTONIC);
    const int64_t steady = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
    timespec own{};
    clock_gettime(CLOCK_MONOTONIC, &own);
    const int64_t after = kernelClock(CLOCK_MONOTONIC);
    EXPECT_GE(steady, before);
    EXPECT_LE(steady, after);
    EXPECT_GE(int64_t(own.tv_sec) * second + own.tv_nsec, before);
    EXPECT_LE(int64_t(own.tv_sec) * second + own.tv_nsec, after);
    const int64_t realBefore = kernelClock(CLOCK_REALTIME_COARSE) / second;
    const int64_t wall = int64_t(::time(nullptr));
    EXPECT_GE(wall, realBefore);
    EXPECT_LE(wall, kernelClock(CLOCK_REALTIME) / second);
}

const std::set<std::string> everyLinuxClock{"_ZNSt6chrono3_V212steady_clock3nowEv",
                                            "_ZNSt6chrono3_V212system_clock3nowEv",
                                            "clock_gettime",
                                            "gettimeofday",
                                            "time",
                                            "timespec_get"};

// How a probe is built and loaded: called through the PLT and bound on first call, with a writable
// GOT; or called through the GOT, bound at load and write-protected by RELRO afterwards.
struct Binding {
    const char* name;
    const char* path;
    int mode;
    const char* other;
    bool relro;
};

const Binding bindings[] = {
    {"LazyPlt", LAZY_PROBE, RTLD_LAZY, BOUND_PROBE, false},
    {"BoundGotUnderRelro", BOUND_PROBE, RTLD_NOW, LAZY_PROBE, true},
};

class PluginClockBinding : public ::testing::TestWithParam<Binding> {};

TEST_P(PluginClockBinding, EveryClockFollowsTheHostAndNothingElseDoes) {
    const Binding& binding = GetParam();
    ProbeLibrary probe(binding.path, binding.mode);
    ProbeLibrary bystander(binding.other, RTLD_NOW);
    ASSERT_NE(probe.handle(), nullptr);
    ASSERT_NE(bystander.handle(), nullptr);

    PluginClock clock;
    ASSERT_TRUE(PluginClock::setSeconds(2.5));
    ASSERT_TRUE(clock.drive(probe.handle())) << clock.notice();
    EXPECT_TRUE(clock.driving());
    EXPECT_EQ(clock.notice(), "");
    EXPECT_EQ(std::set<std::string>(clock.drivenImports().begin(), clock.drivenImports().end()),
              everyLinuxClock);

    expectDriven(probe, 2.5);
    expectReal(bystander, "another library");
    expectOwnClocksReal();

    // Later, earlier (the plugin's own rules judge a step back), before the clocks' start.
    for (const double t : {1.0 / 60.0, 7.25, 3.0, 0.0, -100'000.25}) {
        ASSERT_TRUE(PluginClock::setSeconds(t));
        EXPECT_NEAR(PluginClock::seconds(), t, 1e-9);
        expectDriven(probe, t);
    }
    // Clocks the host leaves alone stay real in the driven library too.
    const int64_t cpuBefore = kernelClock(CLOCK_PROCESS_CPUTIME_ID);
    const int64_t cpu = probe.clockGettime(CLOCK_PROCESS_CPUTIME_ID);
    EXPECT_GE(cpu, cpuBefore);
    EXPECT_LE(cpu, kernelClock(CLOCK_PROCESS_CPUTIME_ID));

    clock.undo();
    EXPECT_FALSE(clock.driving());
    EXPECT_TRUE(clock.drivenImports().empty());
    expectReal(probe, "the library after undo");
}

TEST_P(PluginClockBinding, PageProtectionIsPutBack) {
    const Binding& binding = GetParam();
    ProbeLibrary probe(binding.path, binding.mode);
    ASSERT_NE(probe.handle(), nullptr);
    const ProbeLibrary::Range relro = probe.relroPages();
    EXPECT_EQ(relro.end > relro.start, binding.relro);
    const std::vector<std::string> before = probe.mappings();
    ASSERT_FALSE(before.empty());

    PluginClock clock;
    ASSERT_TRUE(clock.drive(probe.handle())) << clock.notice();
    EXPECT_EQ(probe.mappings(), before);
    for (uintptr_t page = relro.start; page < relro.end; page += uintptr_t(sysconf(_SC_PAGESIZE))) {
        EXPECT_EQ(clocktest::protectionAt(page).substr(0, 3), "r--") << std::hex << page;
    }
    clock.undo();
    EXPECT_EQ(probe.mappings(), before);
}

INSTANTIATE_TEST_SUITE_P(Probes, PluginClockBinding, ::testing::ValuesIn(bindings),
                         [](const ::testing::TestParamInfo<Binding>& info) { return info.param.name; });

TEST(PluginClock, OneLibraryDrivenTwiceIsReleasedByTheLast) {
    ProbeLibrary probe(BOUND_PROBE, RTLD_NOW);
    ProbeLibrary again(BOUND_PROBE, RTLD_NOW);
    ASSERT_NE(probe.handle(), nullptr);
    ASSERT_EQ(again.handle(), probe.handle());
    ASSERT_TRUE(PluginClock::setSeconds(4.0));

    PluginClock first;
    PluginClock second;
    ASSERT_TRUE(first.drive(probe.handle()));
    ASSERT_TRUE(second.drive(again.handle()));
    // Driving again undoes this object's own rebinding first: it must not take its own stand-ins
    // for the real clocks.
    ASSERT_TRUE(first.drive(probe.handle()));
    expectDriven(probe, 4.0);

    first.undo();
    expectDriven(probe, 4.0);
    PluginClock moved(std::move(second));
    EXPECT_TRUE(moved.driving());
    second.undo();
    expectDriven(probe, 4.0);
    moved.undo();
    expectReal(probe, "the library after the last undo");
}

TEST(PluginClock, LibraryWithoutClockImportsIsReportedAndKeepsTheWallClock) {
    ProbeLibrary raw(RAW_PROBE, RTLD_NOW);
    ASSERT_NE(raw.handle(), nullptr);
    PluginClock clock;
    EXPECT_FALSE(clock.drive(raw.handle()));
    EXPECT_EQ(clock.notice(),
              "this plugin reads a clock the host cannot drive; its frames follow the wall clock");
    EXPECT_FALSE(clock.driving());
    EXPECT_TRUE(clock.drivenImports().empty());
    const auto read = reinterpret_cast<int64_t (*)()>(dlsym(raw.handle(), "probeRawMonotonic"));
    ASSERT_NE(read, nullptr);
    const int64_t before = kernelClock(CLOCK_MONOTONIC);
    const int64_t got = read();
    EXPECT_GE(got, before);
    EXPECT_LE(got, kernelClock(CLOCK_MONOTONIC));
    clock.undo();

    // No library at all, and the test program itself, whose clocks are the host's own.
    EXPECT_FALSE(clock.drive(nullptr));
    EXPECT_NE(clock.notice(), "");
    void* program = dlopen(nullptr, RTLD_NOW);
    EXPECT_FALSE(clock.drive(program));
    dlclose(program);
    expectOwnClocksReal();
}

TEST(PluginClock, HostTimesNoClockCanAnswerAreRefused) {
    ASSERT_TRUE(PluginClock::setSeconds(12.5));
    for (const double t : {std::nan(""), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 1.0e10, -1.0e10}) {
        EXPECT_FALSE(PluginClock::setSeconds(t)) << t;
        EXPECT_EQ(PluginClock::seconds(), 12.5) << t;
    }
    EXPECT_TRUE(PluginClock::setSeconds(1.0e9));
    EXPECT_TRUE(PluginClock::setSeconds(-1.0e9));
}

std::string copyProbe(const char* from, const char* name) {
    const std::string to = ::testing::TempDir() + name + std::to_string(getpid()) + ".so";
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    return to;
}

TEST(PluginClock, LibraryWithoutSectionHeadersIsDriven) {
    // What a stripper that drops the section headers leaves: the loader and the dynamic section
    // need none.
    const std::string path = copyProbe(BOUND_PROBE, "clock_probe_noshdr");
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        Elf64_Ehdr header{};
        file.read(reinterpret_cast<char*>(&header), sizeof header);
        header.e_shoff = 0;
        header.e_shnum = 0;
        header.e_shstrndx = SHN_UNDEF;
        file.seekp(0);
        file.write(reinterpret_cast<const char*>(&header), sizeof header);
    }
    {
        ProbeLibrary probe(path, RTLD_NOW);
        ASSERT_NE(probe.handle(), nullptr);
        PluginClock clock;
        ASSERT_TRUE(PluginClock::setSeconds(9.0));
        ASSERT_TRUE(clock.drive(probe.handle())) << clock.notice();
        expectDriven(probe, 9.0);
    }
    std::remove(path.c_str());
}

TEST(PluginClock, DrivenLibraryStaysLoadedUntilUndo) {
    // A copy of its own, so that no other test's handle keeps it loaded.
    const std::string path = copyProbe(LAZY_PROBE, "clock_probe_unload");
    PluginClock clock;
    {
        ProbeLibrary probe(path, RTLD_LAZY);
        ASSERT_NE(probe.handle(), nullptr);
        ASSERT_TRUE(clock.drive(probe.handle()));
    }
    // Its owner unloaded it: the slots the clock must put back are still there.
    EXPECT_TRUE(clocktest::isLoaded(path));
    clock.undo();
    EXPECT_FALSE(clocktest::isLoaded(path));
    std::remove(path.c_str());
}

}  // namespace
