/*
 * Forwards events to the platform's current analytics service and holds one replaceable shared
 * object. The static event calls go straight to the service, so a subclass installed as the shared
 * object does not intercept them.
 */
#include "marketing/QZAnalitics.h"

#include "platform/analytics/AnalyticsService.h"

#include <mutex>

namespace {

struct SharedAnalitics {
    std::mutex mutex;
    std::shared_ptr<QZAnalitics> object;
};

SharedAnalitics& shared() {
    static SharedAnalitics s;
    return s;
}

} // namespace

std::shared_ptr<QZAnalitics> QZAnalitics::sharedQZAnalitics() {
    auto& s = shared();
    // The lock covers both the test and the creation, so two first callers cannot make two
    // objects.
    std::lock_guard lock(s.mutex);
    if (!s.object)
        s.object = std::make_shared<QZAnalitics>();
    return s.object;
}

void QZAnalitics::setSharedQZAnalitics(std::shared_ptr<QZAnalitics> analitics) {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    s.object = std::move(analitics);
}

void QZAnalitics::resetForTesting() {
    setSharedQZAnalitics(nullptr);
}

void QZAnalitics::event(const std::string& name) {
    event(name, platform::Dictionary{});
}

void QZAnalitics::event(const std::string& name, const platform::Dictionary& args) {
    // Without a current service the event is dropped.
    if (auto service = platform::AnalyticsService::current())
        service->logEvent(name, args);
}

void QZAnalitics::animStartEvent(const std::string&) {}

void QZAnalitics::animFinishedEvent(const std::string&) {}
