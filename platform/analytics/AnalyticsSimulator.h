#pragma once

// AnalyticsSimulator: the analytics service's stand-in. It sends nothing anywhere and keeps every
// event it was given, in order, for tests and tools to read. It also appends one JSON line per
// call to "analytics.jsonl" at the top of the app home (beside Documents/), so that checks of a
// whole run can read them:
//   {"name": ..., "args": {...}}                          an event
//   {"name": ..., "timed": "start" | "end", "args": {...}} a timed event's start or end
//   {"session": "reportsOnClose" | "reportsOnPause", "enabled": false}
//   {"session": "start", "key": ...}
// Parameter values keep their JSON type (strings, numbers). Thread-safe.

#include "platform/analytics/AnalyticsService.h"

#include <mutex>
#include <vector>

namespace platform {

class AnalyticsSimulator final : public AnalyticsService {
public:
    struct Event {
        enum class Kind { plain, timedStart, timedEnd };
        std::string name;
        Dictionary parameters;
        Kind kind = Kind::plain;
        friend bool operator==(const Event&, const Event&) = default;
    };

    void logEvent(const std::string& name, const Dictionary& parameters) override;
    void setSessionReportsOnCloseEnabled(bool enabled) override;
    void setSessionReportsOnPauseEnabled(bool enabled) override;
    void startSession(const std::string& apiKey) override;
    void logTimedEvent(const std::string& name) override;
    void endTimedEvent(const std::string& name, const Dictionary& parameters) override;

    // What the session was asked: the key it started with (empty before), and the report switches
    // (on until switched off).
    struct Session {
        std::string apiKey;
        bool reportsOnClose = true;
        bool reportsOnPause = true;
        int startCount = 0;
    };
    Session session() const;

    std::vector<Event> events() const;
    // Forgets the kept events (the file keeps its lines).
    void clear();

    // Sandbox::home() + "/analytics.jsonl".
    static std::string logFilePath();

private:
    void record(Event event);
    // Appends one line; the caller holds the lock, so lines from several threads never interleave.
    void appendLine(Dictionary line);

    mutable std::mutex mutex_;
    std::vector<Event> events_;
    Session session_;
};

} // namespace platform
