#pragma once

// QZNewsItem: one splash promotion as the grid's "news" object describes it, with the identifiers
// every telemetry report about it repeats. Every key is optional; a value of another JSON type
// than expected counts as absent. The news manager sets only the received time. Main thread.
//
//   auto item = QZNewsItem::newsItemWithDictionary(Dictionary{{"newsId", "n1"}, {"appSession", 5}});

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QZNewsItem : public platform::Object {
public:
    // An empty item.
    QZNewsItem() = default;
    // Every field from the dictionary.
    static std::shared_ptr<QZNewsItem> newsItemWithDictionary(const platform::Dictionary& dictionary);

    // "timestamp": a signed 64-bit decimal in a string; 0 when absent.
    std::int64_t newsTimestamp() const { return newsTimestamp_; }
    // "title", "description", "okButtonText", "appId" and "newsId".
    const std::optional<std::string>& newsTitle() const { return newsTitle_; }
    const std::optional<std::string>& newsDescription() const { return newsDescription_; }
    const std::optional<std::string>& newsActionButtonText() const { return newsActionButtonText_; }
    const std::optional<std::string>& newsAppId() const { return newsAppId_; }
    const std::optional<std::string>& newsId() const { return newsId_; }
    // "rp": "true" or "false", the news came with a rewarded push message.
    const std::optional<std::string>& newsRewardedPush() const { return newsRewardedPush_; }
    // "reportingId": the telemetry id.
    const std::optional<std::string>& newsReportingId() const { return newsReportingId_; }
    // "appSession": the session count when the item was received; 0 when not a number.
    std::int32_t newsReportingSession() const { return newsReportingSession_; }

    // When the item reached the device, seconds since 2001; 0 when not set.
    double localReceivedTime() const { return localReceivedTime_; }
    void setLocalReceivedTime(double seconds) { localReceivedTime_ = seconds; }

    // How long the item has been on the device: milliseconds, "%.0f".
    std::string getCachedDurationString() const;
    // In how many sessions the item has been on the device, this one included: "%d".
    std::string getSessionsCountString() const;

    std::string className() const override { return "QZNewsItem"; }

private:
    std::int64_t newsTimestamp_ = 0;
    std::optional<std::string> newsTitle_;
    std::optional<std::string> newsDescription_;
    std::optional<std::string> newsActionButtonText_;
    std::optional<std::string> newsAppId_;
    double localReceivedTime_ = 0;
    std::optional<std::string> newsId_;
    std::optional<std::string> newsRewardedPush_;
    std::int32_t newsReportingSession_ = 0;
    std::optional<std::string> newsReportingId_;
};
