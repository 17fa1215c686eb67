#include "marketing/PelmoraNews.h"

#include "platform/foundation/Clock.h"

void PelmoraNews::checkForNewsIfNeeded(std::weak_ptr<QZNewsDelegate> delegate) {
    if (!delegate.expired())
        setDelegate(std::move(delegate));
    lastNewsCheckTime_ = platform::Clock::shared().now();
    // News are not downloaded yet, so there is no pending item whose images could be missing.
}
