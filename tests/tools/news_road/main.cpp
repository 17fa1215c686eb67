// news_road: plays N launches of the news pipeline against a server, headless on the manual clock,
// and prints per launch what happened to the news:
//   run1 stored ready refused first-start-s1
//   run2 shown
// "stored": a received item became the pending one; "ready": the news manager announced it (with
// --html: "container ok" when the page came from a valid container, and "loaded file|online
// ready|failed" instead);
// "refused <reason>": a pending check said no and reported why; "shown": a news screen came up
// (saved to --screenshot when given). The delegate is a quiet screen: it answers NO to push and
// sign-on and asks for pending news 0.01 s after each start and at every announcement.
//
//   news_road --home H --server URL --runs N [--device iphone|iphone5|ipad] [--retina]
//             [--screenshot FILE] [--html [--tap URL] [--close]]
//
// --tap injects a tap on a link of the shown page and --close taps its close button once it shows;
// what the platform was asked to open is printed ("opened URL"), and "closed" when it closed.
//
// A bad option is one error line and exit 2.

#include "tests/tools/common/GridToolHome.h"
#include "../common/DeviceOption.h"

#include "marketing/grid/AppsGridOffers.h"
#include "marketing/MarketingState.h"
#include "marketing/news/PelmoraNews.h"
#include "marketing/news/QZHTMLNewsViewController.h"
#include "marketing/analytics/QZEventReporting.h"
#include "marketing/news/QZNewsDelegate.h"
#include "marketing/RiduZoviRido.h"

#include "shell/net/QZAsyncHttpRequest.h"

#include "platform/core/Log.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/data/Url.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ToolArguments.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/UiState.h"
#include "platform/ui/app/UrlOpener.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string home;
    std::string server;
    int runs = 1;
    std::string device = "iphone5";
    bool retina = false;
    std::string screenshot;
    bool html = false;
    std::string tap;
    bool close = false;
};

std::optional<std::string> parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    std::string value;
    while (args.next()) {
        if (args.option("--home", o.home) || args.option("--server", o.server) ||
            args.option("--screenshot", o.screenshot)) {
        } else if (args.option("--runs", value)) {
            if (!platform::testing::parseNumber(value, o.runs) || o.runs < 1 || o.runs > 100)
                return "bad --runs " + value + " (1 to 100)";
        } else if (args.option("--device", value)) {
            if (!tools::isDeviceName(value))
                return "bad --device " + value + " (iphone, iphone5 or ipad)";
            o.device = value;
        } else if (args.flag("--retina")) {
            o.retina = true;
        } else if (args.flag("--html")) {
            o.html = true;
        } else if (args.flag("--close")) {
            o.close = true;
        } else if (args.option("--tap", o.tap)) {
        } else {
            return "unexpected argument " + args.current();
        }
    }
    if (o.home.empty() || o.server.empty())
        return "usage: news_road --home H --server URL --runs N [--device iphone|iphone5|ipad] [--retina] "
               "[--screenshot FILE] [--html [--tap URL] [--close]]";
    if (!o.html && (o.close || !o.tap.empty()))
        return "--tap and --close need --html";
    if (!tools::serverHostOf(o.server))
        return "bad --server " + o.server;
    return std::nullopt;
}

// The last queued telemetry report, to tell a new one from what was queued before.
std::shared_ptr<QZEventReportingItem> lastReport() {
    auto reporter = QZEventReporting::sharedReporter();
    if (!reporter || !reporter->eventsToSend() || reporter->eventsToSend()->empty())
        return nullptr;
    return reporter->eventsToSend()->back();
}

// The main screen, as far as the news is concerned: it never holds news back itself.
class QuietScreen : public platform::Object, public QZNewsDelegate {
public:
    QuietScreen(std::shared_ptr<platform::ViewController> parent, bool html) : parent_(std::move(parent)), html_(html) {}

    void PelmoraNewsUpdateWithNewsItem(const std::shared_ptr<QZNewsItem>& item) override {
        // The manager stores the item right after telling: look on the next turn.
        auto self = shared_from_this();
        platform::RunLoop::main().post([this, self, item] {
            const auto pending = QZNews::getNewsSplashItem();
            if (pending && pending->newsTimestamp() == item->newsTimestamp() && pending->newsId() == item->newsId())
                steps.push_back("stored");
        });
    }
    void PelmoraNewsNewSplashScreenReady() override {
        if (auto page = PelmoraNews::sharedNews()->newsHTMLView(); html_ && page) {
            const auto web = page->htmlWebView();
            const bool fromFile = web && web->currentURL().starts_with("file:");
            if (fromFile)
                steps.push_back("container ok");
            else if (QZHTMLNewsViewController::containerHash())
                steps.push_back("container failed");
            steps.push_back(std::string("loaded ") + (fromFile ? "file " : "online ") +
                            (page->isReadyToDisplay() ? "ready" : "failed"));
        } else {
            steps.push_back("ready");
        }
        askForNews();
    }
    void PelmoraNewsDidClose() override { steps.push_back("closed"); }
    void askForNews() {
        auto news = PelmoraNews::sharedNews();
        const auto before = lastReport();
        if (news->hasPendingNewsToShow()) {
            news->showPendingNews(parent_);
            steps.push_back("shown");
            shown = true;
            return;
        }
        const auto report = lastReport();
        if (report && report != before && report->type() == "no-imp") {
            const auto* reason = report->params().find("reason");
            const std::string step = "refused " + (reason && reason->isString() ? *reason->string() : std::string("?"));
            // The same refusal asked again says nothing new.
            if (steps.empty() || steps.back() != step)
                steps.push_back(step);
        }
    }

    std::vector<std::string> steps;
    bool shown = false;

private:
    std::shared_ptr<platform::ViewController> parent_;
    bool html_ = false;
};

bool settled(const std::shared_ptr<QZAppsGrid>& grid) {
    auto reporter = QZEventReporting::sharedReporter();
    auto page = PelmoraNews::sharedNews()->newsHTMLView();
    return QZAsyncHttpRequest::registeredRequestCount() == 0 && !grid->gridUpdateInProgress() &&
           grid->runningExtractions() == 0 && (!reporter || !reporter->isSendingEvent()) &&
           (!page || (!page->unzip() && (!page->htmlWebView() || !page->htmlWebView()->isLoading())));
}

// The shown page: a tap on a link, or the close button once it shows.
void actOnThePage(const Options& options, QuietScreen& screen, const std::shared_ptr<QZAppsGrid>& grid) {
    auto page = PelmoraNews::sharedNews()->newsHTMLView();
    auto opener = std::make_shared<platform::RecordingUrlOpener>();
    platform::Services::install<platform::UrlOpener>(opener);
    platform::RunLoop::main().runFor(QZHTMLNewsViewController::kCloseButtonDelay + 0.5);
    if (page && !options.tap.empty() && page->htmlWebView())
        page->htmlWebView()->followLink(options.tap);
    else if (page && options.close && page->btnClose() && !page->btnClose()->isHidden())
        page->btnClose()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    // The tap is decided on the next turn; a redirect resolution shows its overlay until it ends.
    platform::RunLoop::main().runFor(0.1);
    platform::testing::runMainLoopUntil([&] { return settled(grid) && !page->activityView(); }, 60);
    platform::RunLoop::main().runFor(1.0);
    for (const auto& url : opener->openedUrls())
        screen.steps.push_back("opened " + url);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const auto error = parse(argc, argv, options)) {
        std::fprintf(stderr, "news_road: %s\n", error->c_str());
        return 2;
    }
    platform::Log::setWritesToStandardError(false);
    platform::ManualClockScope clock(platform::ManualClockScope::ExecutorKind::Inline, platform::SystemClock().now());
    tools::setUpGridToolHome(options.home, tools::deviceKind(options.device, options.retina),
                             platform::NetworkStatus::Wifi, *tools::serverHostOf(options.server));

    for (int run = 1; run <= options.runs; ++run) {
        // A launch: fresh process state, the screen, the managers in the application's order.
        resetMarketingStateForTesting();
        platform::resetUiStateForTesting();
        auto window = platform::Window::create();
        window->makeKeyAndVisible();
        auto parent = platform::ViewController::create();
        window->setRootViewController(parent);
        auto screen = std::make_shared<QuietScreen>(parent, options.html);
        auto news = PelmoraNews::sharedNews();
        auto grid = tools::makeApplicationGrid();
        news->checkForNewsIfNeeded(screen);
        grid->startUpGridLoadSequence();
        platform::RunLoop::main().performAfterDelay(screen, 0.01, [screen] { screen->askForNews(); });
        platform::RunLoop::main().runFor(0.01);

        // Until nothing is in flight for a while (delayed announcements included).
        for (int quiet = 0; quiet < 3;) {
            if (!platform::testing::runMainLoopUntil([&] { return settled(grid); }, 60)) {
                std::fprintf(stderr, "news_road: run %d did not settle\n", run);
                return 1;
            }
            platform::RunLoop::main().runFor(0.5);
            quiet = settled(grid) ? quiet + 1 : 0;
        }
        if (screen->shown && !options.screenshot.empty()) {
            platform::RunLoop::main().runFor(1.0);
            if (!platform::renderWindowToPng(window, options.screenshot)) {
                std::fprintf(stderr, "news_road: cannot write %s\n", options.screenshot.c_str());
                return 1;
            }
        }
        if (screen->shown && options.html)
            actOnThePage(options, *screen, grid);
        std::string line = "run" + std::to_string(run);
        for (const auto& step : screen->steps)
            line += " " + step;
        std::printf("%s\n", line.c_str());
    }
    return 0;
}
