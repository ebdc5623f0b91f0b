/*
 * Parses the arguments into a single command and runs render, compare or help, turning thrown
 * exceptions into exit codes.
 */
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CheckOptions.h"
#include "FrameCheck.h"
#include "FrameCompare.h"

int main(int argc, char** argv) {
    using namespace hostcheck;
    try {
        const Command command = parseCommand(std::vector<std::string>(argv + 1, argv + argc));
        switch (command.kind) {
            case Command::Kind::Render:
                return runRender(command.render, std::cout, std::cerr);
            case Command::Kind::Compare:
                return runCompare(command.compare, std::cout, std::cerr);
            case Command::Kind::Help:
                std::cout << Usage;
                return 0;
        }
    } catch (const std::invalid_argument& problem) {
        // A std::invalid_argument from parsing counts as a usage error, so the message is followed
        // by the usage text and ExitUsage.
        std::cerr << "ffgl-hostcheck: " << problem.what() << "\n\n" << Usage;
        return ExitUsage;
    } catch (const std::exception& problem) {
        std::cerr << "ffgl-hostcheck: " << problem.what() << "\n";
    }
    // Any other exception lands here, and so does a command.kind outside the three cases handled.
    return ExitError;
}
