#pragma once

// AnalyticsService: the outside analytics service the app logs its events with. The default
// backend is an AnalyticsSimulator that keeps every event; the program or a test installs another
// through Services. Thread-safe.
//
//   AnalyticsService::current()->logEvent("AppLaunched", {});
//   auto simulator = std::make_shared<AnalyticsSimulator>();
//   Services::install<AnalyticsService>(simulator);   // in a test

#include "platform/core/Value.h"

#include <memory>
#include <string>

namespace platform {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    // An event: a CamelCase name and its parameters (strings, and numbers where the event's
    // vocabulary says so). No result; failures stay inside the service.
    virtual void logEvent(const std::string& name, const Dictionary& parameters) = 0;

    // The client's session: whether it reports when the app closes or pauses, and its start with
    // the application's key. Backends without sessions ignore them.
    virtual void setSessionReportsOnCloseEnabled(bool enabled) { (void)enabled; }
    virtual void setSessionReportsOnPauseEnabled(bool enabled) { (void)enabled; }
    virtual void startSession(const std::string& apiKey) { (void)apiKey; }

    // A timed event: its start, and its end with the parameters known by then. Backends without
    // timed events ignore them.
    virtual void logTimedEvent(const std::string& name) { (void)name; }
    virtual void endTimedEvent(const std::string& name, const Dictionary& parameters) {
        (void)name;
        (void)parameters;
    }

    // The installed backend; an AnalyticsSimulator until one is installed.
    static std::shared_ptr<AnalyticsService> current();
};

} // namespace platform
