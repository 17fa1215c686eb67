// QZNews: the news item of each freshly fetched grid, kept on the device with its picture or page
// until it is announced.

#include "marketing/news/QZNews.h"

#include "marketing/analytics/QZEventReporting.h"
#include "marketing/detail/GridIconCache.h"
#include "marketing/detail/NewsFiles.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/news/QZHTMLNewsViewController.h"
#include "marketing/news/QZNewsDelegate.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/time/Clock.h"

using marketing::detail::writeNewsDictionary;
using platform::FileSystem;

namespace {

// Where an item without a picture "fetches" it: a host that no configuration gives fails at once,
// without touching the network.
std::string placeholderImageUrl() {
    return std::string("http://") + QZHttpProxyHelper::kDefaultDevelopmentHost + "/news/no-image.png";
}

} // namespace

void QZNews::scheduleLoadCachedNews() {
    // The delayed call keeps the manager alive, as a delayed perform does.
    auto self = shared_from_this();
    // The block captures a bare pointer, so self has to go along as the call's target.
    platform::RunLoop::main().performAfterDelay(self, kLoadCachedNewsDelay, [this] { loadCachedNewsIfAny(); });
}

// Runs from report to storage in a fixed order: the receipt is logged and the delegate told before
// any test, then the timestamp is compared, then eligibility. Each path that stores no new pending
// item ends in scheduleLoadCachedNews, so an earlier pending item gets its chance; the storing
// path leaves the announcement to the picture or page load.
void QZNews::processNewsData(const std::optional<platform::Dictionary>& news) {
    auto self = shared_from_this();
    if (!news) {
        scheduleLoadCachedNews();
        return;
    }
    auto item = QZNewsItem::newsItemWithDictionary(*news);
    const double now = platform::Clock::shared().now();
    item->setLocalReceivedTime(now);
    const double sent = QZAppsGrid::sharedAppsGrid()->lastDateCheck();
    // Milliseconds from the grid's last check to now: 1.25 s is reported as "1250".
    QZEventReporting::logEvent("got-news", item,
                               platform::Dictionary{{"duration", platform::format("%.0f", (now - sent) * 1000)}}, true);
    if (auto delegate = delegate_.lock())
        delegate->PelmoraNewsUpdateWithNewsItem(item);

    const std::int64_t last = debugMode_ ? 0 : getNewsTimestamp();
    // An equal timestamp is refused as well, so the same item in the next grid is not stored
    // twice. In debug mode the mark counts as 0, which lets a known item through again, but an
    // item without a timestamp is still refused, as 0 <= 0.
    if (item->newsTimestamp() <= last) {
        QZEventReporting::logEventNoImpForNewsItemWithReason(item, news_reason::kOlderThanLast);
        scheduleLoadCachedNews();
        return;
    }
    // The tests do not exclude one another: an item that fails several of them is reported once
    // for each reason.
    bool eligible = true;
    if (item->isAppWithNewsAppIdInstalled()) {
        QZEventReporting::logEventNoImpForNewsItemWithReason(item, news_reason::kAlreadyInstalledOnReceipt);
        eligible = false;
    }
    if (item->newsActionUrl() && getSmsMsgFromUrl(*item->newsActionUrl()) && !canUseSmsView()) {
        QZEventReporting::logEventNoImpForNewsItemWithReason(item, news_reason::kSmsNotSupported);
        eligible = false;
    }
    // Only a filled dialog address is refused. An empty one passes here, yet still makes
    // isHTMLNews true below.
    if (item->newsHTMLUrl() && !item->newsHTMLUrl()->empty()) {
        QZEventReporting::logEventNoImpForNewsItemWithReason(item, news_reason::kDialogNewsNotSupported);
        eligible = false;
    }
    if (eligible) {
        // The item is stored before its picture is requested, because gotNewsSplashImageFromServer
        // drops an answer that does not match the stored item. The old picture is removed so that
        // it cannot be taken for the new item's, and the flag keeps the close of a dialog now on
        // screen from deleting the new files.
        writeNewsDictionary(newsSplashFilePath(), *news);
        FileSystem::removeItem(newsSplashImagePath());
        splashScreenUpdated_ = true;
        if (item->isHTMLNews())
            loadHTMLNewsWithNewsItem(item);
        else
            getNewsSplashImageFromServer(item, *news);
        writeNewsDictionary(newsFilePath(), *news);
        return;
    }
    // The mark moves on, so the item is never offered again.
    writeNewsDictionary(newsFilePath(), *news);
    scheduleLoadCachedNews();
}

void QZNews::getNewsSplashImageFromServer(const std::shared_ptr<QZNewsItem>& item, const platform::Dictionary& news) {
    // An item without a picture address still goes through a request, which then fails. It stays
    // pending without a picture, so loadCachedNewsIfAny does not announce it.
    auto request = QZAsyncHttpRequest::create(item->getImageUrlForNews().value_or(placeholderImageUrl()), "GET", true);
    request->setIsContentTypeJSON(false);
    request->setMaximumBodyLength(marketing::detail::GridIconCache::kMaxPictureBytes);
    // The block carries its own copy of the dictionary, so the answer can be matched with whatever
    // is pending by then. The weak pointer lets the answer pass without effect once the manager is
    // gone.
    request->setCallbackSelector(shared_from_this(), [weak = weakAs<QZNews>(), news](QZAsyncHttpRequest& done) {
        if (auto self = weak.lock())
            self->gotNewsSplashImageFromServer(done, news);
    });
    request->sendRequest();
}

void QZNews::gotNewsSplashImageFromServer(QZAsyncHttpRequest& request, const platform::Dictionary& news) {
    // After a failure the pending item stays stored without a picture, and the next
    // checkForNewsIfNeeded asks for it again.
    if (!request.isHTTPSuccess() || !request.receivedData())
        return;
    // A picture heavier than a news picture can be is not kept: it would be decoded at every show.
    if (!marketing::detail::GridIconCache::isPictureWeight(request.receivedData()->size())) {
        platform::Log::warning("news picture of " + std::to_string(request.receivedData()->size()) +
                               " bytes not kept");
        return;
    }
    // A late answer for an older item must not put it back over a newer pending one.
    const auto pending = getNewsSplashDict();
    // Nothing is pending any more, for example because the item was shown and removed while the
    // request ran.
    if (!pending)
        return;
    const auto carried = QZNewsItem::newsItemWithDictionary(news);
    const auto stored = QZNewsItem::newsItemWithDictionary(*pending);
    // Timestamp and id must both agree; two absent ids count as equal.
    if (stored->newsTimestamp() != carried->newsTimestamp() || stored->newsId() != carried->newsId())
        return;
    // The picture goes first: if it cannot be written, the item's file is left alone and nothing
    // is announced.
    if (!FileSystem::writeFileAtomically(newsSplashImagePath(), *request.receivedData()))
        return;
    // Writing the same item again renews the file's modification time, which is its received time,
    // so its age counts from the arrival of the picture.
    writeNewsDictionary(newsSplashFilePath(), news);
    splashScreenUpdated_ = true;
    gotNewSplashScreenData();
}

std::shared_ptr<QZNewsItem> QZNews::loadCachedNewsIfAny(bool announce) {
    // A background screen already exists, loading or loaded. Going on would replace it and start
    // the page again.
    if (newsHTMLView_)
        return nullptr;
    auto item = getNewsSplashItem();
    if (!item)
        return nullptr;
    // An HTML item has no picture file, so it must branch off before the picture test. Its
    // announcement comes later, from newsHTMLViewDidFinishLoading.
    if (item->isHTMLNews()) {
        loadHTMLNewsWithNewsItem(item);
        return nullptr;
    }
    if (!FileSystem::exists(newsSplashImagePath()))
        return nullptr;
    if (announce)
        gotNewSplashScreenData();
    return item;
}

void QZNews::gotNewSplashScreenData() {
    // The delegate may show the news or drop the manager from within the call, so the manager is
    // held meanwhile.
    auto self = shared_from_this();
    if (didShowNewsDialog_) {
        QZEventReporting::logEventNoImpForNewsItem(
            getNewsSplashItem(),
            platform::Dictionary{{"reason", news_reason::kAlreadyShown}, {"desc", news_reason::kDescNewSplashReady}});
        return;
    }
    if (auto delegate = delegate_.lock())
        delegate->PelmoraNewsNewSplashScreenReady();
}

void QZNews::checkForNewsIfNeeded(std::weak_ptr<QZNewsDelegate> delegate) {
    // The delegate is set before the fetch, since a picture that arrives is announced to it.
    delegate_ = std::move(delegate);
    newsCheckStart_ = platform::Clock::shared().now();
    checkIfPendingNewsHasMissingImage();
}

void QZNews::checkIfPendingNewsHasMissingImage() {
    if (!hasNewsSplashDict() || FileSystem::exists(newsSplashImagePath()))
        return;
    const auto pending = getNewsSplashDict();
    if (!pending)
        return;
    auto item = QZNewsItem::newsItemWithDictionary(*pending);
    // An HTML item gets this far because it never has a picture file; it needs none, and
    // loadCachedNewsIfAny starts its page.
    if (!item->isHTMLNews())
        getNewsSplashImageFromServer(item, *pending);
}

void QZNews::loadHTMLNewsWithNewsItem(const std::shared_ptr<QZNewsItem>& item) {
    // The member is set before loading starts, so the finish call can recognise its screen.
    newsHTMLView_ = QZHTMLNewsViewController::create(item);
    newsHTMLView_->loadWebViewNews();
    newsLoadStep_ = kStepPageLoad;
}

void QZNews::newsHTMLViewDidFinishLoading(const std::shared_ptr<QZHTMLNewsViewController>& screen) {
    // A screen that was replaced while loading may still report its end; it must neither move the
    // load step nor announce the newer item's page.
    if (!screen || screen != newsHTMLView_)
        return;
    auto self = shared_from_this();
    newsLoadStep_ = kStepPageCached;
    gotNewSplashScreenData();
}
