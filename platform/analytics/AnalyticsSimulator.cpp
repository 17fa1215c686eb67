/*
 * Keeps analytics calls in memory and mirrors each as a JSON line in a file. The three event
 * methods differ only in the kind they hand to record, while the session methods update the
 * session state and write their own lines. One mutex covers the events, the session and the file,
 * so the lines follow the order in which the state changed.
 */
#include "platform/analytics/AnalyticsSimulator.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"

namespace platform {

void AnalyticsSimulator::logEvent(const std::string& name, const Dictionary& parameters) {
    record({name, parameters, Event::Kind::plain});
}

void AnalyticsSimulator::logTimedEvent(const std::string& name) {
    record({name, {}, Event::Kind::timedStart});
}

void AnalyticsSimulator::endTimedEvent(const std::string& name, const Dictionary& parameters) {
    record({name, parameters, Event::Kind::timedEnd});
}

void AnalyticsSimulator::record(Event event) {
    // Held across both the list and the file, so two threads' events cannot end up in different
    // orders in the two places.
    std::lock_guard lock(mutex_);
    Dictionary line;
    line.set("name", event.name);
    if (event.kind != Event::Kind::plain)
        line.set("timed", event.kind == Event::Kind::timedStart ? "start" : "end");
    line.set("args", event.parameters);
    // The event is moved away here, so the line must have taken its name, kind and parameters
    // before.
    events_.push_back(std::move(event));
    appendLine(std::move(line));
}

// Must not lock the mutex itself: callers already hold it, and a std::mutex cannot be locked twice
// by one thread.
void AnalyticsSimulator::appendLine(Dictionary line) {
    // A failed append loses only the line: the service reports no failure.
    FileSystem::appendToFile(logFilePath(), Json::serialize(Value(std::move(line))) + "\n");
}

void AnalyticsSimulator::setSessionReportsOnCloseEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    session_.reportsOnClose = enabled;
    appendLine(Dictionary{{"session", "reportsOnClose"}, {"enabled", enabled}});
}

void AnalyticsSimulator::setSessionReportsOnPauseEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    session_.reportsOnPause = enabled;
    appendLine(Dictionary{{"session", "reportsOnPause"}, {"enabled", enabled}});
}

void AnalyticsSimulator::startSession(const std::string& apiKey) {
    std::lock_guard lock(mutex_);
    session_.apiKey = apiKey;
    // A repeated start replaces the key but still counts, so two starts leave the last key and a
    // count of 2.
    ++session_.startCount;
    appendLine(Dictionary{{"session", "start"}, {"key", apiKey}});
}

AnalyticsSimulator::Session AnalyticsSimulator::session() const {
    std::lock_guard lock(mutex_);
    return session_;
}

std::string AnalyticsSimulator::logFilePath() {
    // Worked out again for each line, so the file follows whatever home the sandbox gives at that
    // moment.
    return Sandbox::home() + "/analytics.jsonl";
}

std::vector<AnalyticsSimulator::Event> AnalyticsSimulator::events() const {
    // Returns a copy taken under the lock, which the caller can read while other threads go on
    // logging.
    std::lock_guard lock(mutex_);
    return events_;
}

void AnalyticsSimulator::clear() {
    std::lock_guard lock(mutex_);
    // The session's key, switches and start count survive this.
    events_.clear();
}

std::shared_ptr<AnalyticsService> AnalyticsService::current() {
    // Registered on first use rather than by a static initialiser, which a static library may
    // leave out of the program.
    static std::once_flag registered;
    // Runs once even when several threads ask first together; the others wait until the factory is
    // registered before they look the service up.
    std::call_once(registered, [] {
        Services::registerFactory<AnalyticsService>([] { return std::make_shared<AnalyticsSimulator>(); });
    });
    return Services::get<AnalyticsService>();
}

} // namespace platform
