// QZAppsGrid: the load cycle: the start-up sequence, the decision, the request, its answer, the
// extraction and the end of a cycle.

#include "marketing/grid/QZAppsGrid.h"

#include "marketing/grid/QZAppsGridInstalls.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/QZExtractZip.h"
#include "marketing/analytics/QZEventReporting.h"
#include "marketing/news/QZNews.h"
#include "marketing/analytics/QZSessionCounter.h"
#include "marketing/detail/GridDecision.h"
#include "marketing/detail/MarketingState.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/foundation/QZJSONArrayExt.h"
#include "shell/net/QZReachabilityObserver.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/UserDefaults.h"

using platform::FileSystem;

namespace {

bool hasInternet() {
    return QZReachabilityObserver::sharedObserver()->hasInternetReachability();
}

// The backend fallback flips at each failed first or second request.
void toggleProxyFallback() {
    if (QZHttpProxyHelper::isProxyFallbackActive()) {
        QZHttpProxyHelper::setProxyFallbackActive(false);
        return;
    }
    QZHttpProxyHelper::setLastPrimaryPingCheckToNow();
    QZHttpProxyHelper::setProxyFallbackActive(true);
}

std::string joined(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty())
            out += separator;
        out += item;
    }
    return out;
}

} // namespace

void QZAppsGrid::startUpGridLoadSequence() {
    // The groups as they are: asking through appsGridGroups() would parse the file lazily.
    if (groups_.empty())
        updateAppsGridFromFile();
    QZSessionCounter::increaseCount();
    updateGridItemsIfNeeded();
    if (!gridUpdateInProgress_) {
        postGridHasBeenLoadedNotification();
        preloadGridItemImages();
    }
}

void QZAppsGrid::updateGridItemsIfNeeded() {
    marketing::detail::GridDecisionInput in;
    in.cacheDate = FileSystem::modificationDate(dataFilePath());
    in.now = platform::Clock::shared().now();
    in.refreshInterval = appsGridRefreshInterval_;
    in.lastDateCheck = lastDateCheck_;
    in.forced = forceGridRefreshFlag_;
    in.newsSplashPending = QZNews::hasNewsSplashDict();
    in.lastFetchViaWifi = platform::UserDefaults::standard().boolForKey(kViaWifiKey);
    in.wifiReachable = QZReachabilityObserver::sharedObserver()->hasWifiInternetReachability();
    switch (marketing::detail::decideGridFetch(in)) {
    case marketing::detail::GridDecision::ForcedFetch:
        forceGridRefreshFlag_ = false;
        updateGridItems(std::nullopt);
        break;
    case marketing::detail::GridDecision::Fetch:
        updateGridItems(std::nullopt);
        break;
    case marketing::detail::GridDecision::CheckReachability:
        QZHttpProxyHelper::checkIfPrimaryAddressReachable();
        break;
    }
}

bool QZAppsGrid::updateGridItems(const std::optional<std::string>& idString) {
    if (!hasInternet())
        return false;
    auto news = QZNews::sharedNews();
    if (!news->newsLoadStep())
        news->setNewsLoadStep("grid-check");
    const bool firstOfSession = gridRequestsCounterPerSession_ == 0;
    ++gridRequestsCounter_;
    ++gridRequestsCounterPerSession_;
    const std::optional<std::string> id = !idString && firstOfSession ? std::optional<std::string>(kFirstRequestId)
                                                                        : idString;
    const bool getNews = id == kFirstRequestId || id == kSecondRequestId;
    const std::string url =
        createGridUrlWithParams(appsGridBaseURL_, QZAppsGridItem::getAppURLScheme().value_or(""), getNews);
    lastDateCheck_ = platform::Clock::shared().now();

    auto request = QZAsyncHttpRequest::create(url, "POST", true);
    request->setCallbackSelector(shared_from_this(), [weak = weakAs<QZAppsGrid>()](QZAsyncHttpRequest& done) {
        if (auto self = weak.lock())
            self->updateGridItemsCallback(done);
    });
    request->setTimeoutInterval(QZHttpProxyHelper::isDevelGAEUsed() ? kDevelRequestTimeout : kRequestTimeout);
    request->setAcceptEncodingGZip(false);
    request->setRequestIdStr(id.value_or(""));
    request->setRequestId(gridRequestsCounter_);
    std::string body = "ia=";
    const auto items = allGridItems();
    if (!items.empty()) {
        auto installs = QZAppsGridInstalls::sharedInstalls();
        installs->updateInstalledAppsWithLocalGridApps(items, false);
        body += joined(installs->getInstalledAppsArray(), ",");
    }
    request->sendRequestWithBody(body);
    gridUpdateInProgress_ = true;
    news->setDidStartNewNewsRequest(true);
    return true;
}

void QZAppsGrid::updateGridItemsCallback(QZAsyncHttpRequest& request) {
    auto self = shared_from_this();
    const bool success = request.isHTTPSuccess();
    const std::string idString = request.requestIdStr();
    const int requestId = request.requestId();
    if (!success && (idString == kFirstRequestId || idString == kSecondRequestId)) {
        toggleProxyFallback();
        if (idString == kFirstRequestId) {
            if (updateGridItems(kSecondRequestId))
                return;
            // The resend found no internet: the cycle ends as a failed resend would, or it
            // would stay open for the whole run.
            toggleProxyFallback();
            gridLoadDone(request.getErrorString(), std::nullopt, false, requestId);
            return;
        }
    }
    if (success && requestId > gridRequestsMaxIdCompleted_)
        gridRequestsMaxIdCompleted_ = requestId;
    // Answers older than the newest success are dropped: a slow request must not overwrite a
    // newer grid.
    if (requestId < gridRequestsMaxIdCompleted_)
        return;
    if (!success) {
        gridLoadDone(request.getErrorString(), std::nullopt, false, requestId);
        return;
    }
    const bool viaWifi = request.urlStr().find("wifi=true") != std::string::npos;
    extractAnswer(requestId, request.receivedData().value_or(platform::Data{}), viaWifi);
}

void QZAppsGrid::extractAnswer(int requestId, const platform::Data& body, bool viaWifi) {
    // Each request unzips into a folder of its own, so overlapping answers never share files.
    const std::string folder = getGridZIPDir(requestId);
    FileSystem::removeItem(folder);
    FileSystem::createDirectories(folder);
    FileSystem::writeFileAtomically(getGridZIPPath(requestId), body);
    auto zip = QZExtractZip::create(
        getGridZIPPath(requestId), folder,
        // The completion keeps the grid alive until the extraction has ended.
        [self = sharedAs<QZAppsGrid>(), requestId, viaWifi](const std::optional<platform::Error>& error) {
            self->finishExtraction(requestId, error, viaWifi);
        });
    zips_[requestId] = zip;
    zip->startExtracting();
}

void QZAppsGrid::finishExtraction(int requestId, const std::optional<platform::Error>& error, bool viaWifi) {
    std::optional<std::string> errorText;
    if (error)
        errorText = platform::format("%s error %lld", error->domain, static_cast<long long>(error->code));
    gridLoadDone(errorText, getGridExtractedZIPPath(requestId), viaWifi, requestId);
    FileSystem::removeItem(getGridZIPDir(requestId));
    zips_.erase(requestId);
}

void QZAppsGrid::gridLoadDone(const std::optional<std::string>& error, const std::optional<std::string>& zipExtractPath,
                              bool gridViaWifi, int requestId) {
    auto self = shared_from_this();
    const bool firstLoad = !cachedGridExists();
    std::optional<platform::Data> bytes;
    if (!error && zipExtractPath)
        bytes = FileSystem::readFile(*zipExtractPath);
    std::string reason = zipExtractPath ? "grid-zip-extract" : "grid-load";
    std::optional<platform::Dictionary> document;
    if (bytes) {
        // Parsed before it is saved: a document that does not parse must not replace a good cache.
        const auto parsed = QZJSONArrayExt::getDictionaryFromJSONStr(platform::Value(std::string(bytes->begin(), bytes->end())));
        if (parsed && parsed->isDictionary())
            document = *parsed->dictionary();
        else
            reason = "grid-parse";
    }
    if (document && requestId < gridRequestsMaxIdSaved_) {
        // A newer request already saved its document while this one was being unzipped.
        platform::Log::info(platform::format("grid: answer %d dropped, %d is newer", requestId, gridRequestsMaxIdSaved_));
    } else if (document) {
        gridRequestsMaxIdSaved_ = std::max(gridRequestsMaxIdSaved_, requestId);
        lastLoadFailureReason_.reset();
        saveGridData(*bytes);
        auto& defaults = platform::UserDefaults::standard();
        defaults.setBool(kViaWifiKey, gridViaWifi);
        updateAppsGridWithJSONDict(document, false);
        refreshGridImages();
        usageTimeGridUpdateSuccess();
        QZAppsGridInstalls::sharedInstalls()->updateInstalledAppsWithServerGridApps(allGridItems());
        updateGridItemsCallbackSuccess(firstLoad);
        QZHttpProxyHelper::checkIfPrimaryAddressReachable();
    } else {
        if (error)
            platform::Log::info("grid: load failed: " + *error);
        lastLoadFailureReason_ = reason;
        usageTimeGridUpdateFailure();
        updateGridItemsCallbackFailed(firstLoad);
        reportGridError(reason, reason != "grid-parse");
    }
    QZNews::sharedNews()->setDidEndNewNewsRequest(true);
    gridUpdateInProgress_ = false;
    postGridHasBeenLoadedNotification();
}

void QZAppsGrid::reportGridError(const std::string& reason, bool onlyIfNetConnection) {
    QZEventReporting::logEventErrorForNewsItem(QZNews::getNewsSplashItem(), reason, onlyIfNetConnection);
}
