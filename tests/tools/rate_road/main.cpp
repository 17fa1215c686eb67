// rate_road: the rate dialog over a plain screen, with the grid fetched from the maker's server,
// answered by injected touches: a drag over the stars, "OK", then typing and "SEND" on the
// comment screen, or "RATE" on the store screen (or the close button with --close).
//
//   rate_road --home H --server URL --stars N [--comment TEXT] [--close] [--device iphone|iphone5|ipad]
//             [--landscape] [--screenshot FILE]
//
// Prints the analytics events of the dialog, "finished YES|NO" (as the saved ask record holds it,
// in a fresh home) and the link opened, if any;
// --screenshot saves the last screen before the dialog closes. A bad option is one error line and
// exit 2.

#include "tests/tools/common/DeviceOption.h"
#include "tests/tools/common/GridToolHome.h"
#include "marketing/MarketingConstants.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/rate/QZRateApp.h"
#include "marketing/rate/QZRateThisAppStarView.h"
#include "marketing/rate/QZRateThisAppView.h"
#include "marketing/rate/QZRateThisAppCommentTextField.h"
#include "marketing/RiduZoviRido.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/foundation/data/Json.h"
#include "platform/core/Log.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/data/Url.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ToolArguments.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/app/UrlOpener.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

struct Options {
    std::string home;
    std::string server;
    // Stays -1 until parse has checked the text; after a successful parse it is 1 to 5.
    int stars = -1;
    std::optional<std::string> comment;
    bool close = false;
    std::string device = "iphone5";
    bool landscape = false;
    std::string screenshot;
};

// Gives the host, followed by a colon and the port if the URL names one: host h with port 8080
// becomes "h:8080". An unreadable URL or one without a host gives nullopt, which parse uses as its
// test of --server.
std::optional<std::string> hostOf(const std::string& url) {
    auto parsed = platform::Url::parse(url);
    if (!parsed || parsed->host().empty())
        return std::nullopt;
    return parsed->port() ? parsed->host() + ":" + std::to_string(*parsed->port()) : parsed->host();
}

// Returns nullopt on success and the error text otherwise, the reverse of a function that returns
// a result.
std::optional<std::string> parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    // The stars are kept as text until the loop ends, so a missing option and a bad value get
    // different messages.
    std::string stars, comment;
    while (args.next()) {
        if (args.option("--home", o.home) || args.option("--server", o.server) || args.option("--stars", stars) ||
            args.option("--device", o.device) || args.option("--screenshot", o.screenshot))
            continue;
        if (args.option("--comment", comment)) {
            o.comment = comment;
        } else if (args.flag("--landscape")) {
            o.landscape = true;
        } else if (args.flag("--close")) {
            o.close = true;
        } else {
            return "unexpected argument " + args.current();
        }
    }
    if (o.home.empty() || o.server.empty() || stars.empty())
        return "usage: rate_road --home H --server URL --stars N [--comment TEXT] [--close] "
               "[--device iphone|iphone5|ipad] [--landscape] [--screenshot FILE]";
    // Exactly one digit is accepted, so "05" and "10" are refused along with "0" and "6". This
    // also makes the subtraction below enough to get the number.
    if (stars.size() != 1 || stars[0] < '1' || stars[0] > '5')
        return "--stars must be 1 to 5, not " + stars;
    o.stars = stars[0] - '0';
    if (!tools::isDeviceName(o.device))
        return "bad --device " + o.device + " (iphone, iphone5 or ipad)";
    if (!hostOf(o.server))
        return "bad --server " + o.server;
    return std::nullopt;
}

// Records only that the dialog reported its end. The call carries no answer, so YES or NO has to
// be worked out later from the saved record.
class Opener : public QZRateAppDelegate {
public:
    void userFinishedRatingApp() override { finished = true; }
    bool finished = false;
};

// Converts the middle of the view out of the view's own coordinates, because the touches are sent
// to the window and not to the view.
platform::Point centreOnScreen(const platform::View& view) {
    return view.convertPointToView(view.bounds().center(), nullptr);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (const auto error = parse(argc, argv, o)) {
        std::fprintf(stderr, "rate_road: %s\n", error->c_str());
        return 2;
    }
    platform::Log::setWritesToStandardError(false);
    // The manual clock starts at the system's present time and from there is moved by the loop
    // calls below.
    platform::ManualClockScope clock(platform::ManualClockScope::ExecutorKind::Inline, platform::SystemClock().now());
    // hostOf can be dereferenced without a test here, since parse has already refused a server
    // that has no host. The device kind is asked for with retina set.
    tools::setUpGridToolHome(o.home, tools::deviceKind(o.device, true), platform::NetworkStatus::Wifi,
                             *hostOf(o.server));
    platform::Services::install<platform::AnalyticsService>(std::make_shared<platform::AnalyticsSimulator>());
    // The same opener is kept here and installed as the service, so the links the dialog opens can
    // be read back at the end.
    auto opener = std::make_shared<platform::RecordingUrlOpener>();
    platform::Services::install<platform::UrlOpener>(opener);
    auto& app = platform::Application::shared();
    // Set before the window and the dialog are created, so they are built for this orientation.
    if (o.landscape)
        app.setStatusBarOrientation(platform::InterfaceOrientation::landscapeLeft);

    // The grid, fetched as the application's start does.
    auto grid = std::make_shared<RiduZoviRido>();
    // The grid is set up and made the shared one before its loading starts, so code that asks for
    // the shared grid during the load gets this object.
    grid->setUpForApplication();
    QZAppsGrid::setSharedAppsGrid(grid);
    int loads = 0;
    // Observed before the load sequence starts; a notification sent while it is starting would
    // otherwise be missed.
    platform::NotificationCenter::defaultCenter().addObserver(kQZGridHasBeenLoadedNotification, nullptr,
                                                              [&](const platform::Notification&) { ++loads; });
    grid->startUpGridLoadSequence();
    // The notification alone is not enough: the extractions must have ended too, so that the
    // dialog does not open while grid files are still being unpacked. Reaching the limit of 60
    // ends the run with status 1.
    if (!platform::testing::runMainLoopUntil([&] { return loads > 0 && grid->runningExtractions() == 0; }, 60)) {
        std::fprintf(stderr, "rate_road: the grid did not load\n");
        return 1;
    }

    // A plain screen under the overlay.
    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    auto parent = platform::ViewController::create();
    window->setRootViewController(parent);
    auto& loop = platform::RunLoop::main();
    loop.runFor(0.1);

    auto rate = QZRateApp::sharedRateApp();
    auto delegate = std::make_shared<Opener>();
    // Only a note: the dialog is asked for directly below, whatever this says, so a home used
    // before can still be run.
    if (QZRateApp::hasUserRatedApplication())
        std::printf("note: the policy would not ask now\n");
    rate->showUserApplicationRateDialog(delegate);
    // Gives the dialog time to come up before its view is asked for; without a view there is
    // nothing to touch and the run ends with status 1.
    loop.runFor(1);
    auto panel = rate->rateView();
    if (!panel) {
        std::fprintf(stderr, "rate_road: no dialog\n");
        return 1;
    }
    // Does nothing without --screenshot. It is called just before the touch meant to end the
    // dialog, while the last screen is still in the window.
    auto shot = [&] {
        if (!o.screenshot.empty())
            platform::renderWindowToPng(window, o.screenshot);
    };

    // A drag from the first star to the chosen one.
    const auto& stars = panel->starsView()->stars();
    // The stars are indexed from 0, so --stars 4 ends the drag on stars[3]. With --stars 1 both
    // points are the same and the drag stays on the first star.
    platform::dragAlong(window, {centreOnScreen(*stars.front()), centreOnScreen(*stars[o.stars - 1])}, 0.3);
    loop.runFor(0.1);
    // The stars are dragged in this case too, so the dialog is closed with a rating chosen but not
    // confirmed.
    if (o.close) {
        shot();
        platform::tapAt(window, centreOnScreen(*panel->btnClose()));
    } else {
        platform::tapAt(window, centreOnScreen(*panel->viewRateAppButton()));
        loop.runFor(0.5);
        // Five stars are expected to lead to the store screen with its "RATE" button; 1 to 4 lead
        // to the comment screen.
        if (o.stars == 5) {
            shot();
            if (!platform::tapButtonTitled(window, "RATE")) {
                std::fprintf(stderr, "rate_road: no RATE button\n");
                return 1;
            }
        } else {
            auto field = panel->viewRateCommentText();
            // The field is tapped only if the keyboard is not up already, since typing needs a
            // field that has the focus.
            if (!platform::Keyboard::isShown())
                platform::tapAt(window, centreOnScreen(*field));
            loop.runFor(0.5);
            // Without --comment an empty text is typed, the same as with an empty --comment.
            platform::Keyboard::type(o.comment.value_or(""));
            loop.runFor(0.5);
            shot();
            auto send = panel->viewRateCommentButton();
            // If the text left the send button disabled, a tap on it would not end the dialog, so
            // the close button is used instead.
            if (send->isEnabled())
                platform::tapAt(window, centreOnScreen(*send));
            else
                platform::tapAt(window, centreOnScreen(*panel->btnClose()));
        }
    }
    loop.runFor(1);
    // The comment's request reaches the server.
    platform::testing::runMainLoopUntil([] { return false; }, 1);

    // The events are read back from the log in the home, and those whose names do not begin with
    // "Rate2" are left out.
    for (const auto& event : platform::testing::loggedEvents(platform::Sandbox::home()))
        if (event.name.starts_with("Rate2"))
            std::printf("%s %s\n", event.name.c_str(), platform::Json::serialize(platform::Value(event.args)).c_str());
    // The saved record tells the finish value: a choice of the store counts 3 asks at once.
    const auto record = platform::PropertyList::readFile(QZRateThisApp::documentsPath(QZRateThisApp::kPropertiesFile));
    // False when the record is missing or its count is any other number. The test is for equality,
    // so asks counted in the home by earlier runs can change the answer.
    const bool rated = record && (*record)[QZRateThisApp::kAskCountKey].asInt() == QZRateThisApp::kAsksThatEndAsking;
    // "never" means the delegate was not called, whatever the record holds. Only after that call
    // does the record decide between YES and NO.
    std::printf("finished %s\n", !delegate->finished ? "never" : rated ? "YES" : "NO");
    for (const auto& url : opener->openedUrls())
        std::printf("opened %s\n", url.c_str());
    // The finish value does not affect the status: "never" and NO also end with 0, so a caller has
    // to read the printed lines.
    return 0;
}
