// The grid screen's time gate and its analytics events.

#include "marketing/grid/QZAppsGrid.h"

#include "marketing/analytics/AnalyticsVocabulary.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/grid/QZAppsGridGroup.h"
#include "marketing/grid/QZAppsGridItem.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/UserDefaults.h"

// A stored time below 100 counts as no recorded close and allows the grid at once. Otherwise the
// wait must be fully over: closed at 1000 with 60 seconds, it is refused up to and including 1060.
bool QZAppsGrid::canShowGridAfterMinTimeInterval(double seconds) {
    const double lastClose = platform::UserDefaults::standard().doubleForKey(kLastGridCloseKey);
    return lastClose < 100 || lastClose + seconds < platform::Clock::shared().now();
}

void QZAppsGrid::resetGridShownTime() {
    platform::UserDefaults::standard().setDouble(kLastGridCloseKey, platform::Clock::shared().now());
}

// Id and place share one parameter, so an app id "abc" opened on the device is logged as "abc on
// device".
void QZAppsGrid::logGridItemClick(const QZAppsGridItem& item, const std::string& location) {
    QZAnalitics::event(analytics_event::kGridIconClicked, {{analytics_param::kAppName, item.appId() + " " + location}});
}

void QZAppsGrid::didClickOnGridItemWillOpenAppOnDevice(const QZAppsGridItem& item) {
    logGridItemClick(item, "on device");
}

void QZAppsGrid::didClickOnGridItemWillOpenAppStorePage(const QZAppsGridItem& item) {
    logGridItemClick(item, "in store");
}

// Sends the same event as an ordinary click; only the parameter name tells the two apart.
void QZAppsGrid::didClickOnGridItemGiftIcon(const QZAppsGridItem& item) {
    QZAnalitics::event(analytics_event::kGridIconClicked, {{analytics_param::kGridGiftAnApp, item.appId()}});
}

// A page without a group logs nothing; a group without an id is logged with an empty text.
void QZAppsGrid::didShowPage(int page) {
    const auto group = appsGridGroupForPage(page);
    if (!group)
        return;
    QZAnalitics::event(analytics_event::kGridPageShown, {{analytics_param::kGroup, group->groupId().value_or("")}});
}

void QZAppsGrid::didClickOnGridItemTellAFriendIcon() {
    QZAnalitics::event(analytics_event::kGridTellAFriend);
}

void QZAppsGrid::didSendTellAFriendEMail() {
    QZAnalitics::event(analytics_event::kGridTellAFriendEmailSent);
}

// Only logs. The time checked by canShowGridAfterMinTimeInterval() is written by
// resetGridShownTime().
void QZAppsGrid::didCloseGridView() {
    QZAnalitics::event(analytics_event::kGridClose);
}
