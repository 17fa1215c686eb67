#pragma once

// QZEventReporting: the marketing library's telemetry queue. Reports about news and splash
// promotions and grid failures wait in a queue that is archived to Documents/"nr.plist" (root
// "er", queue "ea") after every change, and are sent one at a time as GET requests to
// "<grid reportingUrl>/<ipad|iphone>/<type>". A run stops sending after three failures since its
// last success; a report is dropped after its fifth failure over all runs; the queue holds at
// most 51 reports. Nothing is queued before the run's session start (QZSessionCounter) or while
// the grid has no reporting URL. The shared reporter lives from the first session start to the
// end of the run. Main thread only.
//
//   QZEventReporting::logEventNoImpForCacheNews("alert-view-shown");
//   QZEventReporting::logEvent("error", nullptr, Dictionary{{"reason", "grid-load"}}, true);

#include "marketing/analytics/QZEventReportingItem.h"

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/foundation/data/Coding.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAsyncHttpRequest;
class QZNewsItem;

class QZEventReporting : public platform::Object, public platform::Coding {
public:
    static constexpr int kMaxQueuedBeforeAdd = 50; // a report is accepted while the queue holds 50 or fewer
    static constexpr int kSessionRetryLimit = 2;   // sending stops once a run's failures exceed it
    static constexpr int kItemRetryLimit = 5;      // failures over all runs that drop a report
    static constexpr double kRequestTimeout = 30;
    static constexpr double kResendDelay = 0.01;

    // ---- entry points of the other parts of the app
    // Queues a report of the type about the news item (or none), with the sender's parameters
    // last so that they win; with sendNow the queue starts sending.
    static void logEvent(const std::string& type, const std::shared_ptr<QZNewsItem>& newsItem,
                         const std::optional<platform::Dictionary>& params, bool shouldSendNow);
    // "no-imp" about the item, sent now; nothing without an item.
    static void logEventNoImpForNewsItem(const std::shared_ptr<QZNewsItem>& newsItem,
                                         const platform::Dictionary& params);
    static void logEventNoImpForNewsItemWithReason(const std::shared_ptr<QZNewsItem>& newsItem,
                                                   const std::string& reason);
    // "no-imp" about the news manager's current splash item.
    static void logEventNoImpForCacheNews(const std::string& reason);
    // "error" {"reason": reason}, sent now; nothing when onlyIfNetConnection and offline.
    static void logEventErrorForNewsItem(const std::shared_ptr<QZNewsItem>& newsItem,
                                         const std::string& reason, bool onlyIfNetConnection);

    // Once per session: loads the shared reporter when there is none, resets its run counters and
    // sends the next report.
    static void startSession();
    // The grid has a reporting URL.
    static bool isReportingEnabled();
    static std::optional<std::string> getReportingId();
    // The shared reporter; nullptr before the run's first session start.
    static std::shared_ptr<QZEventReporting> sharedReporter();

    // Documents/"nr.plist" and Documents/"reporting_log.txt".
    static std::string dataFilePath();
    static std::string debugLogPath();
    // Writes the reporter to "nr.plist" atomically; false when it could not be written.
    static bool saveEvents(const std::shared_ptr<QZEventReporting>& reporter);
    // The reporter of "nr.plist" (registered for the leaving notification); a new empty one when
    // the file is missing or unreadable; an unreadable file is first set aside as "nr.plist.bad".
    static std::shared_ptr<QZEventReporting> loadEvents();
    // Appends the line (UTF-8) to "reporting_log.txt", creating it.
    static void writeToDebugLog(const std::string& line);

    // ---- the reporter
    QZEventReporting() = default;
    ~QZEventReporting() override;

    // Registers for did-enter-background in a multitasking app, else for will-terminate.
    void initEventsReporting();
    // "uid", "appId", "v", "wifi", "lv", "model", "os", "lc".
    platform::Dictionary getStandardReportingParams() const;
    void addEventToQueue(const std::shared_ptr<QZEventReportingItem>& item, bool shouldSendNow);
    void removeEventFromQueue(const std::shared_ptr<QZEventReportingItem>& item);
    // The run has failed more than kSessionRetryLimit times since its last success.
    bool retryLimitReached() const { return sessionRetryCount_ > kSessionRetryLimit; }
    void sendNextEventToGAE();
    void sendEventToGAE(const std::shared_ptr<QZEventReportingItem>& item);
    void sendEventToGAECallback(const QZAsyncHttpRequest& request,
                                const std::shared_ptr<QZEventReportingItem>& item);
    void resetSessionParams();
    // Queues an "exit" report about the splash item (not sent now) when there is one and the
    // internet is reachable: background YES from did-enter-background, NO from will-terminate.
    void appWillExit(bool background);

    // The queue, oldest first; nothing until the first report of a new reporter.
    const std::optional<std::vector<std::shared_ptr<QZEventReportingItem>>>& eventsToSend() const {
        return eventsToSend_;
    }
    void setEventsToSend(std::optional<std::vector<std::shared_ptr<QZEventReportingItem>>> events) {
        eventsToSend_ = std::move(events);
    }
    bool isSendingEvent() const { return isSendingEvent_; }
    int sessionRetryCount() const { return sessionRetryCount_; }
    // Answers this reporter had in the run, successful and failed (diagnostics; not archived).
    int sentInRun() const { return sentInRun_; }
    int failedInRun() const { return failedInRun_; }

    std::string className() const override { return "QZEventReporting"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

private:
    void save();

    bool isSendingEvent_ = false;
    int sessionRetryCount_ = 0;
    int sentInRun_ = 0;
    int failedInRun_ = 0;
    std::optional<std::vector<std::shared_ptr<QZEventReportingItem>>> eventsToSend_;
};
