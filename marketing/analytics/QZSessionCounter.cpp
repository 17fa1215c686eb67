/*
 * Counts sessions in the user defaults and keeps the running session's start time in the shared
 * marketing state. A flag in that state stops a second count until a return to the foreground
 * clears it.
 */
#include "marketing/analytics/QZSessionCounter.h"

#include "marketing/MarketingConstants.h"
#include "marketing/analytics/QZEventReporting.h"
#include "marketing/detail/MarketingState.h"

#include "platform/core/Format.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/UserDefaults.h"

namespace {

double nowSince1970() {
    return platform::Clock::shared().date().unixSeconds();
}

} // namespace

std::int64_t QZSessionCounter::getCount() {
    return platform::UserDefaults::standard().integerForKey(kDefaultsSessionCount);
}

platform::Value QZSessionCounter::getCountAsObject() {
    return platform::Value(getCount());
}

void QZSessionCounter::increaseCount() {
    auto& state = marketing::detail::marketingState();
    if (state.sessionCountIncreased)
        return;
    // Set before the work below, so a nested call made from startSession would return at the check
    // above.
    state.sessionCountIncreased = true;
    state.sessionStartTime = nowSince1970();
    auto& defaults = platform::UserDefaults::standard();
    defaults.setInteger(kDefaultsSessionCount, getCount() + 1);
    defaults.synchronize();
    // Comes last so that reports created from here on already see the new count and start time.
    QZEventReporting::startSession();
}

void QZSessionCounter::increaseCountDidEnterForeground() {
    marketing::detail::marketingState().sessionCountIncreased = false;
    increaseCount();
}

std::string QZSessionCounter::getSessionDurationStringInMs() {
    // The start time lives only in memory and is 0 until increaseCount has run; before that the
    // result is the milliseconds since 1970.
    return platform::format("%.0f",
                            (nowSince1970() - marketing::detail::marketingState().sessionStartTime) * 1000);
}
