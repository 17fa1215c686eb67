/*
 * Packs the touch text into a one-parameter event and passes it to event.
 */
#include "marketing/analytics/QZOskelAnalitics.h"

#include "marketing/analytics/AnalyticsVocabulary.h"

void QZOskelAnalitics::logUITouch(const std::string& touches) {
    event(analytics_event::kUITouches, platform::Dictionary{{analytics_param::kTouches, touches}});
}
