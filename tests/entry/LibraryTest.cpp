// The host's loader on good and bad files, and the plugin library's dynamic symbol table: exactly
// plugMain and SetLogCallback leave it, so the plugin's own GL pointers never meet a host's.
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "EntryHarness.h"

namespace entrytest {
namespace {

TEST(PluginLibrary, ExplainsFilesItCannotUse) {
    // Each row pairs a file that cannot be used with the text the loader's error message must
    // contain.
    const struct {
        const char* file;
        const char* mentions;
    } cases[] = {
        {"/nonexistent/NoSuchPlugin.so", "/nonexistent/NoSuchPlugin.so"},
        // Loadable, but no plugin.
        {"libm.so.6", "plugMain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ffglhost::PluginLibrary lib;
        EXPECT_FALSE(lib.load(c.file));
        EXPECT_FALSE(lib.loaded());
        EXPECT_NE(lib.error().find(c.mentions), std::string::npos) << lib.error();
        // A failed load leaves the loader unusable: calls answer FF_FAIL, and the log hook cannot
        // be set.
        EXPECT_EQ(lib.call(FF_GET_INFO, FFUInt32(0)).UIntValue, FF_FAIL);
        EXPECT_FALSE(lib.setLogCallback(nullptr));
    }
}

TEST(PluginLibrary, MovesAndUnloads) {
    ffglhost::PluginLibrary first;
    ASSERT_TRUE(first.load(EMBERPLATE_LIBRARY)) << first.error();
    // Moving takes the loaded library, so the moved-from loader reports nothing loaded. The new
    // one keeps the path and the log-hook entry.
    ffglhost::PluginLibrary second(std::move(first));
    EXPECT_FALSE(first.loaded());
    ASSERT_TRUE(second.loaded());
    EXPECT_EQ(second.path(), EMBERPLATE_LIBRARY);
    EXPECT_TRUE(second.hasSetLogCallback());
    EXPECT_EQ(second.numParameters(), EmberplateParameterCount);
    second.unload();
    EXPECT_FALSE(second.loaded());
    // After unload, queries answer FF_FAIL instead of reaching the library.
    EXPECT_EQ(second.numParameters(), FF_FAIL);
}

std::set<std::string> exportedSymbols(const std::string& library) {
    // The path is wrapped in single quotes for the shell. Stderr is merged into the pipe, so nm's
    // own messages are read with its output.
    const std::string command = "nm -D --defined-only '" + library + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::set<std::string> names;
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return names;
    }
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        // "<address> <type> <name>"
        std::istringstream fields(line);
        std::string address, type, name;
        // Lines with fewer than three fields are reported as failures instead of being skipped.
        if (fields >> address >> type >> name) {
            names.insert(name);
        } else {
            ADD_FAILURE() << "unexpected nm output: " << line;
        }
    }
    // A non-zero exit from nm fails the test even if some names were read.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return names;
}

TEST(PluginLibrary, ExportsOnlyTheTwoEntries) {
    const std::set<std::string> expected = {"plugMain", "SetLogCallback"};
    // The plugin and the probe library must each export exactly plugMain and SetLogCallback,
    // nothing more.
    for (const char* library : {EMBERPLATE_LIBRARY, PROBE_LIBRARY}) {
        SCOPED_TRACE(library);
        EXPECT_EQ(exportedSymbols(library), expected);
    }
}

}  // namespace
}  // namespace entrytest
