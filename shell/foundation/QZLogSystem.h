#pragma once

// QZLogSystem: an append-only diagnostic log, Documents/"QZAppLogs"/"app.log". The first entry
// of a run creates the folder and, when the file is missing, starts it with "QZLogging started";
// every entry is one line "<time stamp>:\t<text>\n", stamped "yy/dd/MM HH:mm:ss.SSS" in the
// device's time zone. Each entry also goes to the console log.
//
// Thread-safe: one lock, kept for the whole process, serialises the opening and every append.
// cleanup() closes the file under that lock and marks the log closed, so an append racing with
// it either lands whole before it or is dropped; entries after it are dropped.
//
//   QZLogSystem::LogToFileWithFormat("grid loaded in %d ms", ms);

#include "platform/core/Format.h"
#include "platform/core/Log.h"

#include <string>
#include <string_view>

class QZLogSystem {
public:
    static constexpr const char* kLogFolderName = "QZAppLogs";
    static constexpr const char* kLogFileName = "app.log";
    static constexpr const char* kFirstLine = "QZLogging started";
    static constexpr const char* kTimeStampFormat = "yy/dd/MM HH:mm:ss.SSS";

    // The log folder.
    static std::string logStorePath();

    template <class... Args> static void LogToFileWithFormat(std::string_view format, const Args&... args) {
        LogToFile(platform::format(format, args...));
    }
    static void LogToFile(const std::string& text) { LogToFile(text, platform::LogLevel::Info); }
    // The same, heard on the console at that level.
    static void LogToFile(const std::string& text, platform::LogLevel level);
    // Closes the file; later entries are dropped for the rest of the process.
    static void cleanup();
};
