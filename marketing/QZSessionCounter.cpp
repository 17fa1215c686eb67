/*
 * Counts launches in the user defaults; a flag in the shared marketing state keeps one run from
 * being counted twice.
 */
#include "marketing/QZSessionCounter.h"

#include "marketing/MarketingConstants.h"
#include "marketing/detail/MarketingState.h"

#include "platform/foundation/UserDefaults.h"

std::int64_t QZSessionCounter::getCount() {
    return platform::UserDefaults::standard().integerForKey(kDefaultsSessionCount);
}

void QZSessionCounter::increaseCount() {
    auto& state = marketing::detail::marketingState();
    if (state.sessionCountIncreased)
        return;
    state.sessionCountIncreased = true;
    auto& defaults = platform::UserDefaults::standard();
    // A stored 4 becomes 5, however often this run asks.
    defaults.setInteger(kDefaultsSessionCount, getCount() + 1);
    defaults.synchronize();
}
