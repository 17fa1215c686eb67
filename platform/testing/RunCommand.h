#pragma once

// runCommand: runs a shell command line as a child process and collects what it printed, for
// end-to-end tests of the programs. quoted() wraps a path in single quotes for that line.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace platform::testing {

struct RunResult {
    int status = -1;
    std::string output; // standard output and error together
};

inline RunResult runCommand(const std::string& command) {
    RunResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        result.output += buffer;
    const int raw = ::pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

inline std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

} // namespace platform::testing
