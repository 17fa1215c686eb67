/*
 * Builds a typed news item from the loosely typed "news" dictionary and answers what the manager
 * asks before and during a show: which picture to fetch, whether the promoted app is installed,
 * how old the item is. The received time does not come from the dictionary; the manager sets it
 * afterwards, and the age test and the cached duration both count from it. The session text
 * compares the dictionary's session number with the current count instead.
 */
#include "marketing/news/QZNewsItem.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/analytics/QZSessionCounter.h"
#include "marketing/detail/UrlComponents.h"

#include "shell/foundation/QZJSONArrayExt.h"

#include "platform/core/Format.h"
#include "platform/foundation/time/Clock.h"
#include "platform/graphics/Image.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace {

// strtoll saturates at the range's ends; text without a number gives 0.
std::int64_t parseTimestamp(const std::optional<std::string>& text) {
    if (!text)
        return 0;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text->c_str(), &end, 10);
    return end == text->c_str() ? 0 : value;
}

} // namespace

std::shared_ptr<QZNewsItem> QZNewsItem::newsItemWithDictionary(const platform::Dictionary& dictionary) {
    const platform::Value json(dictionary);
    auto string = [&json](const char* key) { return QZJSONArrayExt::getStringFromJSONDict(json, key); };
    auto item = std::make_shared<QZNewsItem>();
    item->newsTimestamp_ = parseTimestamp(string("timestamp"));
    item->newsTitle_ = string("title");
    item->newsDescription_ = string("description");
    item->newsImageUrl_ = string("imageUrl");
    item->newsImageBigUrl_ = string("imageBigUrl");
    item->newsActionUrl_ = string("url");
    item->newsCloseUrl_ = string("closeUrl");
    item->newsActionButtonText_ = string("okButtonText");
    item->newsCloseButtonText_ = string("closeButtonText");
    item->newsAppId_ = string("appId");
    item->newsConnectivity_ = string("requiredConnectivity");
    item->newsHTMLUrl_ = string("dialogNewsHtmlUrl");
    item->newsHTMLUrlFullPage_ = string("fullScreenNewsHtmlUrl");
    item->newsId_ = string("newsId");
    item->newsRewardedPush_ = string("rp");
    item->newsReportingId_ = string("reportingId");
    if (const auto session = QZJSONArrayExt::getNumberFromJSONDict(json, "appSession")) {
        const double value = session->asDouble();
        // NaN fails both comparisons and a number outside the 32-bit range is refused, so the cast
        // below is defined; the session then stays 0. A fraction is cut towards zero: 5.9 gives 5.
        if (value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max())
            item->newsReportingSession_ = static_cast<std::int32_t>(value);
    }
    return item;
}

std::string QZNewsItem::getRetinaImageUrl(const std::string& url) {
    if (!QZAppsGrid::isRetinaDisplay())
        return url;
    return marketing::detail::replaceInLastPathComponent(url, kRetinaSize, kRetinaSizeDoubled);
}

std::optional<std::string> QZNewsItem::getImageUrlForNews() const {
    // Presence decides, not content: an "imageBigUrl" that is set but empty still wins over
    // "imageUrl".
    const auto& url = newsImageBigUrl_ ? newsImageBigUrl_ : newsImageUrl_;
    if (!url)
        return std::nullopt;
    return getRetinaImageUrl(*url);
}

bool QZNewsItem::isAppWithNewsAppIdInstalled() const {
    if (!newsAppId_ || newsAppId_->size() <= 1)
        return false;
    return QZAppsGridItem::initWithAppId(*newsAppId_)->isAppInstalled();
}

bool QZNewsItem::isOldNews() const {
    // The limit is strict: an item received at 1000 is not yet old at 519400, but is just after
    // it.
    return localReceivedTime_ != 0 && localReceivedTime_ + kMaximumAge < platform::Clock::shared().now();
}

std::string QZNewsItem::getCachedDurationString() const {
    return platform::format("%.0f", (platform::Clock::shared().now() - localReceivedTime_) * 1000);
}

std::string QZNewsItem::getSessionsCountString() const {
    // The added 1 counts the session of receipt itself: received in session 5 with the count now
    // at 7 gives 7 - 5 + 1 = "3".
    return platform::format("%d", static_cast<int>(QZSessionCounter::getCount() - newsReportingSession_ + 1));
}
