#pragma once

// runCommand: runs a shell command line as a child process and collects what it printed, for
// end-to-end tests of the programs. quoted() wraps a path in single quotes for that line.
// The line runs without the user's language variables (LANG is C.UTF-8), so a program that follows
// them answers in English (en_US) on every machine; a test sets them on its line to try others
// ("LANGUAGE=de prog ...").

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
    const std::string line = "unset LANGUAGE LC_ALL LC_MESSAGES LC_TIME; export LANG=C.UTF-8; " + command + " 2>&1";
    FILE* pipe = ::popen(line.c_str(), "r");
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
