#pragma once

// AnalyticsSimulator: the analytics service's stand-in. It sends nothing anywhere and keeps every
// event it was given, in order, for tests and tools to read. It also appends each event as one
// JSON line, {"name": ..., "args": {...}}, to "analytics.jsonl" at the top of the app home
// (beside Documents/), so that checks of a whole run can read them. Thread-safe.

#include "platform/analytics/AnalyticsService.h"

#include <mutex>
#include <vector>

namespace platform {

class AnalyticsSimulator final : public AnalyticsService {
public:
    struct Event {
        std::string name;
        Dictionary parameters;
        friend bool operator==(const Event&, const Event&) = default;
    };

    void logEvent(const std::string& name, const Dictionary& parameters) override;
    void setSessionReportsOnCloseEnabled(bool enabled) override;
    void setSessionReportsOnPauseEnabled(bool enabled) override;
    void startSession(const std::string& apiKey) override;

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
    mutable std::mutex mutex_;
    std::vector<Event> events_;
    Session session_;
};

} // namespace platform
