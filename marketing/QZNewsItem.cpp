/*
 * Turns the loosely typed news dictionary into an item and derives two report strings from it. The
 * received time is not in the dictionary, so it must be set before the cached duration means
 * anything.
 */
#include "marketing/QZNewsItem.h"

#include "marketing/QZSessionCounter.h"

#include "shell/QZJSONArrayExt.h"

#include "platform/core/Format.h"
#include "platform/foundation/Clock.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace {

std::int64_t parseTimestamp(const std::optional<std::string>& text) {
    if (!text)
        return 0;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text->c_str(), &end, 10);
    // Text without leading digits and numbers beyond 64 bits both become 0, while "12ab" still
    // gives 12.
    return end == text->c_str() || errno == ERANGE ? 0 : value;
}

} // namespace

std::shared_ptr<QZNewsItem> QZNewsItem::newsItemWithDictionary(const platform::Dictionary& dictionary) {
    const platform::Value json(dictionary);
    auto string = [&json](const char* key) { return QZJSONArrayExt::getStringFromJSONDict(json, key); };
    auto item = std::make_shared<QZNewsItem>();
    item->newsTimestamp_ = parseTimestamp(string("timestamp"));
    item->newsTitle_ = string("title");
    item->newsDescription_ = string("description");
    item->newsActionButtonText_ = string("okButtonText");
    item->newsAppId_ = string("appId");
    item->newsId_ = string("newsId");
    item->newsRewardedPush_ = string("rp");
    item->newsReportingId_ = string("reportingId");
    if (const auto session = QZJSONArrayExt::getNumberFromJSONDict(json, "appSession")) {
        const double value = session->asDouble();
        // The range is checked before the cast, since converting an out-of-range double is
        // undefined; a NaN fails the comparison and leaves 0.
        if (value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max())
            item->newsReportingSession_ = static_cast<std::int32_t>(value);
    }
    return item;
}

std::string QZNewsItem::getCachedDurationString() const {
    // Received at 100.0 and asked at 102.5 gives "2500".
    return platform::format("%.0f", (platform::Clock::shared().now() - localReceivedTime_) * 1000);
}

std::string QZNewsItem::getSessionsCountString() const {
    // The 1 counts the current session: received in session 5, asked in session 7, gives "3".
    return platform::format("%d", static_cast<int>(QZSessionCounter::getCount() - newsReportingSession_ + 1));
}
