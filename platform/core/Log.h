#pragma once

// Log: the app's diagnostic log. Every line goes to standard error (unless turned off) and to
// each installed sink: the app log file, or a test capturing what was said. Thread-safe; sinks
// are called outside the lock, on the thread that logs.
//
//   Log::warning(format("cannot read %@", Value(path)));
//   auto id = Log::addSink([&](LogLevel level, const std::string& text) { lines.push_back(text); });

#include <functional>
#include <string>

namespace platform {

enum class LogLevel : int { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    using Sink = std::function<void(LogLevel level, const std::string& text)>;
    using SinkId = int;

    static void log(LogLevel level, const std::string& text);
    static void debug(const std::string& text) { log(LogLevel::Debug, text); }
    static void info(const std::string& text) { log(LogLevel::Info, text); }
    static void warning(const std::string& text) { log(LogLevel::Warning, text); }
    static void error(const std::string& text) { log(LogLevel::Error, text); }

    static SinkId addSink(Sink sink);
    static void removeSink(SinkId id);
    static void setWritesToStandardError(bool writes);

    // "debug", "info", "warning", "error".
    static const char* levelName(LogLevel level);
};

} // namespace platform
