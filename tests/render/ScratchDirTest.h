// A fixture whose every test gets an empty directory of its own, removed at the end of the test
// together with the files left in it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace render {

class ScratchDirTest : public ::testing::Test {
protected:
    // prefix starts the directory's name, so a leftover tells which tests made it.
    explicit ScratchDirTest(const char* prefix) : prefix(prefix) {}

    void SetUp() override;
    void TearDown() override;

    // Names of what is in the directory, sorted, without "." and "..".
    std::vector<std::string> entries() const;

    std::string dir;

private:
    const char* prefix;
};

}  // namespace render
