#pragma once

// QZNews: the marketing library's news object: its debug switch, which the application never
// turns on (tests may), the text-message offer of the about screens, the loaded news item and its
// screen, and the in-app news alert. News is not fetched yet: the loader (or a test) hands the
// loaded item over with setLoadedNewsItem. Main thread only.

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/ui/AlertView.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class MessageComposeViewControllerDelegate;
class ViewController;
} // namespace platform

class QZNewsDelegate;

// A loaded news item: what the news screen shows.
class QZNewsItem : public platform::Object {
public:
    QZNewsItem(std::string identifier, std::string title) : identifier_(std::move(identifier)), title_(std::move(title)) {}
    const std::string& identifier() const { return identifier_; }
    const std::string& title() const { return title_; }
    std::string className() const override { return "QZNewsItem"; }

private:
    std::string identifier_;
    std::string title_;
};

class QZNews : public platform::Object, public platform::AlertViewDelegate {
public:
    // Grid key of the in-app news alert's text; the alert's link is the grid's inAppNewsAlertURL.
    static constexpr const char* kInAppNewsTextKey = "promoVideoText";
    // User-defaults key of the in-app news links already shown.
    static constexpr const char* kShownInAppNewsKey = "qzn_shown_inapp_news";

    // Made on first use (a plain news object when the application installed none).
    static std::shared_ptr<QZNews> sharedNews();
    static void setSharedNews(std::shared_ptr<QZNews> news);

    // Marks the cached news (Documents/"<language>.news.plist") as old, so the next check fetches
    // news again.
    static void invalidateLastCheckDate();
    static std::string newsFilePath();

    bool debugMode() const { return debugMode_; }
    void setDebugMode(bool debug) { debugMode_ = debug; }

    // When the device can send text messages: the message composer with the text as body, its
    // delegate the one given (which dismisses it), presented by the controller without animation
    // and with the status bar hidden; then the analytics event "smsOpened" {"source": source}.
    // Otherwise nothing. The click-count address is not used.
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
    // When the grid gives an in-app news text and a link not shown before: records the link,
    // shows an alert with the text and the buttons "NO" and "YES", and answers YES; else NO.
    bool checkIfInAppNewsAlertToShow();
    const std::shared_ptr<platform::AlertView>& inAppNewsAlert() const { return inAppNewsAlert_; }
    void didDismissWithButtonIndex(platform::AlertView& alert, int index) override;

    // ---- what the grid's load cycle asks of the news (news is not fetched yet)
    // A splash promotion waits to be shown.
    bool hasNewsSplashDict() const { return false; }
    // The timestamp of the news held (milliseconds since 1970); 0 without news.
    long long getNewsTimestamp() const { return 0; }
    // The step of the news load in progress ("grid-check" while the grid is fetched first).
    const std::optional<std::string>& newsLoadStep() const { return newsLoadStep_; }
    void setNewsLoadStep(std::optional<std::string> step) { newsLoadStep_ = std::move(step); }
    bool didStartNewNewsRequest() const { return didStartNewNewsRequest_; }
    void setDidStartNewNewsRequest(bool started) { didStartNewNewsRequest_ = started; }
    bool didEndNewNewsRequest() const { return didEndNewNewsRequest_; }
    void setDidEndNewNewsRequest(bool ended) { didEndNewNewsRequest_ = ended; }
    // Text messages can be sent.
    static bool canUseSmsView();
    // The "news" object of a fresh grid (none when it had none). News is not loaded yet: the
    // object is kept for the news loader.
    void processNewsData(const std::optional<platform::Dictionary>& news) {
        lastNewsData_ = news;
        ++newsDataCount_;
    }
    const std::optional<platform::Dictionary>& lastNewsData() const { return lastNewsData_; }
    int newsDataCount() const { return newsDataCount_; }

    std::string className() const override { return "QZNews"; }

private:
    bool debugMode_ = false;
    std::optional<std::string> newsLoadStep_;
    bool didStartNewNewsRequest_ = false;
    bool didEndNewNewsRequest_ = false;
    std::optional<platform::Dictionary> lastNewsData_;
    int newsDataCount_ = 0;
    std::shared_ptr<QZNewsItem> loadedItem_;
    bool shownInThisRun_ = false;
    std::weak_ptr<QZNewsDelegate> delegate_;
    std::weak_ptr<platform::ViewController> newsScreen_;
    std::shared_ptr<platform::AlertView> inAppNewsAlert_;
};
