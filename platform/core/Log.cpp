/*
 * Hands each message to standard error and to a list of sinks, in the order they were added. The
 * sinks and the on/off flag live in the shared core state under one mutex, which log() holds only
 * while copying them; writing and calling come after its release.
 */
#include "platform/core/Log.h"

#include "platform/core/detail/CoreState.h"

#include <cstdio>

namespace platform {

void Log::log(LogLevel level, const std::string& text) {
    auto& s = detail::coreState();
    std::vector<std::shared_ptr<const Sink>> sinks;
    bool toStandardError = false;
    {
        // The copied shared pointers keep each sink alive through the calls below, and a sink may
        // itself log, add or remove sinks without deadlock. One removed meanwhile by another
        // thread can still get this message.
        std::lock_guard lock(s.logMutex);
        sinks.reserve(s.sinks.size());
        for (const auto& entry : s.sinks)
            sinks.push_back(entry.second);
        toStandardError = s.logToStandardError;
    }
    if (toStandardError) {
        // One write per line, so lines from different threads do not interleave.
        const std::string line = level >= LogLevel::Warning ? std::string(levelName(level)) + ": " + text + "\n"
                                                            : text + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    for (const auto& sink : sinks)
        (*sink)(level, text);
}

Log::SinkId Log::addSink(Sink sink) {
    auto& s = detail::coreState();
    std::lock_guard lock(s.logMutex);
    const SinkId id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::make_shared<const Sink>(std::move(sink)));
    return id;
}

void Log::removeSink(SinkId id) {
    auto& s = detail::coreState();
    std::lock_guard lock(s.logMutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::setWritesToStandardError(bool writes) {
    auto& s = detail::coreState();
    std::lock_guard lock(s.logMutex);
    s.logToStandardError = writes;
}

const char* Log::levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    // Reached only by a value cast from outside the enum.
    return "log";
}

} // namespace platform
