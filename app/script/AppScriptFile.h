#pragma once

// AppScriptFile: a script read from its file one line at a time, so that a long script costs the
// line being read and not the whole file. check() reads the file through once before the run: the
// first fault, the time of the last command and whether the times go forward; next() then hands
// the commands in the file's order. A line longer than kMaxLineBytes is a fault, not a read of
// everything up to the next newline. Not thread-safe: one reader per thread.

#include "app/script/AppScript.h"

#include <cstddef>
#include <fstream>
#include <string>

class AppScriptFile {
public:
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;

    struct Summary {
        // Empty when the whole file reads as a script; else one line naming the file and line.
        std::string error;
        double endTime = 0;
        std::size_t commands = 0;
        // No command's time is earlier than the one before it.
        bool inTimeOrder = true;
    };
    static Summary check(const std::string& path);

    // False (with error()) when the file cannot be read.
    bool open(const std::string& path);
    // The next command; false at the end of the file or at a fault (error() is then set).
    bool next(ScriptCommand& command);
    const std::string& error() const { return error_; }

private:
    // The next line without its newline; false at the end or at a line over the limit.
    bool readLine(std::string& line);

    std::ifstream in_;
    std::string path_;
    int line_ = 0;
    std::string error_;
};
