// QZNews: whether the pending item may show now, showing it, and what its screen reports back.

#include "marketing/news/QZNews.h"

#include "marketing/analytics/AnalyticsVocabulary.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/analytics/QZEventReporting.h"
#include "marketing/analytics/QZSessionCounter.h"
#include "marketing/detail/GridIconCache.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/news/QZHTMLNewsViewController.h"
#include "marketing/news/QZNewsDelegate.h"
#include "marketing/news/QZNewsViewController.h"

#include "shell/net/QZHttpProxyHelper.h"
#include "shell/foundation/QZLocalizationLib.h"
#include "shell/net/QZReachabilityObserver.h"
#include "shell/net/QZURLUtils.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"

using platform::FileSystem;

namespace {

bool isPad() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

} // namespace

// The checks run in a fixed order and the first that fails ends the call with false, as a rule
// after logging its reason. Only an item that passes them all is stored in loadedNewsItem_, which
// showPendingNews requires, so this method has to be called first.
bool QZNews::hasPendingNewsToShow() {
    auto self = shared_from_this();
    auto delegate = delegate_.lock();
    // Returns false so that a check can log and leave in one statement. It serves the checks made
    // before there is a candidate; refuseItem below does the same with the item attached.
    const auto refuse = [](const char* reason) {
        QZEventReporting::logEventNoImpForCacheNews(reason);
        return false;
    };
    if (didShowNewsDialog_)
        return refuse(news_reason::kAlreadyShown);
    // Without a living delegate the questions put to it are skipped, which counts as no objection.
    if (delegate && delegate->didReceivePushNotification())
        return refuse(news_reason::kRewardBubblePending);
    if (delegate && delegate->isSingleSignOnStart())
        return refuse(news_reason::kFacebookSso);
    // A count of 0 or 1 refuses; 2 is the first that passes.
    if (QZSessionCounter::getCount() <= 1)
        return refuse(news_reason::kFirstStart);
    // Only a request that has started and not yet ended refuses. One that never started passes, as
    // does one that has finished.
    if (didStartNewNewsRequest_ && !didEndNewNewsRequest_)
        return refuse(news_reason::kGridRefreshing);

    std::shared_ptr<QZNewsItem> candidate;
    // A web screen that is already held takes precedence: its own item is the candidate and the
    // cache is not asked. While it is still loading the answer is no, without falling back to the
    // cached item.
    if (newsHTMLView_) {
        candidate = newsHTMLView_->newsItem();
        if (!newsHTMLView_->isReadyToDisplay()) {
            QZEventReporting::logEventNoImpForNewsItemWithReason(candidate, news_reason::kNewsStillLoading);
            return false;
        }
    } else {
        candidate = loadCachedNewsIfAny(false);
    }
    if (!candidate)
        return false;
    // The modification date of the stored item's file stands for the time of receipt; it becomes 0
    // when the date cannot be read.
    candidate->setLocalReceivedTime(FileSystem::modificationDate(newsSplashFilePath()).value_or(0));
    const auto refuseItem = [&candidate](const char* reason) {
        QZEventReporting::logEventNoImpForNewsItemWithReason(candidate, reason);
        return false;
    };
    // Unlike the other refusals here, this one also deletes the stored files, so an outdated item
    // is not offered again. The rest leave them in place, and a later call may still approve the
    // item.
    if (candidate->isOldNews()) {
        refuseItem(news_reason::kTooOld);
        removeNewsSplashDict();
        return false;
    }
    if (!QZReachabilityObserver::sharedObserver()->hasRequiredConnectivity(candidate->newsConnectivity().value_or("")))
        return refuseItem(news_reason::kConnectivityMismatch);
    if (delegate) {
        // Only an explicit false from the delegate refuses; an answer that holds no value lets the
        // item through.
        if (const auto allowed = delegate->canOpenQZNewsItem(candidate); allowed && !*allowed)
            return refuseItem(news_reason::kCanOpenFail);
    }
    if (candidate->isAppWithNewsAppIdInstalled())
        return refuseItem(news_reason::kAlreadyInstalledSince);
    loadedNewsItem_ = candidate;
    return true;
}

// Works on the item hasPendingNewsToShow approved. With none approved it logs and returns; with a
// null parent it returns silently and leaves the state untouched, so the call can be repeated.
void QZNews::showPendingNews(const std::shared_ptr<platform::ViewController>& parent) {
    if (!loadedNewsItem_) {
        QZEventReporting::logEventNoImpForCacheNews(news_reason::kNothingApproved);
        return;
    }
    if (!parent)
        return;
    auto self = shared_from_this();
    parentView_ = parent;
    if (newsHTMLView_)
        displayHTMLNewsView(parent);
    else
        displayNativeNewsView(parent);
    // From here on hasPendingNewsToShow refuses at its first check.
    didShowNewsDialog_ = true;
    // Cleared so that removeNewsSplashDict may delete the shown item's files. If it is set again
    // while the dialog is up, the stored files are left alone.
    splashScreenUpdated_ = false;
    newsShownTimestamp_ = platform::Clock::shared().now();
    newsLoadStep_ = kStepShow;
}

// Presents the web screen already held, instead of making one. The presentation style is set only
// on a tablet, where a full-page item covers the screen and any other becomes a form sheet.
void QZNews::displayHTMLNewsView(const std::shared_ptr<platform::ViewController>& parent) {
    auto screen = newsHTMLView_;
    if (isPad())
        screen->setModalPresentationStyle(screen->isFullPage() ? platform::ModalPresentationStyle::fullScreen
                                                               : platform::ModalPresentationStyle::formSheet);
    screen->setModalTransitionStyle(platform::ModalTransitionStyle::crossDissolve);
    parent->presentViewController(screen, true);
    screen->setNewsDisplayTime(platform::Clock::shared().now());
}

// The picture goes into the item before the screen is made, because the screen reads it from the
// item when it fills its views.
void QZNews::displayNativeNewsView(const std::shared_ptr<platform::ViewController>& parent) {
    loadedNewsItem_->setNewsUIImage(getNewsUIImage());
    auto screen = QZNewsViewController::create(loadedNewsItem_);
    if (isPad())
        screen->setModalPresentationStyle(platform::ModalPresentationStyle::formSheet);
    else
        screen->setModalTransitionStyle(platform::ModalTransitionStyle::crossDissolve);
    parent->presentViewController(screen, true);
    screen->setNewsDisplayTime(platform::Clock::shared().now());
}

// Reads the picture from a copy and leaves the stored file in place. The previous copy is deleted
// first, so a failure further down cannot leave an outdated one behind. Each failure returns null,
// and the native screen then hides its picture button.
std::shared_ptr<platform::Image> QZNews::getNewsUIImage() {
    FileSystem::removeItem(decodedImagePath());
    // One an older version kept may be of any weight: too heavy, the item shows without it.
    if (!marketing::detail::GridIconCache::isPictureWeight(
            FileSystem::fileSize(newsSplashImagePath()).value_or(0)))
        return nullptr;
    if (!FileSystem::copyItem(newsSplashImagePath(), decodedImagePath()))
        return nullptr;
    auto image = platform::Image::fromFile(decodedImagePath());
    if (!image || !QZAppsGrid::isRetinaDisplay())
        return image;
    const auto button = QZNewsViewController::getBtnImageSmallRect().size;
    // The phone button is 194 by 194, so a 194 by 194 picture is returned as it is, while one of
    // 195 by 194 is taken as a double-density picture with scale 2.
    if (image->size().width > button.width || image->size().height > button.height)
        return image->withScale(2);
    return image;
}

// ---- the screens' calls

void QZNews::rememberNewsShown(const std::shared_ptr<QZNewsItem>&) {
    // Nothing is recorded about the item itself: deleting the pending files is what marks it as
    // shown.
    removeNewsSplashDict();
}

// The word and the app id are joined by a space, as in "close 123". Without an item or an id the
// value still ends in that space.
void QZNews::logNewsEvent(const std::string& word, const std::shared_ptr<QZNewsItem>& item) {
    const std::string appId = item && item->newsAppId() ? *item->newsAppId() : std::string();
    QZAnalitics::event(analytics_event::kNewsScreen, platform::Dictionary{{"selected", word + " " + appId}});
}

void QZNews::didClickOnNewsActionButton(const std::shared_ptr<QZNewsItem>& item) {
    logNewsEvent("download", item);
}

void QZNews::didClickOnNewsImageButton(const std::shared_ptr<QZNewsItem>& item) {
    logNewsEvent("image", item);
}

void QZNews::didClickOnNewsCloseButton(const std::shared_ptr<QZNewsItem>& item) {
    logNewsEvent("close", item);
}

// The result tells the screen whether to close itself now. It is false for a message link, because
// the screen is then the composer's delegate and closes when the composer finishes. With nothing
// to open it is true.
bool QZNews::openNewsUrl(const std::shared_ptr<QZNewsItem>& item,
                         const std::shared_ptr<platform::ViewController>& screen) {
    if (!item || !item->newsActionUrl())
        return true;
    auto self = shared_from_this();
    const std::string& url = *item->newsActionUrl();
    if (auto delegate = delegate_.lock()) {
        // The delegate goes first, and only an explicit true ends the matter. False or no value
        // goes on to the link.
        if (const auto handled = delegate->handleQZNewsItemAction(item); handled && *handled)
            return true;
    }
    if (const auto message = getSmsMsgFromUrl(url)) {
        // The cast yields null for a screen that is not a message delegate, and the composer then
        // gets an empty delegate.
        showSmsWithMSg(*message, screen,
                       std::dynamic_pointer_cast<platform::MessageComposeViewControllerDelegate>(screen), "news", url);
        return false;
    }
    QZHttpProxyHelper::openUrl(url);
    return true;
}

void QZNews::didCloseDialogForNewsItem(const std::shared_ptr<QZNewsItem>&) {
    // Keeps the manager alive until the end of the method, even if the delegate lets go of it
    // during the call.
    auto self = shared_from_this();
    newsLoadStep_ = kStepClosed;
    if (auto delegate = delegate_.lock())
        delegate->PelmoraNewsDidClose();
    parentView_.reset();
}

// Does in one call what the native screen's close button does step by step: delete the files, log
// "close", report the closing. A null screen gives a null item and the steps still run.
void QZNews::didCloseDialogForHTMLNewsView(const std::shared_ptr<QZHTMLNewsViewController>& screen) {
    auto self = shared_from_this();
    const auto item = screen ? screen->newsItem() : nullptr;
    rememberNewsShown(item);
    logNewsEvent("close", item);
    didCloseDialogForNewsItem(item);
    // Only the held screen is released; if another has taken its place, that one stays.
    if (screen && screen == newsHTMLView_)
        newsHTMLView_.reset();
}

void QZNews::removeNewsSplashDict() {
    // A newer item that arrived during the show is kept for a later run.
    if (splashScreenUpdated_)
        return;
    FileSystem::removeItem(newsSplashFilePath());
    FileSystem::removeItem(newsSplashImagePath());
}

// The user's language fills the format's placeholder. The query is appended with its own "?", so
// the format must not bring one. The app name is escaped before it goes in, and the standard
// parameters are added last, to the finished address.
std::string QZNews::getNewsURLWithUserLanguage(const std::string& format, const std::string& appName) {
    std::string url = platform::format(format, platform::Value(QZLocalizationLib::getUserLanguageSetting()));
    url += "?appname=" + QZURLUtils::URL_UTF8EncodedString(appName) + "&last_update=" +
           QZAppsGrid::getFileLastUpdatedTime(newsFilePath());
    return QZAppsGrid::sharedAppsGrid()->createNewsUrlByAddingStdParams(url);
}
