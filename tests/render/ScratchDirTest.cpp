/*
 * Gives each test a new directory made by mkdtemp from the test temp directory and the fixture's
 * prefix. entries lists the directory for a test's checks, and TearDown removes those entries and
 * then the directory.
 */
#include "ScratchDirTest.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace render {

void ScratchDirTest::SetUp() {
    std::string pattern = ::testing::TempDir() + prefix + "XXXXXX";
    // mkdtemp overwrites the trailing XXXXXX in the string's own buffer, so pattern holds the
    // created name afterwards. If the assertion fails, SetUp returns early and dir stays empty.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
}

void ScratchDirTest::TearDown() {
    for (const std::string& name : entries()) std::remove((dir + "/" + name).c_str());
    ::rmdir(dir.c_str());
}

std::vector<std::string> ScratchDirTest::entries() const {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        ::closedir(d);
    }
    // readdir gives no fixed order, so the names are sorted to let tests compare against a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace render
