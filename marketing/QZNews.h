#pragma once

// QZNews: the marketing library's news object: its debug switch, which the application never
// turns on (tests may), the text-message offer of the about screens, the loaded news item and its
// screen, and the in-app news alert. News is not fetched yet: the loader (or a test) hands the
// loaded item over with setLoadedNewsItem. Main thread only.

#include "marketing/QZNewsItem.h"

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/ui/AlertView.h"

#include <cstdint>
#include <memory>
#include <set>
#include <optional>
#include <string>

namespace platform {
class MessageComposeViewControllerDelegate;
class ViewController;
} // namespace platform

class QZAsyncHttpRequest;
class QZNewsDelegate;

class QZNews : public platform::Object, public platform::AlertViewDelegate {
public:
    // Grid key of the in-app news alert's text; the alert's link is the grid's inAppNewsAlertURL.
    static constexpr const char* kInAppNewsTextKey = "promoVideoText";
    // The answered promotion addresses: a property-list array in Documents, never emptied.
    static constexpr const char* kShownNewsUrlsFileName = "newsurl.plist";
    static constexpr std::int64_t kInAppNewsAlertTag = 6876;

    // Made on first use (a plain news object when the application installed none).
    static std::shared_ptr<QZNews> sharedNews();
    static void setSharedNews(std::shared_ptr<QZNews> news);

    // Marks the cached news (Documents/"<language>.news.plist") as old, so the next check fetches
    // news again.
    static void invalidateLastCheckDate();
    static std::string newsFilePath();

    bool debugMode() const { return debugMode_; }
    void setDebugMode(bool debug) { debugMode_ = debug; }

    // Where the news load stands ("news-show" once the news is on screen); nothing before news
    // is loaded. The telemetry's leaving report tells it.
    const std::optional<std::string>& newsLoadStep() const { return newsLoadStep_; }
    void setNewsLoadStep(std::optional<std::string> step) { newsLoadStep_ = std::move(step); }
    // When the news was shown, seconds since 2001 (0: not shown).
    double newsShownTimestamp() const { return newsShownTimestamp_; }
    void setNewsShownTimestamp(double seconds) { newsShownTimestamp_ = seconds; }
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
    // and with the status bar hidden; then the analytics event "smsOpened" {"source": source}.
    // Otherwise nothing. A promotion link that redirects to the message (mustDoClickCountRequest)
    // gets one GET, its redirect not followed: the click count on the maker's redirector.
    static void showSmsWithMSg(const std::string& message,
                               const std::shared_ptr<platform::ViewController>& viewController,
                               std::weak_ptr<platform::MessageComposeViewControllerDelegate> delegate,
                               const std::string& analyticsSource,
                               const std::optional<std::string>& originalUrl);

    // ---- news
    // The current splash item (the loaded one), the subject of no-impression reports.
    static std::shared_ptr<QZNewsItem> getNewsSplashItem();
    void setLoadedNewsItem(std::shared_ptr<QZNewsItem> item);
    const std::shared_ptr<QZNewsItem>& loadedNewsItem() const { return loadedItem_; }
    // The news delegate (not retained).
    void setDelegate(std::weak_ptr<QZNewsDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<QZNewsDelegate> delegate() const { return delegate_.lock(); }
    // Tells the delegate that a splash is ready.
    void notifySplashScreenReady();
    // A loaded item waits that was not shown in this run, and the delegate says the run was
    // opened neither by a push message nor by a sign-on return.
    virtual bool hasPendingNewsToShow() const;
    // Shows the loaded item's screen over the parent, which becomes the delegate (when it is a
    // QZNewsDelegate), and marks the news shown; without a loaded item it only reports why.
    virtual void showPendingNews(const std::shared_ptr<platform::ViewController>& parent);
    // The news screen on top, while shown.
    std::shared_ptr<platform::ViewController> newsScreen() const { return newsScreen_.lock(); }
    // The news screen closed: the delegate gets PelmoraNewsDidClose.
    void newsScreenDidClose();
    // Online, when the grid gives the promotion text and an address not answered before: the
    // impression GET, then an alert (tag 6876) with the text and the buttons "NO" and "YES";
    // YES when shown. Either answer remembers the address in "newsurl.plist"; "YES" opens the
    // click address (else the address) and both log "PromoUrl"; the delegate hears
    // didCloseNewsAlert.
    bool checkIfInAppNewsAlertToShow();
    const std::set<std::string>& shownNewsUrls();
    static std::string shownNewsUrlsFilePath();
    // A GET whose answer is ignored.
    static void sendImpressionTrackingForUrl(const std::string& url);
    const std::shared_ptr<platform::AlertView>& inAppNewsAlert() const { return inAppNewsAlert_; }
    void didDismissWithButtonIndex(platform::AlertView& alert, int index) override;

    // ---- receipt (QZNewsReceipt.cpp): the news of each freshly fetched grid
    static constexpr const char* kNewsSplashImageFileName = "newsSplashImage";
    static constexpr double kLoadCachedNewsDelay = 0.1;
    // Documents/"LANG.newsSplash.plist": the pending item; "newsSplashImage": its picture.
    static std::string newsSplashFilePath();
    static std::string newsSplashImagePath();
    // A pending item is stored.
    static bool hasNewsSplashDict();
    static std::optional<platform::Dictionary> getNewsSplashDict();
    // The high-water "timestamp" of the received news (LANG.news.plist); 0 without it.
    static std::int64_t getNewsTimestamp();
    bool didStartNewNewsRequest() const { return didStartNewNewsRequest_; }
    void setDidStartNewNewsRequest(bool started) { didStartNewNewsRequest_ = started; }
    bool didEndNewNewsRequest() const { return didEndNewNewsRequest_; }
    void setDidEndNewNewsRequest(bool ended) { didEndNewNewsRequest_ = ended; }
    // The "news" object of a fresh grid (none when it had none): reported as "got-news"; an item
    // newer than the high-water mark is stored, and when it may be shown it becomes the pending
    // item and its picture is fetched; otherwise only the mark moves. Without a new pending item
    // an earlier pending one is announced again 0.1 s later.
    void processNewsData(const std::optional<platform::Dictionary>& news);
    const std::optional<platform::Dictionary>& lastNewsData() const { return lastNewsData_; }
    int newsDataCount() const { return newsDataCount_; }
    // The picture of the carried item arrived: stored with the item, when that item is still the
    // pending one (a late answer for an older item is dropped), and announced.
    void gotNewsSplashImageFromServer(QZAsyncHttpRequest& request, const platform::Dictionary& news);
    // A news item was stored since the last show.
    bool splashScreenUpdated() const { return splashScreenUpdated_; }
    // The pending native item with its picture on disk is announced (when announce).
    std::shared_ptr<QZNewsItem> loadCachedNewsIfAny(bool announce = true);
    // Tells the delegate a splash is ready, unless one was shown in this run (then "no-imp"
    // "already-shown" "gotNewSplashScreenData").
    void gotNewSplashScreenData();

    std::string className() const override { return "QZNews"; }

private:
    bool debugMode_ = false;
    std::optional<std::string> newsLoadStep_;
    double newsShownTimestamp_ = 0;
    bool didStartNewNewsRequest_ = false;
    bool didEndNewNewsRequest_ = false;
    std::optional<platform::Dictionary> lastNewsData_;
    int newsDataCount_ = 0;
    std::shared_ptr<QZNewsItem> loadedItem_;
    bool shownInThisRun_ = false;
    std::weak_ptr<QZNewsDelegate> delegate_;
    std::weak_ptr<platform::ViewController> newsScreen_;
    std::shared_ptr<platform::AlertView> inAppNewsAlert_;
    std::optional<std::set<std::string>> shownNewsUrls_; // read on first use
    bool splashScreenUpdated_ = false;

    void getNewsSplashImageFromServer(const std::shared_ptr<QZNewsItem>& item, const platform::Dictionary& news);

    void addShownNewsUrl(const std::string& url);
};
