/*
 * Collects telemetry reports in one archived queue and drains it one request at a time. logEvent
 * builds a report and hands it to addEventToQueue, which saves before it sends. sendNextEventToGAE
 * checks the gates and starts the oldest report; sendEventToGAECallback settles it and schedules
 * the next call, so the chain keeps itself going until a gate closes or the queue is empty. The
 * entry points reach the reporter through the shared marketing state, which startSession fills, so
 * reports logged before that are dropped.
 */
#include "marketing/analytics/QZEventReporting.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/news/QZNews.h"
#include "marketing/analytics/QZSessionCounter.h"
#include "marketing/tembrel/QZTembrel.h"
#include "marketing/detail/MarketingState.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/foundation/QZFileLib.h"
#include "shell/foundation/QZLocalizationLib.h"
#include "shell/net/QZReachabilityObserver.h"
#include "shell/foundation/QZUIDeviceHardware.h"
#include "shell/net/QZURLUtils.h"
#include "shell/foundation/QZUtils.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/ui/app/Application.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr char kRootKey[] = "er";
constexpr char kQueueKey[] = "ea";

// Both saveEvents and loadEvents call this first, because stored class names have to be mapped
// back to these types; call_once keeps repeated calls from registering them again.
void registerArchiveClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::ClassRegistry::registerClass<QZEventReporting>("QZEventReporting");
        platform::ClassRegistry::registerClass<QZEventReportingItem>("QZEventReportingItem");
    });
}

bool hasInternet() {
    return QZReachabilityObserver::sharedObserver()->hasInternetReachability();
}

} // namespace

// ---- class entry points

void QZEventReporting::logEvent(const std::string& type, const std::shared_ptr<QZNewsItem>& newsItem,
                                const std::optional<platform::Dictionary>& params, bool shouldSendNow) {
    auto reporter = sharedReporter();
    if (!reporter || type.empty() || !isReportingEnabled())
        return;
    // The limit is tested before the add: with 50 waiting the report goes in and makes 51, and
    // with 51 waiting the new one is dropped while the older ones stay.
    if (reporter->eventsToSend_ && reporter->eventsToSend_->size() > kMaxQueuedBeforeAdd)
        return;
    auto item = QZEventReportingItem::create(type, newsItem);
    item->addParams(reporter->getStandardReportingParams());
    item->addParams(params);
    reporter->addEventToQueue(item, shouldSendNow);
}

void QZEventReporting::logEventNoImpForNewsItem(const std::shared_ptr<QZNewsItem>& newsItem,
                                                const platform::Dictionary& params) {
    if (newsItem)
        logEvent("no-imp", newsItem, params, true);
}

void QZEventReporting::logEventNoImpForNewsItemWithReason(const std::shared_ptr<QZNewsItem>& newsItem,
                                                          const std::string& reason) {
    logEventNoImpForNewsItem(newsItem, platform::Dictionary{{"reason", reason}});
}

void QZEventReporting::logEventNoImpForCacheNews(const std::string& reason) {
    logEventNoImpForNewsItemWithReason(QZNews::getNewsSplashItem(), reason);
}

void QZEventReporting::logEventErrorForNewsItem(const std::shared_ptr<QZNewsItem>& newsItem,
                                                const std::string& reason, bool onlyIfNetConnection) {
    // Offline, the report is given up here and not queued; with the flag false it can still be
    // queued for a later send.
    if (onlyIfNetConnection && !hasInternet())
        return;
    logEvent("error", newsItem, platform::Dictionary{{"reason", reason}}, true);
}

void QZEventReporting::startSession() {
    auto& state = marketing::detail::marketingState();
    // The file is read only when the state holds no reporter. A later session keeps the queue in
    // memory and just gets fresh counters, which lets a reporter stopped by failures send again.
    if (!state.sharedReporter)
        state.sharedReporter = loadEvents();
    auto reporter = state.sharedReporter;
    reporter->resetSessionParams();
    reporter->sendNextEventToGAE();
}

bool QZEventReporting::isReportingEnabled() {
    const auto url = QZAppsGrid::sharedAppsGrid()->reportingUrl();
    // An absent URL and an empty one both count as off. logEvent then drops new reports, while
    // those already queued stay, as sendNextEventToGAE asks the same question.
    return url && !url->empty();
}

std::optional<std::string> QZEventReporting::getReportingId() {
    return QZAppsGrid::sharedAppsGrid()->reportingId();
}

std::shared_ptr<QZEventReporting> QZEventReporting::sharedReporter() {
    return marketing::detail::marketingState().sharedReporter;
}

std::string QZEventReporting::dataFilePath() {
    return platform::Sandbox::documentsPath() + "/nr.plist";
}

std::string QZEventReporting::debugLogPath() {
    return platform::Sandbox::documentsPath() + "/reporting_log.txt";
}

bool QZEventReporting::saveEvents(const std::shared_ptr<QZEventReporting>& reporter) {
    registerArchiveClasses();
    platform::Error error;
    if (platform::KeyedArchiver::archiveRootObject(reporter, dataFilePath(), kRootKey, &error))
        return true;
    platform::Log::error("QZEventReporting: cannot save the queue: " + error.localizedDescription());
    return false;
}

std::shared_ptr<QZEventReporting> QZEventReporting::loadEvents() {
    registerArchiveClasses();
    const auto path = dataFilePath();
    std::shared_ptr<QZEventReporting> reporter;
    if (platform::FileSystem::exists(path)) {
        reporter = std::dynamic_pointer_cast<QZEventReporting>(
            platform::KeyedUnarchiver::unarchiveObjectWithFile(path, kRootKey));
        // The next save would write over the reports it may hold.
        if (!reporter)
            QZFileLib::setAsideUnreadableFile(path, "telemetry queue");
    }
    if (!reporter)
        reporter = std::make_shared<QZEventReporting>();
    // Registration needs shared_from_this, which works only once a shared_ptr owns the reporter,
    // so it is done here and not in the constructor.
    reporter->initEventsReporting();
    return reporter;
}

void QZEventReporting::writeToDebugLog(const std::string& line) {
    platform::FileSystem::appendToFile(debugLogPath(), line);
}

// ---- the reporter

QZEventReporting::~QZEventReporting() {
    platform::NotificationCenter::defaultCenter().removeObserver(*this);
}

void QZEventReporting::initEventsReporting() {
    const bool multitasking = QZUtils::isMultitaskingApp();
    // The handler holds a weak pointer, so it does not keep the reporter alive; a strong one would
    // put off the destructor that removes the observer.
    std::weak_ptr<QZEventReporting> weak = std::static_pointer_cast<QZEventReporting>(shared_from_this());
    platform::NotificationCenter::defaultCenter().addObserver(
        weak_from_this(),
        multitasking ? platform::kApplicationDidEnterBackgroundNotification
                     : platform::kApplicationWillTerminateNotification,
        nullptr, [weak, multitasking](const platform::Notification&) {
            if (auto self = weak.lock())
                self->appWillExit(multitasking);
        });
}

platform::Dictionary QZEventReporting::getStandardReportingParams() const {
    platform::Dictionary params;
    params.set("uid", QZUtils::appUUID());
    if (const auto appId = QZAppsGridItem::getAppURLScheme())
        params.set("appId", *appId);
    params.set("v", QZAppsGridItem::getAppVersion());
    params.set("wifi",
               QZReachabilityObserver::sharedObserver()->hasWifiInternetReachability() ? "true" : "false");
    params.set("lv", QZTembrel::getLibVersion());
    params.set("model", QZUIDeviceHardware::platform());
    params.set("os", platform::DeviceProfile::current().systemVersion());
    params.set("lc", QZLocalizationLib::getUserLanguageSetting());
    return params;
}

void QZEventReporting::addEventToQueue(const std::shared_ptr<QZEventReportingItem>& item,
                                       bool shouldSendNow) {
    if (!eventsToSend_)
        eventsToSend_.emplace();
    eventsToSend_->push_back(item);
    // Saved before the send, so a written report is already on disk if the app ends while its
    // request is under way.
    save();
    if (shouldSendNow)
        sendNextEventToGAE();
}

void QZEventReporting::removeEventFromQueue(const std::shared_ptr<QZEventReportingItem>& item) {
    if (!eventsToSend_)
        return;
    auto& queue = *eventsToSend_;
    queue.erase(std::remove(queue.begin(), queue.end(), item), queue.end());
    save();
}

void QZEventReporting::sendNextEventToGAE() {
    // A closed gate simply ends the chain: no timer is set here to wait for the internet. The
    // queue moves again at the next session start or, below the retry limit, with the next report
    // logged to send now.
    if (!eventsToSend_ || eventsToSend_->empty() || retryLimitReached() || !hasInternet() ||
        !isReportingEnabled())
        return;
    auto item = eventsToSend_->front();
    if (isSendingEvent_)
        return;
    sendEventToGAE(item);
}

void QZEventReporting::sendEventToGAE(const std::shared_ptr<QZEventReportingItem>& item) {
    const auto reportingUrl = QZAppsGrid::sharedAppsGrid()->reportingUrl().value_or("");
    const bool pad =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    const auto url =
        platform::format("%@/%@/%@", platform::Value(reportingUrl), platform::Value(pad ? "ipad" : "iphone"),
                         platform::Value(item->type()));
    auto params = item->params();
    // Set on the local copy at each attempt, so the queued report's own parameters do not gain it,
    // and a value of that name given by a sender is replaced.
    params.set("currentSession", item->getCurrentSessionsCountString());
    const auto fullUrl = QZURLUtils::urlStringWithParameters(url, params);

    auto request = QZAsyncHttpRequest::createWithStringURL(fullUrl);
    request->setTimeoutInterval(kRequestTimeout);
    request->setRequestIdStr(item->getDescription());
    // The report travels with its request, so the answer settles the report it was sent for.
    auto self = std::static_pointer_cast<QZEventReporting>(shared_from_this());
    request->setCallbackSelector(
        self, [self, item](QZAsyncHttpRequest& done) { self->sendEventToGAECallback(done, item); });
    if (QZNews::sharedNews()->debugMode())
        writeToDebugLog(platform::format("%@ (R%d): %@\n", platform::Value(platform::Clock::shared().date()),
                                         item->retryCount(), platform::Value(fullUrl)));
    // Raised before sendRequest, because a failed start runs the callback at once and the callback
    // lowers it; raised afterwards, it would stay up and block the queue.
    isSendingEvent_ = true;
    if (!request->sendRequest()) {
        // A request that cannot start never calls back: count it as a failed attempt rather than
        // leave the queue waiting for the rest of the run.
        sendEventToGAECallback(*request, item);
    }
}

void QZEventReporting::sendEventToGAECallback(const QZAsyncHttpRequest& request,
                                              const std::shared_ptr<QZEventReportingItem>& item) {
    isSendingEvent_ = false;
    if (request.isHTTPSuccess()) {
        ++sentInRun_;
        removeEventFromQueue(item);
        // A success wipes the failure count, so two failures, a success and two more failures
        // leave it at 2 and sending goes on.
        resetSessionParams();
    } else {
        ++failedInRun_;
        ++sessionRetryCount_;
        item->setRetryCount(item->retryCount() + 1);
        // The count goes up before the test, so the fifth failure drops the report. If it fails
        // three times in one run, which reaches the session limit, the saved count of 3 means its
        // second failure in the next run removes it.
        if (item->retryCount() < kItemRetryLimit)
            save();
        else
            removeEventFromQueue(item);
    }
    auto self = shared_from_this();
    // Goes through the run loop instead of calling directly, so a series of requests that cannot
    // start does not nest callback inside callback. The gates are checked again on that later
    // call.
    platform::RunLoop::main().performAfterDelay(self, kResendDelay, [this] { sendNextEventToGAE(); });
}

void QZEventReporting::resetSessionParams() {
    isSendingEvent_ = false;
    sessionRetryCount_ = 0;
}

void QZEventReporting::appWillExit(bool background) {
    auto news = QZNews::sharedNews();
    auto splash = QZNews::getNewsSplashItem();
    if (!splash || !hasInternet())
        return;
    const std::string step = news->newsLoadStep().value_or("startup");
    platform::Dictionary params{{"step", step}, {"reason", background ? "bg" : "exit"}};
    if (step == "news-show")
        params.set("duration", QZUtils::getDurationStringInMs(platform::Clock::shared().now() -
                                                              news->newsShownTimestamp()));
    // Goes through the static logEvent, so the queue limit and the reporting URL check apply here
    // too. The report is queued and saved without starting a send.
    logEvent("exit", splash, params, false);
}

void QZEventReporting::save() {
    saveEvents(std::static_pointer_cast<QZEventReporting>(shared_from_this()));
}

void QZEventReporting::encodeWithCoder(platform::KeyedArchiver& coder) {
    // Only the queue is written. The run's failure and sent counters are left out, so a new run
    // starts them at 0.
    if (eventsToSend_)
        coder.encodeObjects(kQueueKey, *eventsToSend_);
    else
        coder.encodeValue(kQueueKey, platform::Value());
}

bool QZEventReporting::initWithCoder(platform::KeyedUnarchiver& coder) {
    // A queue that is present but not an array of reports is not ours to overwrite.
    if (auto raw = coder.decodeValueForKey(kQueueKey); raw && !raw->isArray())
        return false;
    eventsToSend_.emplace();
    // A missing key leaves the queue empty. An entry that decodes to another type is skipped, and
    // the remaining reports keep their stored order, which is the order they are sent in.
    if (auto objects = coder.decodeObjectArrayForKey(kQueueKey))
        for (auto& object : *objects)
            if (auto item = std::dynamic_pointer_cast<QZEventReportingItem>(object))
                eventsToSend_->push_back(std::move(item));
    return true;
}
