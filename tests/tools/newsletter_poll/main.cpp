// newsletter_poll --home H --server URL
//
// The newsletter status poll, headless on the manual clock: the application delegate with the
// home's character status and the product's pack table, the grid's start-up load against the
// maker's server at URL (its "iapuPacks" give the newsletter pack its toothpaste), then the poll
// that follows a sent subscription mail. Prints the toothpaste count, each status request with the
// clock time since the poll started and the answer, "pack given" when the newsletter pack was
// given, "poll stopped" once no further check is due, and the toothpaste count after. The run ends
// when the poll stops or after a day of clock time. Bad arguments print one error line and exit
// with status 2.

#include "tests/tools/common/GridToolHome.h"

#include "character/TuftinCharacterStatus.h"
#include "marketing/MarketingConstants.h"
#include "marketing/NewsletterController.h"
#include "marketing/RiduZoviRido.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "app/TuftinAppDelegate.h"
#include "store/purchase/PurchasePacks.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "platform/core/Log.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ToolArguments.h"

#include <cstdio>
#include <string>

namespace {

constexpr double kLongestRun = 86400;
constexpr std::string_view kAskedLine = "newsletter: status asked";
constexpr std::string_view kAnswerPrefix = "newsletter: status ";

struct Options {
    std::string home;
    std::string server;
    std::string host;
};

std::string parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    while (args.next()) {
        if (args.option("--home", o.home) || args.option("--server", o.server)) {
        } else {
            return "unexpected argument " + args.current();
        }
    }
    if (o.home.empty() || o.server.empty())
        return "--home and --server are required";
    const auto host = tools::serverHostOf(o.server);
    if (!host)
        return "--server wants an http URL, not '" + o.server + "'";
    o.host = *host;
    return {};
}

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (const auto error = parse(argc, argv, o); !error.empty()) {
        std::fprintf(stderr, "newsletter_poll: %s\n", error.c_str());
        return 2;
    }
    platform::Log::setWritesToStandardError(false);
    platform::ManualClockScope scope(platform::ManualClockScope::ExecutorKind::Inline,
                                     platform::SystemClock().now());
    tools::setUpGridToolHome(o.home, platform::DeviceProfile::Kind::RetinaPhone4Inch,
                             platform::NetworkStatus::Wifi, o.host);

    PurchasePacks::setSharedPurchasePacks(std::make_shared<TuftinPurchasePacks>());
    auto app = TuftinAppDelegate::create();
    TuftinAppDelegate::install(app);
    auto status = TuftinCharacterStatus::loadStatus();
    app->setCharacterStatus(status);

    bool gridLoaded = false;
    platform::NotificationCenter::defaultCenter().addObserver(
        kQZGridHasBeenLoadedNotification, nullptr, [&](const platform::Notification&) { gridLoaded = true; });
    auto grid = tools::makeApplicationGrid();
    grid->startUpGridLoadSequence();
    platform::testing::runMainLoopUntil([&] { return gridLoaded && grid->runningExtractions() == 0; }, 60);
    platform::testing::runMainLoopUntil(
        [] {
            return QZAsyncHttpRequest::registeredRequestCount() == 0 &&
                   QZAsyncHttpRequest::runningRequestCount() == 0;
        },
        60);
    std::printf("toothpaste %d\n", status->toothpasteCount());

    // The controller's log tells each request and its answer; the clock says when.
    auto& clock = platform::Clock::shared();
    const double start = clock.now();
    const auto sink = platform::Log::addSink([&](platform::LogLevel, const std::string& text) {
        if (text == kAskedLine)
            std::printf("request at %s: ", seconds(clock.now() - start).c_str());
        else if (text.starts_with(kAnswerPrefix)) {
            const std::string rest = text.substr(kAnswerPrefix.size());
            std::printf("%s\n", rest.substr(0, rest.find(';')).c_str());
        }
        std::fflush(stdout);
    });
    auto newsletter = NewsletterController::sharedNewsletter();
    newsletter->startCheckingForNewsletterSubscription();
    platform::RunLoop::main().runUntil([&] { return newsletter->newsletterCheckInterval() == 0; },
                                       kLongestRun);
    platform::testing::runMainLoopUntil(
        [] {
            return QZAsyncHttpRequest::registeredRequestCount() == 0 &&
                   QZAsyncHttpRequest::runningRequestCount() == 0;
        },
        60);
    platform::Log::removeSink(sink);

    if (status->newsletterDidReceiveReward())
        std::printf("pack given\n");
    std::printf(newsletter->newsletterCheckInterval() == 0 ? "poll stopped\n" : "poll running\n");
    std::printf("toothpaste %d\n", status->toothpasteCount());
    return 0;
}
