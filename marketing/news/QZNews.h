#pragma once

// QZNews: the marketing library's news manager. One shared object receives the news item of each
// freshly fetched grid, decides whether it may ever be shown, keeps it with its picture (or its
// HTML page) on the device until a quiet moment that the delegate (the main scene) reports, in
// this run or a later one, shows it once per run as a native dialog or an HTML page, and reports
// every step and refusal to the news telemetry queue. The same class shows the grid's in-app
// promotion alert once per address and opens the message composer for text-message links.
//
// Files, in Documents: "LANG.news.plist" (the last received item: the high-water "timestamp"),
// "LANG.newsSplash.plist" (the pending item; its modification time is the item's received time),
// "newsSplashImage" (its picture), "tmpImg" (the copy decoded before a native show) and
// "newsurl.plist" (the answered promotion addresses). Every file is written atomically; an
// unreadable property list is set aside before it is written over.
//
// Main thread only. The manager keeps the approved item and the background HTML screen; the
// delegate and the parent screen are not retained.

#include "marketing/news/QZNewsItem.h"

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/ui/views/AlertView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace platform {
class Image;
class MessageComposeViewControllerDelegate;
class ViewController;
} // namespace platform

class QZAsyncHttpRequest;
class QZHTMLNewsViewController;
class QZNewsDelegate;

class QZNews : public platform::Object, public platform::AlertViewDelegate {
public:
    // Grid key of the in-app news alert's text; the alert's link is the grid's inAppNewsAlertURL.
    static constexpr const char* kInAppNewsTextKey = "promoVideoText";
    // The answered promotion addresses: a property-list array in Documents, never emptied.
    static constexpr const char* kShownNewsUrlsFileName = "newsurl.plist";
    static constexpr std::int64_t kInAppNewsAlertTag = 6876;
    static constexpr const char* kNewsSplashImageFileName = "newsSplashImage";
    static constexpr const char* kDecodedImageFileName = "tmpImg";
    static constexpr double kLoadCachedNewsDelay = 0.1;

    // Load steps, in the order a run reaches them (none at the start of a run).
    static constexpr const char* kStepGridCheck = "grid-check";
    static constexpr const char* kStepPageLoad = "cdn-load";
    static constexpr const char* kStepPageCached = "news-cached";
    static constexpr const char* kStepShow = "news-show";
    static constexpr const char* kStepClosed = "news-closed";

    // Resets the display state.
    QZNews();

    // Made on first use (a plain news manager when the application installed none).
    static std::shared_ptr<QZNews> sharedNews();
    static bool hasSharedNews();
    static void setSharedNews(std::shared_ptr<QZNews> news);

    // ---- files
    // Documents/"LANG.news.plist", "LANG.newsSplash.plist", "newsSplashImage", "tmpImg".
    static std::string newsFilePath();
    static std::string newsSplashFilePath();
    static std::string newsSplashImagePath();
    static std::string decodedImagePath();
    // Marks LANG.news.plist as old (24 December 2001).
    static void invalidateLastCheckDate();
    // The high-water "timestamp" of the received news; 0 without the file.
    static std::int64_t getNewsTimestamp();
    // A pending item is stored.
    static bool hasNewsSplashDict();
    static std::optional<platform::Dictionary> getNewsSplashDict();
    // The pending item, its received time the splash file's modification time; nothing without
    // the file. The subject of every no-impression report about "the pending item".
    static std::shared_ptr<QZNewsItem> getNewsSplashItem();

    // ---- configuration and state
    bool debugMode() const { return debugMode_; }
    void setDebugMode(bool debug) { debugMode_ = debug; }
    bool waitLongerAtStartup() const { return waitLongerAtStartup_; }
    void setWaitLongerAtStartup(bool wait) { waitLongerAtStartup_ = wait; }
    // A stand-alone news request's settings; nothing in the application reads them.
    double newsRefreshInterval() const { return newsRefreshInterval_; }
    void setNewsRefreshInterval(double seconds) { newsRefreshInterval_ = seconds; }
    const std::optional<std::string>& newsBaseURL() const { return newsBaseURL_; }
    void setNewsBaseURL(std::optional<std::string> url) { newsBaseURL_ = std::move(url); }
    const std::optional<std::string>& newsAppNameURLParameter() const { return newsAppNameURLParameter_; }
    void setNewsAppNameURLParameter(std::optional<std::string> name) { newsAppNameURLParameter_ = std::move(name); }
    const std::optional<std::string>& newsUrl() const { return newsUrl_; }
    void setNewsUrl(std::optional<std::string> url) { newsUrl_ = std::move(url); }

    void setDelegate(std::weak_ptr<QZNewsDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<QZNewsDelegate> delegate() const { return delegate_.lock(); }
    // The screen the news screen is shown over, while it shows.
    std::shared_ptr<platform::ViewController> parentView() const { return parentView_.lock(); }
    const std::shared_ptr<QZNewsItem>& loadedNewsItem() const { return loadedNewsItem_; }
    // The screen loading the pending HTML item in the background.
    const std::shared_ptr<QZHTMLNewsViewController>& newsHTMLView() const { return newsHTMLView_; }
    bool didShowNewsDialog() const { return didShowNewsDialog_; }
    // A news item was stored since the last show: its files survive that show's close.
    bool splashScreenUpdated() const { return splashScreenUpdated_; }
    // Seconds since 2001 of the last checkForNewsIfNeeded; 0 before the first.
    double newsCheckStart() const { return newsCheckStart_; }
    const std::optional<std::string>& lastGridFileUpdated() const { return lastGridFileUpdated_; }
    bool didStartNewNewsRequest() const { return didStartNewNewsRequest_; }
    void setDidStartNewNewsRequest(bool started) { didStartNewNewsRequest_ = started; }
    bool didEndNewNewsRequest() const { return didEndNewNewsRequest_; }
    void setDidEndNewNewsRequest(bool ended) { didEndNewNewsRequest_ = ended; }
    // The last step reached; the telemetry's leaving report tells it.
    const std::optional<std::string>& newsLoadStep() const { return newsLoadStep_; }
    void setNewsLoadStep(std::optional<std::string> step) { newsLoadStep_ = std::move(step); }
    // Seconds since 1970 at the display-state reset (the HTML page's "appStartTs").
    double appStartTime1970() const { return appStartTime1970_; }
    // When the news screen was shown, seconds since 2001 (0: not shown).
    double newsShownTimestamp() const { return newsShownTimestamp_; }
    void setNewsShownTimestamp(double seconds) { newsShownTimestamp_ = seconds; }

    // A new run: not shown, no grid request, the grid file's last-updated text, the start time,
    // no load step.
    void resetNewsDisplayState();

    // ---- receipt (QZNewsReceipt.cpp): the news of each freshly fetched grid
    // The "news" object of a fresh grid (none when it had none): reported as "got-news"; an item
    // newer than the high-water mark is stored, and when it may be shown it becomes the pending
    // item and its picture or page is fetched; otherwise only the mark moves. Without a new
    // pending item an earlier pending one is announced again 0.1 s later.
    void processNewsData(const std::optional<platform::Dictionary>& news);
    // The picture of the carried item arrived: stored with the item when that item is still the
    // pending one (a late answer for an older item is dropped), and announced.
    void gotNewsSplashImageFromServer(QZAsyncHttpRequest& request, const platform::Dictionary& news);
    // The pending native item with its picture on disk (announced when asked); an HTML item
    // starts its page load and gives nothing.
    std::shared_ptr<QZNewsItem> loadCachedNewsIfAny(bool announce = true);
    // Tells the delegate a splash is ready, unless one was shown in this run (then "no-imp"
    // "already-shown" "gotNewSplashScreenData").
    void gotNewSplashScreenData();
    // Takes the delegate, notes the time and fetches the picture of a pending native item again
    // when it is missing.
    void checkForNewsIfNeeded(std::weak_ptr<QZNewsDelegate> delegate);
    void checkIfPendingNewsHasMissingImage();
    // Starts the background screen of an HTML item (replacing an earlier one).
    void loadHTMLNewsWithNewsItem(const std::shared_ptr<QZNewsItem>& item);
    // The background HTML load finished (well or not): announced when it is this manager's screen.
    void newsHTMLViewDidFinishLoading(const std::shared_ptr<QZHTMLNewsViewController>& screen);

    // ---- showing (QZNewsShow.cpp)
    // The pending check: an item may show now (it becomes loadedNewsItem); every refusal but
    // "no pending item" is reported.
    virtual bool hasPendingNewsToShow();
    // Shows the approved item over the parent (an HTML screen or the native dialog); without an
    // approved item only reports why.
    virtual void showPendingNews(const std::shared_ptr<platform::ViewController>& parent);
    // The pending picture decoded from a fresh "tmpImg" copy; on a retina screen a picture larger
    // than the image button is taken at scale 2.
    static std::shared_ptr<platform::Image> getNewsUIImage();

    // ---- the news screens' calls (QZNewsShow.cpp)
    // The pending files are deleted (removeNewsSplashDict).
    void rememberNewsShown(const std::shared_ptr<QZNewsItem>& item);
    void didClickOnNewsActionButton(const std::shared_ptr<QZNewsItem>& item);
    void didClickOnNewsImageButton(const std::shared_ptr<QZNewsItem>& item);
    void didClickOnNewsCloseButton(const std::shared_ptr<QZNewsItem>& item);
    // Opens the item's action link; true when the screen should close now (a text-message link
    // opens the composer over the screen, which closes when the composer finishes).
    bool openNewsUrl(const std::shared_ptr<QZNewsItem>& item, const std::shared_ptr<platform::ViewController>& screen);
    void didCloseDialogForNewsItem(const std::shared_ptr<QZNewsItem>& item);
    void didCloseDialogForHTMLNewsView(const std::shared_ptr<QZHTMLNewsViewController>& screen);
    // Deletes the pending files unless a newer item arrived since the show.
    void removeNewsSplashDict();
    // A stand-alone news request's address (nothing in the application asks for it).
    static std::string getNewsURLWithUserLanguage(const std::string& format, const std::string& appName);

    // ---- promotion alert (QZNewsPromo.cpp)
    // Online, when the grid gives the promotion text and an address not answered before: the
    // impression GET, then an alert (tag 6876) with the text and the buttons "NO" and "YES";
    // true when shown. Either answer remembers the address in "newsurl.plist"; "YES" opens the
    // click address (else the address) and both log "PromoUrl"; the delegate hears
    // didCloseNewsAlert.
    bool checkIfInAppNewsAlertToShow();
    const std::set<std::string>& shownNewsUrls();
    static std::string shownNewsUrlsFilePath();
    // A GET whose answer is ignored (nothing for an empty address).
    static void sendImpressionTrackingForUrl(const std::string& url);
    const std::shared_ptr<platform::AlertView>& inAppNewsAlert() const { return inAppNewsAlert_; }
    void didDismissWithButtonIndex(platform::AlertView& alert, int index) override;

    // ---- text-message links (QZNewsSms.cpp)
    // The platform's message composer exists and the device can send text.
    static bool canUseSmsView();
    // The text of a "qzmsg://" link (the rest, percent escapes decoded), or of the "redirectUrl="
    // query value of an "http://" link when that value, decoded, is such a link (its rest decoded
    // a second time); nothing otherwise ("https://" links too).
    static std::optional<std::string> getSmsMsgFromUrl(const std::string& url);
    // An "http://" link whose "redirectUrl=" is a "qzmsg://" link.
    static bool mustDoClickCountRequest(const std::string& url);
    // When the device can send text messages: the message composer with the text as body, its
    // delegate the one given (which dismisses it), presented by the controller without animation
    // and with the status bar hidden; then the analytics event "smsOpened" {"source": source}
    // when a source is given. A promotion link that redirects to the message
    // (mustDoClickCountRequest) gets one GET, its redirect not followed: the click count.
    static void showSmsWithMSg(const std::string& message,
                               const std::shared_ptr<platform::ViewController>& viewController,
                               std::weak_ptr<platform::MessageComposeViewControllerDelegate> delegate,
                               const std::string& analyticsSource,
                               const std::optional<std::string>& originalUrl);

    std::string className() const override { return "QZNews"; }

private:
    // In the order the manager declares them.
    double newsRefreshInterval_ = 0;
    std::optional<std::string> newsBaseURL_;
    std::optional<std::string> newsAppNameURLParameter_;
    std::weak_ptr<platform::ViewController> parentView_;
    std::weak_ptr<QZNewsDelegate> delegate_;
    std::optional<std::string> lastGridFileUpdated_;
    std::optional<std::string> newsUrl_;
    std::shared_ptr<QZNewsItem> loadedNewsItem_;
    std::shared_ptr<QZHTMLNewsViewController> newsHTMLView_;
    bool didShowNewsDialog_ = false;
    bool splashScreenUpdated_ = false;
    double newsCheckStart_ = 0;
    bool waitLongerAtStartup_ = false;
    std::optional<std::set<std::string>> shownNewsUrls_; // read on first use
    bool debugMode_ = false;
    bool didStartNewNewsRequest_ = false;
    bool didEndNewNewsRequest_ = false;
    std::optional<std::string> newsLoadStep_;
    double appStartTime1970_ = 0;
    double newsShownTimestamp_ = 0;

    std::shared_ptr<platform::AlertView> inAppNewsAlert_;

    void scheduleLoadCachedNews();
    void getNewsSplashImageFromServer(const std::shared_ptr<QZNewsItem>& item, const platform::Dictionary& news);
    void displayHTMLNewsView(const std::shared_ptr<platform::ViewController>& parent);
    void displayNativeNewsView(const std::shared_ptr<platform::ViewController>& parent);
    void logNewsEvent(const std::string& word, const std::shared_ptr<QZNewsItem>& item);
    void addShownNewsUrl(const std::string& url);
};
