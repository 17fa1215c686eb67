/*
 * Builds a telemetry report from the session counter and an optional news item, and carries it
 * into a keyed archive and back. The creation step stores the session numbers first and derives
 * parameters from them, so a report keeps the values of the moment it was made. Both session
 * strings count from newsSession_, one using the stored session_ and the other the live counter.
 */
#include "marketing/analytics/QZEventReportingItem.h"

#include "marketing/news/QZNewsItem.h"
#include "marketing/analytics/QZSessionCounter.h"

#include "platform/core/Format.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"

namespace {

// These strings are the archive format: with a renamed key, reports archived earlier no longer
// give that field back, and with a renamed type key initWithCoder rejects them.
constexpr char kTypeKey[] = "kType";
constexpr char kSessionKey[] = "kSession";
constexpr char kNewsSessionKey[] = "kNewsSession";
constexpr char kParamsKey[] = "kParams";
constexpr char kRetryCountKey[] = "kRetryC";

} // namespace

std::shared_ptr<QZEventReportingItem>
QZEventReportingItem::create(const std::string& type, const std::shared_ptr<QZNewsItem>& newsItem) {
    auto item = std::make_shared<QZEventReportingItem>();
    item->type_ = type;
    item->newsSession_ = newsItem ? newsItem->newsReportingSession() : 0;
    // Both session numbers must be set before "sessions" is added below, because its text is
    // computed from them. Session 7 with news session 5 gives "3"; without a news item it gives
    // "8".
    item->session_ = static_cast<int>(QZSessionCounter::getCount());
    // Printed from a floating-point value because milliseconds since 1970 do not fit a 32-bit int.
    item->addParam(platform::format("%.0f", platform::Clock::shared().date().unixSeconds() * 1000), "rts");
    item->addParam(item->getEventSessionsCountString(), "sessions");
    item->addParam(QZSessionCounter::getSessionDurationStringInMs(), "sessionDuration");
    if (!newsItem)
        return item;
    if (const auto& id = newsItem->newsReportingId())
        item->addParam(*id, "reportingId");
    if (const auto& id = newsItem->newsId())
        item->addParam(*id, "newsId");
    if (const auto& rp = newsItem->newsRewardedPush())
        item->addParam(*rp, "rp");
    if (newsItem->localReceivedTime() > 0)
        item->addParam(newsItem->getCachedDurationString(), "cacheDuration");
    return item;
}

void QZEventReportingItem::addParams(const std::optional<platform::Dictionary>& params) {
    if (!params)
        return;
    for (const auto& [key, value] : *params)
        params_.set(key, value);
}

void QZEventReportingItem::addParam(const std::string& value, const std::string& key) {
    params_.set(key, value);
}

std::string QZEventReportingItem::getCurrentSessionsCountString() const {
    // Reads the live count rather than session_, so the result grows while the report waits: for
    // news session 5 it is "3" at count 7 and "5" at count 9.
    return platform::format("%d", static_cast<int>(QZSessionCounter::getCount() - newsSession_ + 1));
}

std::string QZEventReportingItem::getEventSessionsCountString() const {
    return platform::format("%d", session_ - newsSession_ + 1);
}

std::string QZEventReportingItem::getDescription() const {
    return platform::format("%@,%d,%d,%d,%@", platform::Value(type_), session_, newsSession_, retryCount_,
                            platform::Value(params_));
}

void QZEventReportingItem::encodeWithCoder(platform::KeyedArchiver& coder) {
    coder.encodeValue(kTypeKey, type_);
    coder.encodeInt(kSessionKey, session_);
    coder.encodeInt(kNewsSessionKey, newsSession_);
    coder.encodeValue(kParamsKey, params_);
    coder.encodeInt(kRetryCountKey, retryCount_);
}

bool QZEventReportingItem::initWithCoder(platform::KeyedUnarchiver& coder) {
    // The type is decoded first and nothing is assigned until it is found, so a failed decode
    // leaves the object as it was.
    auto type = coder.decodeStringForKey(kTypeKey);
    if (!type)
        return false;
    type_ = std::move(*type);
    session_ = static_cast<int>(coder.decodeIntForKey(kSessionKey));
    newsSession_ = static_cast<int>(coder.decodeIntForKey(kNewsSessionKey));
    retryCount_ = static_cast<int>(coder.decodeIntForKey(kRetryCountKey));
    // Only string values become query parameters.
    if (auto params = coder.decodeValueForKey(kParamsKey); params && params->isDictionary())
        for (const auto& [key, value] : *params->dictionary())
            if (value.isString())
                params_.set(key, value);
    // A parameter value that is missing or not a dictionary does not fail the decode; the report
    // just gains no parameters from the archive.
    return true;
}
