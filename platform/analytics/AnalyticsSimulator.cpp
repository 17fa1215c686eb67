#include "platform/analytics/AnalyticsSimulator.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Services.h"

namespace platform {

void AnalyticsSimulator::logEvent(const std::string& name, const Dictionary& parameters) {
    std::lock_guard lock(mutex_);
    events_.push_back({name, parameters});
    Dictionary line;
    line.set("name", name);
    line.set("args", parameters);
    // Under the lock, so lines from several threads never interleave. A failed append loses only
    // the line: the service reports no failure.
    FileSystem::appendToFile(logFilePath(), Json::serialize(Value(std::move(line))) + "\n");
}

void AnalyticsSimulator::setSessionReportsOnCloseEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    session_.reportsOnClose = enabled;
}

void AnalyticsSimulator::setSessionReportsOnPauseEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    session_.reportsOnPause = enabled;
}

void AnalyticsSimulator::startSession(const std::string& apiKey) {
    std::lock_guard lock(mutex_);
    session_.apiKey = apiKey;
    ++session_.startCount;
}

AnalyticsSimulator::Session AnalyticsSimulator::session() const {
    std::lock_guard lock(mutex_);
    return session_;
}

std::string AnalyticsSimulator::logFilePath() {
    return Sandbox::home() + "/analytics.jsonl";
}

std::vector<AnalyticsSimulator::Event> AnalyticsSimulator::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

void AnalyticsSimulator::clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

std::shared_ptr<AnalyticsService> AnalyticsService::current() {
    // Registered on first use rather than by a static initialiser, which a static library may
    // leave out of the program.
    static std::once_flag registered;
    std::call_once(registered, [] {
        Services::registerFactory<AnalyticsService>([] { return std::make_shared<AnalyticsSimulator>(); });
    });
    return Services::get<AnalyticsService>();
}

} // namespace platform
