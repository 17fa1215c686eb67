// telemetry_run --home H --server URL [--report TYPE:REASON]...
//
// One launch's telemetry, headless on the manual clock: runs the grid's start-up sequence in the
// home against the maker's server at URL (the cached grid, or a fetched one) until the grid has
// loaded, which counts a launch and starts the telemetry queue's session; queues each --report
// (no news item, {"reason": REASON}, sent at once); runs the queue until it is idle and prints
//   queued Q sent S failed F left L
// (reports this run queued, answers that succeeded and failed, reports left in the queue). The
// device is online over Wi-Fi. Bad arguments print one error line and exit with status 2.

#include "marketing/MarketingConstants.h"
#include "marketing/analytics/QZEventReporting.h"
#include "marketing/RiduZoviRido.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ToolArguments.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Options {
    std::string home;
    std::string server;
    std::vector<std::pair<std::string, std::string>> reports; // type, reason
};

std::string parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    std::string value;
    while (args.next()) {
        if (args.option("--home", o.home) || args.option("--server", o.server)) {
        } else if (args.option("--report", value)) {
            const auto colon = value.find(':');
            if (colon == std::string::npos || colon == 0 || colon + 1 == value.size())
                return "--report wants TYPE:REASON, not '" + value + "'";
            o.reports.emplace_back(value.substr(0, colon), value.substr(colon + 1));
        } else {
            return "unexpected argument " + args.current();
        }
    }
    if (o.home.empty() || o.server.empty())
        return "--home and --server are required";
    if (!QZHttpProxyHelper::setServerUrl(o.server))
        return "--server wants an http URL, not '" + o.server + "'";
    return {};
}

std::size_t queueSize(const QZEventReporting& reporter) {
    return reporter.eventsToSend() ? reporter.eventsToSend()->size() : 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (const auto error = parse(argc, argv, o); !error.empty()) {
        std::fprintf(stderr, "telemetry_run: %s\n", error.c_str());
        return 2;
    }
    // Manual time from the real time, so the files of the home have their true ages.
    platform::ManualClockScope scope(platform::ManualClockScope::ExecutorKind::Inline,
                                     platform::SystemClock().now());
    platform::Sandbox::setHome(o.home);
    platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    platform::Services::install<platform::ReachabilityBackend>(
        std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::Wifi));

    bool gridLoaded = false;
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        kQZGridHasBeenLoadedNotification, nullptr, [&](const platform::Notification&) { gridLoaded = true; });
    RiduZoviRido::sharedRiduZoviRido()->startUpGridLoadSequence();
    platform::testing::runMainLoopUntil([&] { return gridLoaded; }, 60);
    platform::NotificationCenter::defaultCenter().removeObserver(observer);

    auto reporter = QZEventReporting::sharedReporter();
    if (!reporter) {
        std::fprintf(stderr, "telemetry_run: no launch was counted\n");
        return 1;
    }
    int queued = 0;
    for (const auto& [type, reason] : o.reports) {
        const auto before = queueSize(*reporter);
        QZEventReporting::logEvent(type, nullptr, platform::Dictionary{{"reason", reason}}, true);
        if (queueSize(*reporter) > before)
            ++queued;
    }
    // Answers arrive on the main loop; each is followed by the next send after the resend delay.
    // Idle: a delay passed with no answer and nothing in flight.
    for (;;) {
        platform::testing::runMainLoopUntil([&] { return !reporter->isSendingEvent(); }, 60);
        if (reporter->isSendingEvent())
            break; // an answer that never came
        const int answers = reporter->sentInRun() + reporter->failedInRun();
        platform::RunLoop::main().runFor(QZEventReporting::kResendDelay * 2);
        if (!reporter->isSendingEvent() && reporter->sentInRun() + reporter->failedInRun() == answers)
            break;
    }
    std::printf("queued %d sent %d failed %d left %zu\n", queued, reporter->sentInRun(),
                reporter->failedInRun(), queueSize(*reporter));
    return 0;
}
