#pragma once

// PelmoraAdView: the maker's own banner. For the house-ad ids it asks the provider's server for
// one ad (an image address and an action address), downloads the image and shows it; for the
// default id it shows one of the bundle's offline images. A tap sends a text message, opens a link
// into the application, or opens the action in the browser after following the maker's
// redirects behind a dimmed overlay. Main thread only; requests call back on the main run loop.
//
//   auto view = PelmoraAdView::initWithAdProvider(provider, PelmoraAdView::kFormatPhone, adapter);
//   // later: adapter->PelmoraAdRequestSucceeded(*view) or PelmoraAdRequestFailed(*view)
//   view->refreshAd();   // a new server request at most once in 20 s; else the ad on show again

#include "ads/banner/PelmoraAdViewDelegate.h"

#include "platform/core/Value.h"
#include "platform/messageui/MessageComposeViewController.h"
#include "platform/net/UrlConnection.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
class ImageView;
} // namespace platform

class QZAdProvider;
class QZAsyncHttpRequest;
class QZPermutationGenerator;

class PelmoraAdView : public platform::View,
                      public platform::MessageComposeViewControllerDelegate,
                      public platform::UrlConnectionDelegate {
public:
    static constexpr int kFormatPhone = 11;
    static constexpr int kFormatTablet = 21;
    static constexpr double kRequestSpacing = 20;
    static constexpr double kRequestTimeout = 10;
    static constexpr double kReportDelay = 0.1;
    static constexpr double kRedirectTimeout = 45;
    static constexpr int kMaximumRedirectRequests = 5;
    static constexpr const char* kAdLibVersion = "1.8.5";

    static constexpr const char* kMalformedJson = "Malformed JSON received.";
    static constexpr const char* kMalformedImage = "Malformed image data received.";
    static constexpr const char* kNoPendingAd = "No pending ad?!";
    static constexpr const char* kDefaultImageNotFound = "Default ad image not found.";

    // 728 x 90 on a tablet, else 320 x 50, at the origin.
    static platform::Rect getRectForFormat();
    // "w" and "h" in pixels (doubled on a retina display); with full also "appid", "v",
    // "platform", "lc", "qzmsg", "wifi" and "adlv".
    static platform::Dictionary getParametersForRequest(bool full);

    // Clips, takes touches and starts loading (refreshAd).
    static std::shared_ptr<PelmoraAdView> initWithAdProvider(const std::shared_ptr<QZAdProvider>& provider,
                                                             int format,
                                                             std::weak_ptr<PelmoraAdViewDelegate> delegate);

    // A different provider (not retained) makes the next refresh ask the server.
    void setAdProvider(const std::shared_ptr<QZAdProvider>& provider);
    std::shared_ptr<QZAdProvider> adProvider() const { return adProvider_.lock(); }
    void refreshAd();

    std::shared_ptr<PelmoraAdViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PelmoraAdViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::optional<std::string>& adImageUrl() const { return adImageUrl_; }
    const std::optional<std::string>& adActionUrl() const { return adActionUrl_; }
    const std::shared_ptr<platform::Image>& adImage() const { return adImage_; }
    const std::optional<std::string>& iTunesURL() const { return iTunesURL_; }
    int redirectCount() const { return redirectCount_; }
    int format() const { return format_; }
    bool isAdLoaded() const { return loaded_; }
    // The redirect overlay is up.
    bool isActivityOverlayShown() const { return activityOverlay_ != nullptr; }
    // The reason of the last failed load, for diagnostics (the delegate hears only the failure).
    const std::string& lastFailureReason() const { return lastFailureReason_; }

    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void messageComposeViewControllerDidFinish(platform::MessageComposeViewController& controller,
                                               platform::MessageComposeResult result) override;
    std::optional<platform::UrlRequest>
    connectionWillSendRequest(platform::UrlConnection& connection, const platform::UrlRequest& request,
                              const platform::HttpResponse& redirect) override;
    void connectionDidFailWithError(platform::UrlConnection& connection,
                                    const platform::Error& error) override;
    void connectionDidFinishLoading(platform::UrlConnection& connection) override;

    std::string className() const override { return "PelmoraAdView"; }
    ~PelmoraAdView() override;

private:
    std::shared_ptr<PelmoraAdView> self();
    bool requestSpacingPassed() const;
    void getNewAdFromServer();
    // False for an answer of an earlier request, and for a failure (reported).
    bool isSuccessOfCurrentRequest(QZAsyncHttpRequest& request);
    void gotNewAdFromServer(QZAsyncHttpRequest& request);
    void getNewAdImage(const std::string& imageUrl, int requestId);
    void gotNewAdImage(QZAsyncHttpRequest& request);
    void proccessNewAdData(const std::shared_ptr<platform::Image>& image);
    void displayNewAdImage(std::shared_ptr<platform::Image> image);
    void loadDefaultAdFromDisk();
    void reportSuccess();
    void reportFailure(std::string reason);
    void openUrlWithQZInAppRedirect(const std::string& url);
    void openUrlAndCloseView(const std::string& url);
    void finishRedirects();
    static bool isRedirectUrl(const std::string& url);

    std::weak_ptr<QZAdProvider> adProvider_;
    int format_ = kFormatPhone;
    std::weak_ptr<PelmoraAdViewDelegate> delegate_;
    std::optional<platform::Dictionary> pendingAd_;
    bool loaded_ = false;
    // Whole seconds of the last request's start, also its id; nothing after a change of provider.
    std::optional<std::int64_t> requestStart_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Image> adImage_;
    std::optional<std::string> adImageUrl_;
    std::optional<std::string> adActionUrl_;
    std::shared_ptr<QZPermutationGenerator> defaultNames_;
    std::shared_ptr<platform::View> activityOverlay_;
    std::shared_ptr<platform::UrlConnection> redirectConnection_;
    std::optional<std::string> iTunesURL_;
    int redirectCount_ = 0;
    std::string lastFailureReason_;
};
