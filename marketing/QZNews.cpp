/*
 * Keeps one loaded news item and controls its presentation. An item from setLoadedNewsItem stays
 * pending until showPendingNews marks it shown, and newsScreenDidClose ends the round by telling
 * the delegate. Delegate and screen are held weakly, so both may vanish between calls.
 */
#include "marketing/QZNews.h"

#include "marketing/QZAppsGrid.h"
#include "marketing/QZEventReporting.h"
#include "marketing/QZNewsDelegate.h"
#include "marketing/QZNewsViewController.h"
#include "marketing/detail/MarketingState.h"

#include "shell/QZFileLib.h"
#include "shell/QZLocalizationLib.h"

#include "platform/foundation/Sandbox.h"

std::shared_ptr<QZNews> QZNews::sharedNews() {
    auto& news = marketing::detail::marketingState().sharedNews;
    if (!news)
        news = std::make_shared<QZNews>();
    return news;
}

void QZNews::setSharedNews(std::shared_ptr<QZNews> news) {
    marketing::detail::marketingState().sharedNews = std::move(news);
}

std::string QZNews::newsFilePath() {
    // Each language has its own file: the setting "en" gives en.news.plist.
    return platform::Sandbox::documentsPath() + "/" + QZLocalizationLib::getUserLanguageSetting() + ".news.plist";
}

void QZNews::invalidateLastCheckDate() {
    QZFileLib::setOldFileDate(newsFilePath());
}

std::shared_ptr<QZNewsItem> QZNews::getNewsSplashItem() {
    return sharedNews()->loadedItem_;
}

void QZNews::setLoadedNewsItem(std::shared_ptr<QZNewsItem> item) {
    loadedItem_ = std::move(item);
    // A newly loaded item may be shown even if an earlier one already was in this run.
    shownInThisRun_ = false;
}

bool QZNews::hasPendingNewsToShow() const {
    if (!loadedItem_ || shownInThisRun_)
        return false;
    auto delegate = delegate_.lock();
    // Without a delegate nothing can object, so the item counts as pending.
    return !delegate || (!delegate->didReceivePushNotification() && !delegate->isSingleSignOnStart());
}

void QZNews::notifySplashScreenReady() {
    auto self = shared_from_this();
    if (auto delegate = delegate_.lock())
        delegate->PelmoraNewsNewSplashScreenReady();
}

void QZNews::showPendingNews(const std::shared_ptr<platform::ViewController>& parent) {
    if (!loadedItem_) {
        QZEventReporting::logEventNoImpForCacheNews(news_reason::kNothingApproved);
        return;
    }
    // Returns before the item is marked shown, so it stays pending.
    if (!parent)
        return;
    // A parent of another type leaves the earlier delegate in place.
    if (auto delegate = std::dynamic_pointer_cast<QZNewsDelegate>(parent))
        delegate_ = delegate;
    shownInThisRun_ = true;
    auto screen = QZNewsViewController::create(loadedItem_);
    newsScreen_ = screen;
    parent->presentViewController(screen, false);
}

void QZNews::newsScreenDidClose() {
    auto self = shared_from_this();
    // Cleared first, so newsScreen() is already empty when the delegate is called.
    newsScreen_.reset();
    if (auto delegate = delegate_.lock())
        delegate->PelmoraNewsDidClose();
}

