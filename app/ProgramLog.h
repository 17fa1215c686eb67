#pragma once

// ProgramLog: while it lives, the app's log lines (platform::Log, and what the libraries it calls
// say through it) are appended to "tuftin.log" at the top of the home instead of the terminal, one
// line each with the time and level. The program's own one-line errors still go to the terminal;
// they are not log lines. A log of more than 1 MiB at open is kept as "tuftin.log.1" and a new one
// begun, so the log never grows past about twice that.
//
// open() on the main thread; lines come from any thread (one write each, under a lock). Closing
// (or the destructor) takes the sink away and lets the log write to standard error again.

#include "platform/core/Log.h"

#include <cstdint>
#include <memory>
#include <string>

class ProgramLog {
public:
    static constexpr const char* kFileName = "tuftin.log";
    static constexpr std::uint64_t kRotateBytes = 1 << 20;

    ProgramLog() = default;
    ~ProgramLog();
    ProgramLog(const ProgramLog&) = delete;
    ProgramLog& operator=(const ProgramLog&) = delete;

    // False (and the terminal keeps the log) when the file cannot be opened.
    bool open(const std::string& home);
    void close();
    bool isOpen() const { return file_ != nullptr; }

private:
    struct File;
    std::shared_ptr<File> file_;
    platform::Log::SinkId sink_ = 0;
};
