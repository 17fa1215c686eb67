/*
 * Runs reports through the shared reporter, from logging to the request the loopback server
 * receives. Counting a launch brings the reporter into being, logged reports join its queue, and
 * drain pumps the main loop on the manual clock until the queue is idle. A further launch drops
 * the process state but keeps the home's files, so what carries over between runs has come from
 * the queue file. The tests pin the retry limits, the capacity, the request parameters, the
 * conditions under which a report is refused, and the reports made on leaving the app.
 */
#include "TelemetryFixture.h"

#include "marketing/news/QZNews.h"

#include "platform/core/Format.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/ui/app/Application.h"

namespace telemetry_test {
namespace {

// A pending news item "splash" as the news manager stores it.
void storePendingNews() {
    // A failed ASSERT in a helper returns from the helper only, so the calling test runs on with
    // its failure recorded.
    ASSERT_TRUE(platform::PropertyList::writeFile(QZNews::newsSplashFilePath(),
                                                  platform::Value(platform::Dictionary{{"newsId", "splash"}}),
                                                  platform::PropertyList::Format::Xml));
}

// Two counters work together here: one for the run, which ends it at three failures, and one
// stored with each report, which drops it at five. The first run uses three tries on the error
// report. The second starts a fresh run count but finds the stored three, so two more failures
// reach five, and with only two failures in that run there is still room to send the no-imp
// report: 3 + 2 + 1 = 6 requests.
TEST_F(TelemetryTest, ThreeFailuresStopTheRunAndAReportIsDroppedAfterItsFifthFailure) {
    answerPath("/report/iphone/error", 500);
    countLaunch();
    report("error", "grid-load");
    report("no-imp", "grid-refreshing-1");
    drain();
    EXPECT_EQ(servedPaths(), std::vector<std::string>(3, "/report/iphone/error"))
        << "three failures end the run";
    // The report behind the failing one was not tried at all; the queue keeps its order and does
    // not skip ahead.
    EXPECT_EQ(queuedTypes(), (std::vector<std::string>{"error", "no-imp"}));
    const auto onDisk = archive();
    ASSERT_TRUE(onDisk && onDisk->isDictionary()) << "the queue stays on disk";

    nextLaunch();
    drain();
    const auto paths = servedPaths();
    ASSERT_EQ(paths.size(), 6u);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/report/iphone/error"), 5)
        << "two more tries, then dropped";
    EXPECT_EQ(paths.back(), "/report/iphone/no-imp") << "the next report goes out in the same run";
    EXPECT_EQ(queued(), 0u);

    nextLaunch();
    drain();
    EXPECT_EQ(served().size(), 6u) << "nothing left to send";
}

TEST_F(TelemetryTest, ASuccessResetsTheRunsFailureCountAndTheNextSendWaitsTheResendDelay) {
    // Report a takes 500, 500, 200 and report b the same. Without the reset on success, b's first
    // failure would be the run's third and would end it after four requests.
    script({500, 500, 200, 500, 500, 200});
    countLaunch();
    report("no-imp", "a");
    report("no-imp", "b");
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return !reporter()->isSendingEvent(); }));
    EXPECT_EQ(served().size(), 1u);
    // Stops at nine tenths of the delay, so a resend timer that fires early shows up as a second
    // request.
    runFor(QZEventReporting::kResendDelay * 0.9);
    EXPECT_FALSE(reporter()->isSendingEvent()) << "not before the resend delay";
    EXPECT_EQ(served().size(), 1u);
    drain();
    const auto all = served();
    ASSERT_EQ(all.size(), 6u) << "four failures in one run, each pair followed by a success";
    // Indexes 2 and 5 are the two successful answers, so a was finished before b was started.
    EXPECT_EQ(all[2].query.at("reason"), "a");
    EXPECT_EQ(all[5].query.at("reason"), "b");
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(reporter()->sessionRetryCount(), 0);
}

// The check looks at the size before adding: with 50 held the next report is taken and makes 51,
// with 51 held it is refused. Being offline keeps reports from leaving the queue and shifting the
// count.
TEST_F(TelemetryTest, TheQueueTakesAReportWhileItHoldsFiftyOrFewer) {
    reach->setStatus(platform::NetworkStatus::None);
    countLaunch();
    for (int i = 0; i < 50; ++i)
        report("no-imp", platform::format("r%d", i));
    ASSERT_EQ(queued(), 50u);
    report("no-imp", "fifty-first");
    EXPECT_EQ(queued(), 51u);
    report("no-imp", "fifty-second");
    EXPECT_EQ(queued(), 51u);
    EXPECT_TRUE(served().empty()) << "offline: nothing is sent";
}

TEST_F(TelemetryTest, ReportsCarryTheItemStandardAndSendersParametersSendersLast) {
    // Seeds the stored session count with 6, so the launch counted below makes this session 7.
    platform::UserDefaults::standard().setInteger("qzer_sct", 6);
    clock().setNow(1000);
    countLaunch();
    runFor(2.5);
    // The sender passes its own lc to collide with the standard parameter of that name; the second
    // report passes none and keeps the standard en.
    QZEventReporting::logEvent("no-imp", nullptr, platform::Dictionary{{"reason", "r"}, {"lc", "xx"}}, true);
    auto item = QZNewsItem::newsItemWithDictionary(
        {{"newsId", "n9"}, {"reportingId", "rid"}, {"rp", "true"}, {"appSession", 5}});
    // Logged at 1002.5 and received at 900, the item has been held for 102.5 seconds, hence the
    // cacheDuration of 102500.
    item->setLocalReceivedTime(900);
    QZEventReporting::logEventNoImpForNewsItemWithReason(item, "too-old");
    drain();
    const auto all = served();
    ASSERT_EQ(all.size(), 2u);
    const auto& plain = all[0].query;
    EXPECT_EQ(all[0].path, "/report/iphone/no-imp");
    EXPECT_EQ(plain.at("lc"), "xx") << "the sender's language wins";
    EXPECT_EQ(plain.at("sessions"), "8") << "count 7, no news item: count + 1";
    EXPECT_EQ(plain.at("currentSession"), "8");
    // The clock stands at 1002.5 when the report is logged, which gives 978308202500. The time is
    // that of logging, not of the later answer.
    EXPECT_EQ(plain.at("rts"), platform::format("%.0f", (1002.5 + 978307200) * 1000));
    EXPECT_EQ(plain.at("sessionDuration"), "2500");
    EXPECT_EQ(plain.at("appId"), "qztuftin");
    EXPECT_EQ(plain.at("v"), "1.2.3");
    EXPECT_EQ(plain.at("wifi"), "true");
    EXPECT_EQ(plain.at("lv"), "2.9.5");
    for (const char* key : {"uid", "model", "os"})
        EXPECT_FALSE(plain.at(key).empty()) << key;
    // Without a news item the key is left out altogether, not sent with an empty value.
    EXPECT_EQ(plain.count("newsId"), 0u);

    const auto& news = all[1].query;
    EXPECT_EQ(news.at("reason"), "too-old");
    EXPECT_EQ(news.at("newsId"), "n9");
    EXPECT_EQ(news.at("reportingId"), "rid");
    EXPECT_EQ(news.at("rp"), "true");
    // The value is the current count minus the item's session plus one: 7 - 5 + 1 = 3. With no
    // item nothing is subtracted, which gives the 8 above.
    EXPECT_EQ(news.at("sessions"), "3") << "received in session 5, reported in session 7";
    EXPECT_EQ(news.at("currentSession"), "3");
    EXPECT_EQ(news.at("cacheDuration"), "102500");
    EXPECT_EQ(news.at("lc"), "en");
}

// The device part of the path follows the current device profile, which is set here before the
// launch is counted.
TEST_F(TelemetryTest, ATabletReportsUnderIpad) {
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(platform::DeviceProfile::Kind::Pad));
    countLaunch();
    report("error", "grid-parse");
    drain();
    EXPECT_EQ(servedPaths(), std::vector<std::string>{"/report/ipad/error"});
}

// Three refusals in turn: no reporter yet, a grid without the address key, and a grid with an
// empty address. The reporting id can still be read while reporting is off, and a refused report
// does not create the queue file.
TEST_F(TelemetryTest, NothingIsQueuedBeforeTheSessionStartOrWithoutAReportingUrl) {
    report("no-imp", "early");
    EXPECT_EQ(reporter(), nullptr);
    writeGrid({{"reportingId", "grid-rid"}});
    countLaunch();
    EXPECT_FALSE(QZEventReporting::isReportingEnabled());
    EXPECT_EQ(QZEventReporting::getReportingId(), "grid-rid");
    writeGrid({{"reportingUrl", ""}});
    EXPECT_FALSE(QZEventReporting::isReportingEnabled()) << "an empty address is none";
    report("no-imp", "no-url");
    EXPECT_EQ(queued(), 0u);
    EXPECT_FALSE(platform::FileSystem::exists(QZEventReporting::dataFilePath()));
    drain();
    EXPECT_TRUE(served().empty());
}

// The last argument of logEventErrorForNewsItem decides what happens offline: true refuses the
// report, false queues it for later. A null item is accepted for errors.
TEST_F(TelemetryTest, ANoImpressionNeedsAnItemAndAnErrorMayNeedTheNetwork) {
    countLaunch();
    QZEventReporting::logEventNoImpForCacheNews("alert-view-shown");
    EXPECT_EQ(queued(), 0u) << "no splash item";
    reach->setStatus(platform::NetworkStatus::None);
    QZEventReporting::logEventErrorForNewsItem(nullptr, "grid-load", true);
    EXPECT_EQ(queued(), 0u) << "offline, only with a connection";
    QZEventReporting::logEventErrorForNewsItem(nullptr, "grid-parse", false);
    EXPECT_EQ(queuedTypes(), std::vector<std::string>{"error"});
}

struct ExitCase {
    const char* name;
    bool splash;
    bool online;
    bool multitasking;
    std::optional<std::string> reason; // nothing: no report
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of raw bytes.
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class ExitReportTest : public TelemetryTest, public ::testing::WithParamInterface<ExitCase> {};

// Both leaving events are fired in every case, and the queue must still hold exactly one exit
// report. With multitasking the background event makes it, with reason bg; without multitasking
// termination does, with reason exit.
TEST_P(ExitReportTest, LeavingQueuesAnExitReportSentAtTheNextLaunch) {
    const auto& c = GetParam();
    platform::DeviceProfile device;
    device.setOffers(platform::DeviceProfile::kMultitasking, c.multitasking);
    platform::DeviceProfile::setCurrent(device);
    countLaunch();
    if (c.splash)
        storePendingNews();
    if (!c.online)
        reach->setStatus(platform::NetworkStatus::None);
    // Each way of leaving; only the one the reporter listens to counts.
    platform::Application::shared().enterBackground();
    platform::Application::shared().terminate();
    // Gives a request that was wrongly started on leaving time to reach the server before the
    // check.
    runFor(0.1);
    EXPECT_TRUE(served().empty()) << "not sent while leaving";
    if (!c.reason) {
        EXPECT_EQ(queued(), 0u);
        return;
    }
    ASSERT_EQ(queuedTypes(), std::vector<std::string>{"exit"});

    reach->setStatus(platform::NetworkStatus::Wifi);
    platform::resetUiStateForTesting();
    nextLaunch();
    drain();
    const auto all = served();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].path, "/report/iphone/exit");
    // No load step was set in this test, so the report carries startup; the shown-news test below
    // sets one and sees it reported instead.
    EXPECT_EQ(all[0].query.at("step"), "startup");
    EXPECT_EQ(all[0].query.at("reason"), *c.reason);
    EXPECT_EQ(all[0].query.at("newsId"), "splash");
}

// The first two cases differ only in multitasking, and the last two each take away one
// precondition, the splash item or the connection. The names become test name suffixes, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Leaving, ExitReportTest,
                         ::testing::Values(ExitCase{"Background", true, true, true, "bg"},
                                           ExitCase{"Terminate", true, true, false, "exit"},
                                           ExitCase{"NoSplash", false, true, true, std::nullopt},
                                           ExitCase{"Offline", true, false, true, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The duration runs from the shown timestamp to the moment of leaving, in milliseconds: 4 seconds
// give 4000. The parameters are read from the queued item, without sending it.
TEST_F(TelemetryTest, TheExitReportOfAShownNewsTellsHowLongItWasShown) {
    countLaunch();
    auto news = QZNews::sharedNews();
    storePendingNews();
    news->setNewsLoadStep("news-show");
    news->setNewsShownTimestamp(clock().now());
    runFor(4);
    platform::Application::shared().enterBackground();
    ASSERT_EQ(queued(), 1u);
    const auto& params = reporter()->eventsToSend()->front()->params();
    EXPECT_EQ(params.get("step"), platform::Value("news-show"));
    EXPECT_EQ(params.get("duration"), platform::Value("4000"));
}

} // namespace
} // namespace telemetry_test

namespace telemetry_test {
namespace {

// Unlike an empty address, this text counts as an address, so the report is queued and tried. Each
// try fails without a request, yet is counted like a server failure, so the run still ends at
// three and the report, below its limit of five, is delivered once the grid names a working
// address.
TEST_F(TelemetryTest, AnAddressNoRequestCanBeMadeForCountsAsFailuresAndNeverStallsTheQueue) {
    writeGrid({{"reportingUrl", "no address at all"}});
    countLaunch();
    report("error", "grid-load");
    drain();
    EXPECT_FALSE(reporter()->isSendingEvent());
    EXPECT_EQ(reporter()->failedInRun(), 3);
    EXPECT_EQ(queued(), 1u) << "kept for a run with a usable address";

    writeGrid({{"reportingUrl", reportingUrl()}});
    nextLaunch();
    drain();
    EXPECT_EQ(servedPaths(), std::vector<std::string>{"/report/iphone/error"});
}

} // namespace
} // namespace telemetry_test
