// The loader's verdicts on real contexts of several versions. Each case runs the probe in a child
// process: the verdict is made once per process and never changes. A call without a current context
// makes no verdict.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ProbeResult {
    int exitCode = -1;
    std::string output;
};

ProbeResult runProbe(const char* mode, const std::vector<std::pair<const char*, const char*>>& environment) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // The driver must judge from scratch, not from a cache of an earlier run at another version.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        unsetenv("MESA_GL_VERSION_OVERRIDE");
        unsetenv("MESA_GLSL_VERSION_OVERRIDE");
        for (const auto& [name, value] : environment) {
            setenv(name, value, 1);
        }
        execl(LOADER_PROBE_PATH, LOADER_PROBE_PATH, mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    ProbeResult result;
    char buffer[256];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        result.output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

TEST(GlLoader, VerdictIsMadeOnceFromTheFirstCurrentContext) {
    const struct {
        const char* name;
        const char* mode;
        std::vector<std::pair<const char*, const char*>> environment;
        const char* expected;
    } cases[] = {
        {"the driver's own version (4.1 or newer)",
         "context",
         {},
         "loaded=1 repeat=1 settledGlCalls=0 build=1\n"},
        {"3.2 context: refused, and stays refused in a later context",
         "context",
         {{"MESA_GL_VERSION_OVERRIDE", "3.2"}},
         "loaded=0 repeat=0 settledGlCalls=0 build=-\n"},
        // Loaded, but the shaders ask for GLSL 4.10 and fail to compile.
        {"3.3 context with GLSL 3.30",
         "context",
         {{"MESA_GL_VERSION_OVERRIDE", "3.3"}, {"MESA_GLSL_VERSION_OVERRIDE", "330"}},
         "loaded=1 repeat=1 settledGlCalls=0 build=0\n"},
        {"no current context: refused, then loaded once one is current",
         "nocontext",
         {},
         "loaded=0 repeat=1 settledGlCalls=0 build=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbeResult result = runProbe(c.mode, c.environment);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.output, c.expected);
    }
}

}  // namespace
