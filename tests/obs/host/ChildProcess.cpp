/*
 * Starts a program with posix_spawnp and blocks until it ends. Its environment is built in two
 * parts: the caller's NAME=value entries first, then every variable of this process whose name
 * none of those entries starts with. The result is passed as the program's whole environment.
 */
#include "ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>

extern char** environ;

namespace obstest {

namespace {

// Borrows each string's buffer, so the strings must outlive the result; the trailing null ends the
// list as exec expects.
std::vector<char*> pointers(const std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (const std::string& text : strings) {
        result.push_back(const_cast<char*>(text.c_str()));
    }
    result.push_back(nullptr);
    return result;
}

}  // namespace

void runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    std::vector<std::string> variables(environment);
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        // The name keeps its '=' so that HOME= does not match HOMEPATH=. An entry with no '='
        // gives npos + 1 = 0 and an empty name; every given entry matches that, so such an entry
        // is dropped whenever any entry is given.
        const std::string name = variable.substr(0, variable.find('=') + 1);
        bool replaced = false;
        for (const std::string& given : environment) {
            replaced = replaced || given.compare(0, name.size(), name) == 0;
        }
        if (!replaced) {
            variables.push_back(variable);
        }
    }
    std::vector<char*> args = pointers(argv);
    std::vector<char*> env = pointers(variables);
    pid_t child = -1;
    if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), env.data()) != 0) {
        throw std::runtime_error(argv[0] + " could not be started");
    }
    int status = 0;
    // A child that ends by a signal, or that exits with anything but 0, counts as failed.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(argv[0] + " failed");
    }
}

}  // namespace obstest
