// QZNews: the news item of each freshly fetched grid, kept on the device with its picture.

#include "marketing/QZNews.h"

#include "marketing/QZAppsGrid.h"
#include "marketing/QZEventReporting.h"
#include "marketing/QZNewsDelegate.h"

#include "shell/QZAsyncHttpRequest.h"
#include "shell/QZFileLib.h"
#include "shell/QZHttpProxyHelper.h"
#include "shell/QZLocalizationLib.h"

#include "platform/core/Format.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"

using platform::FileSystem;

namespace {

// A missing file, an unreadable one and one whose root is not a dictionary all give nullopt, so
// callers handle a single "nothing stored" case.
std::optional<platform::Dictionary> readDictionary(const std::string& path) {
    if (!FileSystem::exists(path))
        return std::nullopt;
    const auto file = platform::PropertyList::readFile(path);
    if (!file || !file->dictionary())
        return std::nullopt;
    return *file->dictionary();
}

// A file that cannot be read is set aside before it is written over.
void writeDictionary(const std::string& path, const platform::Dictionary& news) {
    if (FileSystem::exists(path) && !readDictionary(path))
        QZFileLib::setAsideUnreadableFile(path, "news");
    platform::PropertyList::writeFile(path, platform::Value(news), platform::PropertyList::Format::Xml);
}

// Where an item without a picture "fetches" it: a host no configuration gives fails at once.
std::string placeholderImageUrl() {
    return std::string("http://") + QZHttpProxyHelper::kDefaultDevelopmentHost + "/news/no-image.png";
}

} // namespace

std::string QZNews::newsSplashFilePath() {
    // The language setting is part of the name, so each language has its own pending item, while
    // the picture file name carries no language.
    return platform::Sandbox::documentsPath() + "/" + QZLocalizationLib::getUserLanguageSetting() + ".newsSplash.plist";
}

std::string QZNews::newsSplashImagePath() {
    return platform::Sandbox::documentsPath() + "/" + kNewsSplashImageFileName;
}

bool QZNews::hasNewsSplashDict() {
    // Looks only for the file; one that cannot be read still answers true here, although
    // getNewsSplashDict returns nullopt for it.
    return FileSystem::exists(newsSplashFilePath());
}

std::optional<platform::Dictionary> QZNews::getNewsSplashDict() {
    return readDictionary(newsSplashFilePath());
}

std::int64_t QZNews::getNewsTimestamp() {
    const auto news = readDictionary(newsFilePath());
    // The timestamp of the last item that processNewsData stored as its mark, or 0 when there is
    // none.
    return news ? QZNewsItem::newsItemWithDictionary(*news)->newsTimestamp() : 0;
}

void QZNews::processNewsData(const std::optional<platform::Dictionary>& news) {
    // Keeps this object alive through the delegate call below, even if the delegate lets go of it.
    auto self = shared_from_this();
    lastNewsData_ = news;
    ++newsDataCount_;
    // Used on the paths that accept no new item, so that an earlier item still pending on disk
    // gets its chance to be shown.
    const auto scheduleCachedNews = [this] {
        platform::RunLoop::main().performAfterDelay(shared_from_this(), kLoadCachedNewsDelay,
                                                    [this] { loadCachedNewsIfAny(); });
    };
    if (!news) {
        scheduleCachedNews();
        return;
    }
    auto item = QZNewsItem::newsItemWithDictionary(*news);
    const double now = platform::Clock::shared().now();
    item->setLocalReceivedTime(now);
    const double sent = QZAppsGrid::sharedAppsGrid()->lastDateCheck();
    // The duration runs from the grid's last date check to now: 50.0 to 50.25 is reported as
    // "250".
    QZEventReporting::logEvent("got-news", item, platform::Dictionary{{"duration", platform::format("%.0f", (now - sent) * 1000)}},
                               true);
    // The delegate hears of the item before any check, so also of items that are refused below.
    if (auto delegate = delegate_.lock())
        delegate->PelmoraNewsUpdateWithNewsItem(item);

    // Debug mode compares against 0, so the same item can be accepted again and again. An item
    // without a timestamp counts as 0 and is refused even then. With a stored 200, an item stamped
    // 200 is refused and 201 passes.
    const std::int64_t last = debugMode_ ? 0 : getNewsTimestamp();
    if (item->newsTimestamp() <= last) {
        QZEventReporting::logEventNoImpForNewsItemWithReason(item, news_reason::kOlderThanLast);
        scheduleCachedNews();
        return;
    }
    // The checks do not exclude each other: an item that fails several logs one report for each
    // reason.
    bool eligible = true;
    if (item->isAppWithNewsAppIdInstalled()) {
        QZEventReporting::logEventNoImpForNewsItemWithReason(item, news_reason::kAlreadyInstalledOnReceipt);
        eligible = false;
    }
    if (item->newsActionUrl() && getSmsMsgFromUrl(*item->newsActionUrl()) && !canUseSmsView()) {
        QZEventReporting::logEventNoImpForNewsItemWithReason(item, news_reason::kSmsNotSupported);
        eligible = false;
    }
    if (item->newsHTMLUrl() && !item->newsHTMLUrl()->empty()) {
        QZEventReporting::logEventNoImpForNewsItemWithReason(item, news_reason::kDialogNewsNotSupported);
        eligible = false;
    }
    if (eligible) {
        writeDictionary(newsSplashFilePath(), *news);
        // The picture path is the same for whichever item is pending. The old file has to go, or
        // loadCachedNewsIfAny would pair the new item with the previous picture.
        FileSystem::removeItem(newsSplashImagePath());
        splashScreenUpdated_ = true;
        // HTML pages load with their screen; until then the item waits on disk.
        if (!item->isHTMLNews())
            getNewsSplashImageFromServer(item, *news);
        // No cached lookup is scheduled on this path; for a picture item the announcement comes
        // from gotNewsSplashImageFromServer once the picture is stored.
        writeDictionary(newsFilePath(), *news);
        return;
    }
    // The mark moves on, so the item is never offered again.
    writeDictionary(newsFilePath(), *news);
    scheduleCachedNews();
}

void QZNews::getNewsSplashImageFromServer(const std::shared_ptr<QZNewsItem>& item, const platform::Dictionary& news) {
    auto request = QZAsyncHttpRequest::create(item->getImageUrlForNews().value_or(placeholderImageUrl()), "GET", true);
    request->setIsContentTypeJSON(false);
    // The callback holds the news object weakly and carries its own copy of the dictionary, which
    // lets the answer be matched against whatever is pending by then.
    request->setCallbackSelector(shared_from_this(), [weak = weakAs<QZNews>(), news](QZAsyncHttpRequest& done) {
        if (auto self = weak.lock())
            self->gotNewsSplashImageFromServer(done, news);
    });
    request->sendRequest();
}

void QZNews::gotNewsSplashImageFromServer(QZAsyncHttpRequest& request, const platform::Dictionary& news) {
    // On failure the pending dictionary stays without a picture, and loadCachedNewsIfAny does not
    // offer it in that state.
    if (!request.isHTTPSuccess() || !request.receivedData())
        return;
    // A late answer for an older item must not put it back over a newer pending one.
    const auto pending = getNewsSplashDict();
    const auto carried = QZNewsItem::newsItemWithDictionary(news);
    if (!pending)
        return;
    const auto stored = QZNewsItem::newsItemWithDictionary(*pending);
    // Timestamp and id must both match: an answer for 200/"a" is dropped when 201/"b" is pending.
    if (stored->newsTimestamp() != carried->newsTimestamp() || stored->newsId() != carried->newsId())
        return;
    // The picture must be on disk before the announcement, because loadCachedNewsIfAny treats its
    // existence as the sign that the item is complete.
    if (!FileSystem::writeFileAtomically(newsSplashImagePath(), *request.receivedData()))
        return;
    writeDictionary(newsSplashFilePath(), news);
    splashScreenUpdated_ = true;
    gotNewSplashScreenData();
}

std::shared_ptr<QZNewsItem> QZNews::loadCachedNewsIfAny(bool announce) {
    const auto pending = getNewsSplashDict();
    if (!pending)
        return nullptr;
    auto item = QZNewsItem::newsItemWithDictionary(*pending);
    // HTML items are not handed out here, and a picture item counts only once its picture has been
    // stored.
    if (item->isHTMLNews() || !FileSystem::exists(newsSplashImagePath()))
        return nullptr;
    // With announce false this is a plain lookup that neither notifies nor reports.
    if (announce)
        gotNewSplashScreenData();
    return item;
}

void QZNews::gotNewSplashScreenData() {
    auto self = shared_from_this();
    // After a splash has been shown in this run, a newly ready one is only reported. Its files are
    // left in place, so a later run can still find it.
    if (shownInThisRun_) {
        auto item = getNewsSplashDict() ? QZNewsItem::newsItemWithDictionary(*getNewsSplashDict()) : nullptr;
        QZEventReporting::logEventNoImpForNewsItem(
            item, platform::Dictionary{{"reason", news_reason::kAlreadyShown}, {"desc", news_reason::kDescNewSplashReady}});
        return;
    }
    notifySplashScreenReady();
}
