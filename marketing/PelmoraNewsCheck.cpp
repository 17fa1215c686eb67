#include "marketing/PelmoraNews.h"

#include "platform/foundation/Clock.h"

void PelmoraNews::checkForNewsIfNeeded(std::weak_ptr<platform::Object> delegate) {
    delegate_ = std::move(delegate);
    lastNewsCheckTime_ = platform::Clock::shared().now();
    // News are not loaded yet, so there is no pending item whose images could be missing.
}
