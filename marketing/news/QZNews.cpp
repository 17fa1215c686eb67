/*
 * Holds the single news manager in the shared marketing state, creating it on first use, and
 * resets its display flags and start time. It also builds the paths of the news files in the
 * documents folder and reads items back from them. Items are rebuilt from their file on each call,
 * so nothing read is kept here, and an unreadable file yields no item or a timestamp of 0.
 */
#include "marketing/news/QZNews.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/detail/MarketingState.h"
#include "marketing/detail/NewsFiles.h"

#include "shell/foundation/QZFileLib.h"
#include "shell/foundation/QZLocalizationLib.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"

using platform::FileSystem;

QZNews::QZNews() {
    resetNewsDisplayState();
}

std::shared_ptr<QZNews> QZNews::sharedNews() {
    auto& news = marketing::detail::marketingState().sharedNews;
    if (!news)
        news = std::make_shared<QZNews>();
    return news;
}

// Tests without creating the manager, which sharedNews() would do.
bool QZNews::hasSharedNews() {
    return marketing::detail::marketingState().sharedNews != nullptr;
}

// After a null pointer is stored, the next sharedNews() makes a new manager.
void QZNews::setSharedNews(std::shared_ptr<QZNews> news) {
    marketing::detail::marketingState().sharedNews = std::move(news);
}

void QZNews::resetNewsDisplayState() {
    didStartNewNewsRequest_ = false;
    didEndNewNewsRequest_ = false;
    didShowNewsDialog_ = false;
    lastGridFileUpdated_ = QZAppsGrid::getGridLastTimeUpdatedStr();
    // closeTracker() on the news screen subtracts this from the request time.
    appStartTime1970_ = platform::Clock::shared().now() + platform::Date::kSecondsFrom1970To2001;
    newsLoadStep_.reset();
}

// ---- files

namespace {

// With the language setting "en", the suffix "news.plist" gives "en.news.plist", so changing the
// language switches to other files.
std::string languageFile(const char* suffix) {
    return platform::Sandbox::documentsPath() + "/" + QZLocalizationLib::getUserLanguageSetting() + "." + suffix;
}

} // namespace

std::string QZNews::newsFilePath() {
    return languageFile("news.plist");
}

std::string QZNews::newsSplashFilePath() {
    return languageFile("newsSplash.plist");
}

std::string QZNews::newsSplashImagePath() {
    return platform::Sandbox::documentsPath() + "/" + kNewsSplashImageFileName;
}

std::string QZNews::decodedImagePath() {
    return platform::Sandbox::documentsPath() + "/" + kDecodedImageFileName;
}

void QZNews::invalidateLastCheckDate() {
    QZFileLib::setOldFileDate(newsFilePath());
}

std::int64_t QZNews::getNewsTimestamp() {
    const auto news = marketing::detail::readNewsDictionary(newsFilePath());
    return news ? QZNewsItem::newsItemWithDictionary(*news)->newsTimestamp() : 0;
}

bool QZNews::hasNewsSplashDict() {
    // Checks existence only; getNewsSplashDict() can still come back empty.
    return FileSystem::exists(newsSplashFilePath());
}

std::optional<platform::Dictionary> QZNews::getNewsSplashDict() {
    return marketing::detail::readNewsDictionary(newsSplashFilePath());
}

std::shared_ptr<QZNewsItem> QZNews::getNewsSplashItem() {
    const auto pending = getNewsSplashDict();
    if (!pending)
        return nullptr;
    auto item = QZNewsItem::newsItemWithDictionary(*pending);
    // The file's modification date serves as the time of receipt, or 0 when it can't be read.
    item->setLocalReceivedTime(FileSystem::modificationDate(newsSplashFilePath()).value_or(0));
    return item;
}
