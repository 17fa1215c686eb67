#pragma once

// QZNewsItem: one splash promotion as the grid's "news" object describes it, with the identifiers
// every telemetry report about it repeats, and the small questions the news manager asks before
// it shows one: which picture fits this screen, whether the promoted app is installed, whether
// the item is too old, whether it is an HTML promotion. Every key is optional; a value of another
// JSON type than expected counts as absent. The news manager sets only the picture and the
// received time. Main thread.
//
//   auto item = QZNewsItem::newsItemWithDictionary(Dictionary{{"newsId", "n1"}, {"appSession", 5}});

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
}

// The "reason" of a "no-imp" report: why the pending item was not shown.
namespace news_reason {
inline constexpr char kOlderThanLast[] = "older-than-last";
inline constexpr char kAlreadyInstalledOnReceipt[] = "already-installed-1";
inline constexpr char kSmsNotSupported[] = "sms-not-supported";
inline constexpr char kDialogNewsNotSupported[] = "dialog-news-not-supported";
inline constexpr char kAlreadyShown[] = "already-shown";
inline constexpr char kRewardBubblePending[] = "reward-bubble-pending";
inline constexpr char kFacebookSso[] = "fb-sso";
inline constexpr char kFirstStart[] = "first-start-s1";
inline constexpr char kGridRefreshing[] = "grid-refreshing-1";
inline constexpr char kNewsStillLoading[] = "news-still-loading-1";
inline constexpr char kTooOld[] = "too-old";
inline constexpr char kConnectivityMismatch[] = "connectivity-mismatch";
inline constexpr char kCanOpenFail[] = "canOpenQZNewsItem-fail";
inline constexpr char kAlreadyInstalledSince[] = "already-installed-2";
inline constexpr char kNothingApproved[] = "showPendingNews-but-loadedNewsItem-nil";
inline constexpr char kRecordingVideo[] = "recording-video";
inline constexpr char kRichMediaAdShown[] = "richmedia-ad-shown";
inline constexpr char kNotShownByNavigation[] = "not-wasShownByNavigationController";
inline constexpr char kAlertViewShown[] = "alert-view-shown";
inline constexpr char kMicPopupShown[] = "mic-popup-shown";
inline constexpr char kNotMainScreen[] = "not-main-screen";
inline constexpr char kIntroAnimation[] = "intro-animation";
// The "desc" of "already-shown" when a splash became ready after one was shown.
inline constexpr char kDescNewSplashReady[] = "gotNewSplashScreenData";
} // namespace news_reason

class QZNewsItem : public platform::Object {
public:
    static constexpr double kMaximumAge = 518400; // 6 days
    static constexpr const char* kRetinaSize = "194";
    static constexpr const char* kRetinaSizeDoubled = "388";

    // An empty item.
    QZNewsItem() = default;
    // Every field from the dictionary.
    static std::shared_ptr<QZNewsItem> newsItemWithDictionary(const platform::Dictionary& dictionary);

    // "timestamp": a signed 64-bit decimal in a string (saturating past the range); 0 when
    // absent, not a string, or not a number.
    std::int64_t newsTimestamp() const { return newsTimestamp_; }
    const std::optional<std::string>& newsTitle() const { return newsTitle_; }             // "title"
    const std::optional<std::string>& newsDescription() const { return newsDescription_; } // "description"
    const std::optional<std::string>& newsImageUrl() const { return newsImageUrl_; }       // "imageUrl"
    const std::optional<std::string>& newsImageBigUrl() const { return newsImageBigUrl_; } // "imageBigUrl"
    const std::optional<std::string>& newsActionUrl() const { return newsActionUrl_; }     // "url"
    const std::optional<std::string>& newsCloseUrl() const { return newsCloseUrl_; }       // "closeUrl"
    const std::optional<std::string>& newsActionButtonText() const { return newsActionButtonText_; } // "okButtonText"
    const std::optional<std::string>& newsCloseButtonText() const { return newsCloseButtonText_; }   // "closeButtonText"
    const std::optional<std::string>& newsAppId() const { return newsAppId_; }             // "appId"
    const std::optional<std::string>& newsConnectivity() const { return newsConnectivity_; } // "requiredConnectivity"
    const std::optional<std::string>& newsHTMLUrl() const { return newsHTMLUrl_; }         // "dialogNewsHtmlUrl"
    const std::optional<std::string>& newsHTMLUrlFullPage() const { return newsHTMLUrlFullPage_; } // "fullScreenNewsHtmlUrl"
    void setNewsHTMLUrlFullPage(std::optional<std::string> url) { newsHTMLUrlFullPage_ = std::move(url); }
    const std::optional<std::string>& newsId() const { return newsId_; }
    // "rp": "true" or "false", the news came with a rewarded push message.
    const std::optional<std::string>& newsRewardedPush() const { return newsRewardedPush_; }
    // "reportingId": the telemetry id.
    const std::optional<std::string>& newsReportingId() const { return newsReportingId_; }
    // "appSession": the session count when the item was received; 0 when not a number.
    std::int32_t newsReportingSession() const { return newsReportingSession_; }

    // The decoded splash picture, set just before the native dialog shows.
    const std::shared_ptr<platform::Image>& newsUIImage() const { return newsUIImage_; }
    void setNewsUIImage(std::shared_ptr<platform::Image> image) { newsUIImage_ = std::move(image); }
    // When the item reached the device, seconds since 2001; 0 when not set (never old then).
    double localReceivedTime() const { return localReceivedTime_; }
    void setLocalReceivedTime(double seconds) { localReceivedTime_ = seconds; }

    // On a retina screen every "194" of the last path component becomes "388".
    static std::string getRetinaImageUrl(const std::string& url);
    // The big picture, else the picture, for this screen; nothing without either.
    std::optional<std::string> getImageUrlForNews() const;
    // The promoted app's URL scheme can be opened; never for an id of one character or none.
    bool isAppWithNewsAppIdInstalled() const;
    // Received more than 6 days ago.
    bool isOldNews() const;
    // A dialog or a full-page HTML address is set (even an empty one).
    bool isHTMLNews() const { return newsHTMLUrl_.has_value() || newsHTMLUrlFullPage_.has_value(); }
    // How long the item has been on the device: milliseconds, "%.0f".
    std::string getCachedDurationString() const;
    // In how many sessions the item has been on the device, this one included: "%d".
    std::string getSessionsCountString() const;

    std::string className() const override { return "QZNewsItem"; }

private:
    std::int64_t newsTimestamp_ = 0;
    std::optional<std::string> newsTitle_;
    std::optional<std::string> newsDescription_;
    std::optional<std::string> newsImageUrl_;
    std::optional<std::string> newsImageBigUrl_;
    std::optional<std::string> newsActionUrl_;
    std::optional<std::string> newsCloseUrl_;
    std::optional<std::string> newsActionButtonText_;
    std::optional<std::string> newsCloseButtonText_;
    std::optional<std::string> newsAppId_;
    std::shared_ptr<platform::Image> newsUIImage_;
    std::optional<std::string> newsConnectivity_;
    std::optional<std::string> newsHTMLUrl_;
    std::optional<std::string> newsHTMLUrlFullPage_;
    double localReceivedTime_ = 0;
    std::optional<std::string> newsId_;
    std::optional<std::string> newsRewardedPush_;
    std::int32_t newsReportingSession_ = 0;
    std::optional<std::string> newsReportingId_;
};
