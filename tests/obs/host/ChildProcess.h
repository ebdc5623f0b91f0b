// Runs a program (ffgl-render, ffmpeg) and waits for it; the test's frames are held against what they
// write.
#pragma once

#include <string>
#include <vector>

namespace obstest {

// Throws std::runtime_error naming the program when it cannot start or does not exit with 0. The
// program gets this process's environment with the NAME=value entries of environment in place.
void runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});

}  // namespace obstest
