/*
 * Loads a news item's page into a web view, from a cached index file when a matching one exists,
 * and reports how it went. For an index page with a usable hash but no matching copy,
 * loadWebViewNews hands over to getIndexFromCDN; the archive is stored and unpacked, and
 * loadWebViewNews runs again with fetching off, so a failed download ends at the online page. The
 * web view callbacks then settle the ready, error and first-load flags and log events for items
 * with a news id. The hooks at the end pass results to the shared QZNews unless a subclass
 * overrides them.
 */
#include "marketing/news/QZHTMLNewsViewController.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/analytics/QZEventReporting.h"
#include "marketing/QZExtractZip.h"
#include "marketing/news/QZNews.h"
#include "marketing/news/QZNewsItem.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/net/QZReachabilityObserver.h"
#include "shell/net/QZURLUtils.h"
#include "shell/foundation/QZUtils.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Url.h"

#include <algorithm>
#include <cctype>

using platform::FileSystem;

namespace {

double now1970() {
    // The clock counts from 2001; the offset gives seconds since 1970, the base of the times sent
    // to the page.
    return platform::Clock::shared().now() + platform::Date::kSecondsFrom1970To2001;
}

std::string milliseconds(double seconds) {
    // Whole milliseconds as text: 1.25 becomes "1250".
    return platform::format("%.0f", seconds * 1000);
}

bool deviceIsPad() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

bool isHexHash(const std::string& text) {
    // 40 hex digits is the length of a SHA-1. The unsigned char parameter matters, as isxdigit is
    // undefined for negative values.
    return text.size() == 40 && std::ranges::all_of(text, [](unsigned char c) { return std::isxdigit(c) != 0; });
}

} // namespace

std::shared_ptr<QZHTMLNewsViewController> QZHTMLNewsViewController::create(std::shared_ptr<QZNewsItem> item) {
    auto screen = std::make_shared<QZHTMLNewsViewController>();
    screen->setUpWithNewsItem(std::move(item));
    return screen;
}

void QZHTMLNewsViewController::setUpWithNewsItem(std::shared_ptr<QZNewsItem> item) {
    newsItem_ = std::move(item);
    canOpenExternalLinks_ = true;
    // Must be set before updateBaseOrientation, which reads it and does nothing on a phone.
    isIpad_ = deviceIsPad();
    updateBaseOrientation();
}

std::shared_ptr<QZHTMLNewsViewController> QZHTMLNewsViewController::self() {
    return std::static_pointer_cast<QZHTMLNewsViewController>(shared_from_this());
}

void QZHTMLNewsViewController::updateBaseOrientation() {
    if (isIpad_)
        QZBaseViewController::updateBaseOrientation();
}

bool QZHTMLNewsViewController::hasNewsId() const {
    return newsItem_ && newsItem_->newsId().has_value();
}

// ---- the load

void QZHTMLNewsViewController::loadWebViewNews(bool mayFetchContainer) {
    // mayFetchContainer is false for the call that follows a download attempt; without that, a
    // failed download would start the next one.
    if (!newsItem_)
        return;
    isFullPage_ = newsItem_->newsHTMLUrlFullPage().has_value();
    const auto page = isFullPage_ ? newsItem_->newsHTMLUrlFullPage() : newsItem_->newsHTMLUrl();
    if (!page)
        return;
    // An existing web view is reused; webViewDidFinishLoad drops it after a load with errors, and
    // a new one is made here.
    if (!htmlWebView_) {
        htmlWebView_ = platform::WebView::create(getWebViewFrame());
        htmlWebView_->setDelegate(weakAs<QZHTMLNewsViewController>());
    }
    bool cached = false;
    if (containerHash() && isIndexURL(*page)) {
        cached = hasCachedIndexHTML();
        if (!cached && mayFetchContainer) {
            getIndexFromCDN(*page);
            return;
        }
    }
    const std::string online = getIndexUrlWithParams(*page);
    // A fresh request starts with clean flags. This also clears the error left by a failed archive
    // download, so the online page can still become ready.
    isReadyToDisplay_ = false;
    isLoadError_ = false;
    didFirstLoad_ = false;
    didCallJSWhenVisible_ = false;
    std::string url = online;
    if (cached) {
        // The local file gets the same query as the online address, so the page receives its
        // parameters either way.
        url = platform::Url::fileUrl(getCachedIndexHTMLPath()).absoluteString();
        if (const auto query = QZURLUtils::getUrlParamsString(online))
            url += "?" + *query;
    }
    // The platform's web view keeps its own load timeout (kLoadTimeout is the one asked for).
    htmlWebView_->loadRequest(url);
}

// ---- the container cache

std::string QZHTMLNewsViewController::getCachedIndexDir() {
    return QZUtils::cachesPath(kContainerFolder);
}

std::string QZHTMLNewsViewController::getCachedIndexHTMLPath() {
    return getCachedIndexDir() + "/" + kIndexFileName;
}

std::string QZHTMLNewsViewController::getCachedZIPPathFromUrl(const std::string& url) {
    const std::string path = QZURLUtils::getUrlWithoutParams(url);
    // "news/ab.zip?x=1" gives "ab.zip" in the cache folder. Without a slash, rfind returns npos,
    // npos + 1 wraps to 0, and the whole text is the name.
    return getCachedIndexDir() + "/" + path.substr(path.rfind('/') + 1);
}

std::optional<std::string> QZHTMLNewsViewController::containerHash() {
    auto hash = QZAppsGrid::sharedAppsGrid()->newsZIPIndexSHA1();
    // A malformed hash counts as none, so the page is loaded online and the hash never gets into a
    // file address.
    if (!hash || !isHexHash(*hash))
        return std::nullopt;
    return hash;
}

// More than a query: when no matching index is found, it leaves an empty folder ready for the next
// archive.
bool QZHTMLNewsViewController::hasCachedIndexHTML() {
    const auto hash = containerHash();
    if (!hash)
        return false;
    const std::string folder = getCachedIndexDir();
    if (FileSystem::isDirectory(folder)) {
        const std::string index = getCachedIndexHTMLPath();
        // The hash is checked against the unpacked index file, not the archive, although the
        // archive is named after it.
        if (FileSystem::exists(index) && QZURLUtils::checkSHA1ForFile(index, *hash))
            return true;
        if (FileSystem::contentsOfDirectory(folder).empty())
            return false;
        // One container at a time: a stale or foreign one goes.
        FileSystem::removeItem(folder);
    }
    FileSystem::createDirectories(folder);
    return false;
}

bool QZHTMLNewsViewController::isIndexURL(const std::string& url) {
    const std::string path = QZURLUtils::getUrlWithoutParams(url);
    // Pages under the test prefix bypass the cache and load directly.
    return path.ends_with(std::string("/") + kIndexFileName) && !url.starts_with(kTestHostPrefix);
}

void QZHTMLNewsViewController::getIndexFromCDN(const std::string& pageUrl) {
    const auto hash = containerHash();
    if (!hash)
        return;
    const std::string page = QZURLUtils::getUrlWithoutParams(pageUrl);
    // The archive lies beside the page and is named by the hash: a page in "news/x/" gives
    // "news/x/", the hash and ".zip".
    const std::string container = page.substr(0, page.rfind('/')) + platform::format("/%@.zip", platform::Value(*hash));
    newsIndexZIPLoadTs1970_ = now1970();
    auto request = QZAsyncHttpRequest::create(container, "GET", true);
    request->setIsContentTypeJSON(false);
    request->setCallbackSelector(shared_from_this(), [weak = weakAs<QZHTMLNewsViewController>()](QZAsyncHttpRequest& done) {
        if (auto screen = weak.lock())
            screen->gotIndexFromCDN(done);
    });
    request->sendRequest();
}

void QZHTMLNewsViewController::gotIndexFromCDN(QZAsyncHttpRequest& request) {
    auto keepAlive = self();
    const auto& body = request.receivedData();
    const std::string zipPath = getCachedZIPPathFromUrl(request.urlStr());
    // The order matters: the folder must exist before the write, and neither is tried without a
    // successful reply and a body. A failure at any step is logged and leads to the online page.
    if (!request.isHTTPSuccess() || !body || !FileSystem::createDirectories(getCachedIndexDir()) ||
        !FileSystem::writeFileAtomically(zipPath, *body)) {
        didFailLoadingNews("zip-load-error");
        loadWebViewNews(false);
        return;
    }
    if (hasNewsId())
        QZEventReporting::logEvent("zip-load", newsItem_,
                                   platform::Dictionary{{"duration", milliseconds(now1970() - newsIndexZIPLoadTs1970_)}},
                                   true);
    // The member holds the extractor while it works, and the callback lets go of it as its last
    // step.
    unzip_ = QZExtractZip::create(zipPath, getCachedIndexDir(),
                                  [weak = weakAs<QZHTMLNewsViewController>()](const std::optional<platform::Error>& error) {
                                      auto screen = weak.lock();
                                      if (!screen)
                                          return;
                                      if (error)
                                          screen->didFailLoadingNews("zip-extract-error");
                                      // Runs after a failed extraction too. The load checks the
                                      // hash again, so a missing or wrong index file falls back to
                                      // the online page.
                                      screen->loadWebViewNews(false);
                                      screen->unzip_.reset();
                                  });
    unzip_->startExtracting();
}

std::string QZHTMLNewsViewController::getIndexUrlWithParams(const std::string& url) {
    auto news = QZNews::sharedNews();
    // Building the address also stamps the request time, from which webViewDidFinishLoad measures
    // the load duration.
    newsRequestTs1970_ = now1970();
    platform::Dictionary params;
    // A phone sends "false" even when held sideways.
    params.set("landscape", isIpad_ && isBaseOrientationLandscape() ? "true" : "false");
    params.set("appStartTs", milliseconds(news->appStartTime1970()));
    params.set("requestTs", milliseconds(newsRequestTs1970_));
    params.set("crpx", QZHttpProxyHelper::isProxyFallbackActive() ? "true" : "false");
    params.set("cwifi", QZReachabilityObserver::sharedObserver()->hasWifiInternetReachability() ? "true" : "false");
    if (newsItem_ && newsItem_->newsRewardedPush())
        params.set("rp", *newsItem_->newsRewardedPush());
    // The session, cache and reporting values are sent only while reporting is on.
    if (QZEventReporting::isReportingEnabled() && newsItem_) {
        params.set("sessions", newsItem_->getSessionsCountString());
        params.set("cacheDuration", newsItem_->getCachedDurationString());
        params.set("reportingUrl", QZAppsGrid::sharedAppsGrid()->reportingUrl().value_or(""));
    }
    return QZURLUtils::urlStringWithParameters(url, params);
}

void QZHTMLNewsViewController::didFailLoadingNews(const std::string& reason) {
    // Both callers go on to loadWebViewNews(false), which resets these flags if it issues a
    // request.
    isLoadError_ = true;
    isReadyToDisplay_ = false;
    if (hasNewsId())
        QZEventReporting::logEventErrorForNewsItem(newsItem_, reason, true);
}

// ---- web view callbacks

void QZHTMLNewsViewController::webViewDidStartLoad(platform::WebView&) {
    isReadyToDisplay_ = false;
    isLoadError_ = false;
}

void QZHTMLNewsViewController::webViewDidFinishLoad(platform::WebView& webView) {
    // The server's error page (a 404) is no news page: it counts as a failed load.
    if (const auto error = webView.httpError()) {
        didFailLoadWithError(webView, *error);
        return;
    }
    // One request gives one report: later finishes stop here until loadWebViewNews clears the
    // flag.
    if (didFirstLoad_)
        return;
    auto keepAlive = self();
    didFirstLoad_ = true;
    // Settled before callJSInit, since an override may check it, as the grid screen does.
    isReadyToDisplay_ = !isLoadError_;
    if (isPageReload_) {
        // Lowered before the call, so the script runs once for each time the flag is raised.
        isPageReload_ = false;
        callJSInit();
    }
    newsLoadedTs1970_ = now1970();
    if (hasNewsId()) {
        if (isReadyToDisplay_)
            QZEventReporting::logEvent("load", newsItem_,
                                       platform::Dictionary{{"duration", milliseconds(newsLoadedTs1970_ - newsRequestTs1970_)}},
                                       true);
        else
            QZEventReporting::logEventErrorForNewsItem(newsItem_, "cdn-load-finished-with-errors", true);
    }
    // The report may show the screen at once (its view load clears the flag): decide before it.
    const bool ready = isReadyToDisplay_;
    newsHTMLViewDidFinishLoading();
    // A page that loaded with errors is detached and released, so it can't be shown later or call
    // back.
    if (!ready && htmlWebView_) {
        htmlWebView_->setDelegate({});
        htmlWebView_->removeFromSuperview();
        htmlWebView_.reset();
    }
}

void QZHTMLNewsViewController::didFailLoadWithError(platform::WebView&, const platform::Error&) {
    // Records and logs the failure but does not call newsHTMLViewDidFinishLoading; a subclass that
    // must react, as the grid screen does, overrides this method and calls it too.
    isLoadError_ = true;
    isReadyToDisplay_ = false;
    if (hasNewsId())
        QZEventReporting::logEventErrorForNewsItem(newsItem_, "cdn-load", true);
}

// ---- hooks

void QZHTMLNewsViewController::newsHTMLViewDidFinishLoading() {
    QZNews::sharedNews()->newsHTMLViewDidFinishLoading(self());
}

void QZHTMLNewsViewController::didCloseDialogForHTMLNewsView() {
    QZNews::sharedNews()->didCloseDialogForHTMLNewsView(self());
}

// Ignored by default; the grid screen overrides it to tell its delegate.
void QZHTMLNewsViewController::didPreventLinkOpenWithUrl(const std::string&) {}
