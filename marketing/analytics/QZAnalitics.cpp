/*
 * Forwards analytics events to the platform's current service and drops them when there is none.
 * The named helpers each build a one-entry dictionary and end in event(), which touches no shared
 * state. The shared object, the one-time names and their counter sit behind one mutex, and
 * logOneTimeEvent releases it before it sends.
 */
#include "marketing/analytics/QZAnalitics.h"

#include "marketing/analytics/AnalyticsVocabulary.h"

#include "platform/analytics/AnalyticsService.h"

#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace {

struct SharedAnalitics {
    std::mutex mutex;
    std::shared_ptr<QZAnalitics> object;
    // The one-time events of this run and the sequence number of the next one.
    std::unordered_set<std::string> oneTimeEvents;
    std::int64_t oneTimeSequence = 0;
};

SharedAnalitics& shared() {
    static SharedAnalitics s;
    return s;
}

} // namespace

std::shared_ptr<QZAnalitics> QZAnalitics::sharedQZAnalitics() {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    // Also true after nullptr was installed through setSharedQZAnalitics: the next call then makes
    // a plain QZAnalitics.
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
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    s.object.reset();
    s.oneTimeEvents.clear();
    s.oneTimeSequence = 0;
}

void QZAnalitics::event(const std::string& name) {
    if (auto service = platform::AnalyticsService::current())
        service->logEvent(name, {});
}

void QZAnalitics::event(const std::string& name, const platform::Dictionary& args) {
    if (auto service = platform::AnalyticsService::current())
        service->logEvent(name, args);
}

void QZAnalitics::animStartEvent(const std::string&) {}

void QZAnalitics::animFinishedEvent(const std::string&) {}

void QZAnalitics::logOneTimeEvent(const std::string& name) {
    std::int64_t sequence = 0;
    {
        auto& s = shared();
        std::lock_guard lock(s.mutex);
        // A repeated name returns before the counter moves: logging A, B, A sends A with 0 and B
        // with 1. The name is marked before the send, so it counts as logged even when no service
        // is present.
        if (!s.oneTimeEvents.insert(name).second)
            return;
        sequence = s.oneTimeSequence++;
    }
    event(name, platform::Dictionary{{analytics_param::kSeqID, sequence}});
}

void QZAnalitics::logReward(const std::string& rewardName) {
    event(analytics_event::kRewardStats, platform::Dictionary{{analytics_param::kReward, rewardName}});
}

void QZAnalitics::logNewsletterSubscription(const std::string& answer) {
    event(analytics_event::kSubscribeToNewsletter,
          platform::Dictionary{{analytics_param::kSubscribeMenu, answer}});
}

void QZAnalitics::logNewsletterSubscriptionEmailSent(const std::string& askSuffix) {
    event(analytics_event::kSubscribeToNewsletterMailSent,
          platform::Dictionary{{analytics_param::kQuestionNum, askSuffix}});
}
