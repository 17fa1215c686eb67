// ad_mediation_sim: runs the ad mediation against the ad-network simulator on a manual clock and
// prints one line per event, "t=S ...", in time order.
//
// The banner view: requests and answers of the networks, sequence starts, load timeouts, banners
// shown, "No fill" reports, then a summary line.
//   ad_mediation_sim --providers LIST --weights LIST --outcomes "net:outcome;..." [--random r1,r2,...]
//                    [--wifi --parallel N --wait S] [--offline] [--timeout S --refresh S] --seconds N
//
// The interstitial waterfall (the controller's names; outcome names are the same names, any case):
// requests, timeouts, ready reports (marked "ignored" when the provider is no longer asked),
// failures, the display at T with the scene's pause, the user's close at T and the scene's resume.
//   ad_mediation_sim --interstitial LIST --outcomes "name:outcome;..." [--display-at T] [--dismiss-at T]
//                    --seconds N
//
// The premium ad (network "mopub_premium"), started at 0 as a run starts it, with this product's
// five positions: the request and the load, each display attempt at POS@T (shown or refused), the
// "InContextAdRequest" event, the ad's full-screen view and its removal. --floater makes every
// position a floater whose content is transparent on its left half, and probes a tap on each half.
//   ad_mediation_sim --premium --outcomes "mopub_premium:outcome" --html TEXT --timespan S
//                    [--display POS@T ...] [--floater] --seconds N
//
// Outcomes are fill@S (or cache@S), nofill@S (S seconds after the ask), silent, fill-at=T (clock
// time); several for one network ("admob:nofill@1,fill@2") answer its requests in turn, the last
// one for good.

#include "ads/AdsGlobals.h"
#include "ads/interstitial/QZInterstitialAdsController.h"
#include "ads/interstitial/QZInterstitialAdsControllerDelegate.h"
#include "ads/interstitial/QZInterstitialAdsProviderBase.h"
#include "ads/networks/QZMoPubTransparentAdView.h"
#include "ads/premium/QZPremiumAdHooks.h"
#include "ads/premium/QZPremiumAdManager.h"
#include "ads/premium/QZPremiumAdsController.h"
#include "ads/banner/QZAdView.h"
#include "ads/banner/QZAdViewDelegate.h"
#include "ads/QZVannicAdManager.h"
#include "marketing/MarketingState.h"
#include "marketing/grid/QZAppsGrid.h"
#include "shell/VessioAppDelegate.h"

#include "platform/ads/AdSimulator.h"
#include "platform/ads/RichMediaAdView.h"
#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/graphics/Image.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SequenceRandom.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Services.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/security/Keychain.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/ToolArguments.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returns 2 so that callers can write "return fail(...)"; stdout keeps nothing but event lines.
int fail(const std::string& message) {
    std::fprintf(stderr, "ad_mediation_sim: %s\n", message.c_str());
    return 2;
}

// Empty parts are dropped: "a,,b," gives a and b, and an empty text gives an empty list. That is
// why "admob:" ends in the "no outcome" error and not in an empty outcome.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// One printed event; the time is in seconds on the simulator's elapsed scale, so lines from
// different sources can be merged by sorting.
struct Line {
    double time;
    std::string text;
};

// Counts what the banner view tells its owner.
class Owner : public QZAdViewDelegate {
public:
    // The banner view gets the same default images as the ad configuration names, so the offline
    // fallback is the product's own.
    std::optional<std::vector<std::string>> QZAdDefaultImageNames(QZAdView&) override {
        return QZVannicAdManager::getQZAdDefaultImageNames();
    }
};


// The main scene of the full-screen modes: prints what the interstitial controller tells it and
// answers the premium ad's questions as this product's scene does.
class Scene : public platform::ViewController, public QZInterstitialAdsControllerDelegate, public QZPremiumAdHooks {
public:
    // Both references are borrowed, so the lines and the simulator must outlive the scene.
    // FullScreenRun ensures this by releasing the scene in its destructor body, before its members
    // go.
    explicit Scene(std::vector<Line>& lines, platform::AdSimulator& ads) : lines_(lines), ads_(ads) {}
    void pauseForQZInterstitialAdDisplay() override { note("pause"); }
    void resumeAfterQZInterstitialAdDisplay() override { note("resume"); }
    void QZInterstitialAdReady() override { note("ad ready"); }
    void QZInterstitialAdFailed() override { note("every provider failed"); }
    std::optional<std::vector<std::string>> getRichMediaAdHtmlSearchQueries() override {
        return std::vector<std::string>{"qz_ad_pos_shower", "qz_ad_pos_hairdryer", "qz_ad_pos_aftertoilet",
                                        "qz_ad_pos_toothbrush", QZPremiumAdManager::kIdleAnimsPosition};
    }
    // Without --floater the idle animations position is the sole floater; with it, all positions
    // are, including those not in the list above.
    bool isRichMediaFloaterAdPos(const std::string& position) override {
        return allFloaters || position == QZPremiumAdManager::kIdleAnimsPosition;
    }
    bool QZPremiumAdManagerWillShowAd(bool floater) override {
        note(floater ? "scene told: floater shown" : "scene told: normal ad shown");
        return true;
    }
    // Stamped with the simulator's elapsed time, the same scale as its timeline entries, so both
    // sort together.
    void note(const std::string& text) { lines_.push_back({ads_.elapsed(), text}); }

    // Set by runPremium between start(), which creates the scene, and the first load.
    bool allFloaters = false;

private:
    std::vector<Line>& lines_;
    platform::AdSimulator& ads_;
};

// The cast to unsigned char matters: tolower is undefined for negative values, which a plain char
// can hold for bytes above 127.
std::string lowercase(std::string text) {
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The simulator's network of an interstitial provider name.
std::string interstitialNetwork(const std::string& name) {
    // Case is ignored for the known names: "AdMob" becomes "admob_interstitial" and "ChartBoost"
    // becomes plain "chartboost". An unknown name is returned as typed, with its case kept.
    const std::string lower = lowercase(name);
    if (lower == "chartboost")
        return "chartboost";
    for (const char* known : {"millenialmedia", "admob", "mopub", "domob", "inmobi"})
        if (lower == known)
            return lower + "_interstitial";
    return name;
}

// "net:outcome,...;..." into the simulator; the network names pass through rename.
bool applyOutcomes(platform::AdSimulator& ads, const std::string& text, std::string& error,
                   const std::function<std::string(const std::string&)>& rename) {
    // On a bad entry this returns false with error filled in. Entries before it are already in the
    // simulator, which does no harm as both callers then end the run.
    for (const auto& entry : split(text, ';')) {
        const auto colon = entry.find(':');
        if (colon == std::string::npos) {
            error = "outcome '" + entry + "' is not net:outcome";
            return false;
        }
        std::vector<platform::AdOutcome> list;
        for (const auto& item : split(entry.substr(colon + 1), ',')) {
            auto outcome = platform::AdOutcome::parse(item);
            if (!outcome) {
                error = "unknown outcome '" + item + "' (fill@S, cache@S, nofill@S, silent, fill-at=T)";
                return false;
            }
            list.push_back(*outcome);
        }
        if (list.empty()) {
            error = "no outcome for " + entry;
            return false;
        }
        const std::string network = rename(entry.substr(0, colon));
        // The last outcome becomes the network's default and the ones before it form the queue.
        // "admob:nofill@1,fill@2" queues nofill@1 and then answers fill@2 from there on; a single
        // outcome leaves an empty queue and is the default at once.
        ads.setDefaultOutcome(network, list.back());
        list.pop_back();
        ads.setOutcomes(network, list);
    }
    return true;
}

void printLines(std::vector<Line>& lines) {
    // The sort is stable, so events at the same time keep the order in which they were recorded,
    // and a cause stays ahead of its effect within one source.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.time < b.time; });
    for (const auto& line : lines)
        std::printf("t=%.2f %s\n", line.time, line.text.c_str());
}

// What every full-screen mode starts from: a manual clock at a time of these years, a temporary
// home, the generated bundle, Wi-Fi, recorded analytics, the network ids and a key window whose
// root is the main scene.
struct FullScreenRun {
    // The keychain directory is built from the temporary home, and the simulator, reachability and
    // analytics are installed here, before start() touches the ad code that looks them up.
    FullScreenRun() : clock(platform::ManualClockScope::ExecutorKind::Inline, 820000000) {
        platform::Keychain::setDirectory((home.path() / "keychain").string());
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        platform::DeviceProfile::setCurrent(platform::DeviceProfile());
        ads = std::make_shared<platform::AdSimulator>();
        platform::Services::install<platform::AdService>(ads);
        platform::Services::install<platform::ReachabilityBackend>(
            std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::Wifi));
        platform::Services::install<platform::AnalyticsService>(analytics);
    }
    // The scene is taken off the window and released while the lines and the simulator it refers
    // to still exist. The global resets follow, still inside the body, so the temporary home and
    // the clock are there until they are done.
    ~FullScreenRun() {
        if (window)
            window->setRootViewController(nullptr);
        scene.reset();
        window.reset();
        AdsGlobals::resetForTesting();
        resetMarketingStateForTesting();
        platform::Keychain::resetForTesting();
        platform::Services::reset();
        platform::DeviceProfile::resetCurrent();
    }
    // Writes the grid settings to the data file before the ads are set up, so nothing reads an
    // older or missing file. The scene is created here, so at() and all uses of the scene must
    // come after this call.
    void start(const platform::Dictionary& grid) {
        platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(),
                                                  platform::Json::serialize(platform::Value(grid)));
        QZVannicAdManager::initAds();
        scene = std::make_shared<Scene>(lines, *ads);
        window = platform::Window::create();
        window->setRootViewController(scene);
        window->makeKeyAndVisible();
        VessioAppDelegate::getDelegate()->setAppViewController(scene);
    }
    // The delay counts from the call. Both modes schedule before runFor moves the manual clock, so
    // the time given on the command line is measured from the start of the run.
    void at(double time, std::function<void()> fn) {
        platform::RunLoop::main().performAfterDelay(scene, time, std::move(fn));
    }

    // The clock and the home are declared first and so destroyed last, after the objects below
    // that were made while they were in force.
    platform::ManualClockScope clock;
    platform::testing::TemporaryHome home;
    std::shared_ptr<platform::AdSimulator> ads;
    std::shared_ptr<platform::AnalyticsSimulator> analytics = std::make_shared<platform::AnalyticsSimulator>();
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<Scene> scene;
    std::vector<Line> lines;
};

int runInterstitial(const std::string& names, const std::string& outcomes, double displayAt, double dismissAt,
                    double seconds) {
    FullScreenRun run;
    std::string error;
    // Outcomes are in the simulator before the first request can be made. Leaving early here still
    // cleans up through the destructor of run.
    if (!applyOutcomes(*run.ads, outcomes, error, interstitialNetwork))
        return fail(error);
    run.start({});
    auto controller = QZInterstitialAdsController::sharedController();
    controller->setDelegate(run.scene);
    // Turns controller events into lines. "ready ignored" for AdMob is cut at its first space and
    // printed as "ready AdMob ignored". Pause and resume are skipped because the scene notes them
    // itself as the delegate, and they would show up twice.
    controller->setEventObserver([&run](const std::string& event, const std::string& provider) {
        if (event == "ready ignored" || event == "failed ignored")
            run.scene->note(event.substr(0, event.find(' ')) + " " + provider + " ignored");
        else if (event != "pause" && event != "resume")
            run.scene->note(provider.empty() ? event : event + " " + provider);
    });
    // The delegate and the observer are already set, so the first request of the waterfall is
    // reported too.
    controller->setAdProviders(split(names, ','));
    controller->startLoadingNewAd();
    // A negative time means the option was not given, so 0 remains a usable time.
    if (displayAt >= 0)
        run.at(displayAt, [&run, controller] {
            // Just the refusal is noted here; a display that succeeds makes itself known through
            // the scene's pause.
            const bool shown = controller->displayLoadedAd(run.scene);
            if (!shown)
                run.scene->note("display refused");
        });
    if (dismissAt >= 0)
        run.at(dismissAt, [&run, controller] {
            // The simulator knows networks by its own names, so the provider id goes through the
            // same mapping that --outcomes used. With no current provider the network name is
            // empty.
            const auto& provider = controller->currentProvider();
            const std::string network = provider ? interstitialNetwork(provider->providerId()) : "";
            run.scene->note(run.ads->closeFullScreen(network) ? "the user closes " + provider->providerId()
                                                              : "nothing to close");
        });
    // Everything above only schedules or starts work; the clock moves here, and the ready state
    // printed below is the one at the end of this time.
    platform::RunLoop::main().runFor(seconds);
    printLines(run.lines);
    std::printf("ready %s\n", controller->isAdReady() ? "YES" : "NO");
    return 0;
}

// html is empty as an optional when --html was not given, which differs from an ad whose text is
// an empty string.
int runPremium(const std::string& outcomes, const std::optional<std::string>& html, const std::string& timespan,
               const std::vector<std::string>& displays, bool floater, double seconds) {
    FullScreenRun run;
    std::string error;
    if (!applyOutcomes(*run.ads, outcomes, error, [](const std::string& name) { return name; }))
        return fail(error);
    // All display attempts are parsed before the run starts, so a malformed one ends the tool
    // before anything is loaded or printed.
    std::vector<std::pair<double, std::string>> attempts;
    for (const auto& display : displays) {
        // The last @ separates the time, so "qz_ad_pos_shower@12" gives that position at 12 and a
        // position may itself contain an @.
        const auto atSign = display.rfind('@');
        double time = 0;
        if (atSign == std::string::npos || !platform::testing::parseNumber(display.substr(atSign + 1), time))
            return fail("--display takes POS@T, not '" + display + "'");
        attempts.emplace_back(time, display.substr(0, atSign));
    }
    run.ads->setRichMediaHtml(html);
    // Paints the right half of a screen-sized picture and leaves the left half at 0. On a screen
    // 320 wide, columns 0 to 159 stay transparent and 160 to 319 are filled, which is what the tap
    // probes below rely on.
    if (floater) {
        const auto size = platform::Screen::mainScreen().bounds().size;
        const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = width / 2; x < width; ++x)
                pixels[static_cast<std::size_t>(y) * width + x] = 0xff2060a0;
        run.ads->setRichMediaContent(platform::Image::create(width, height, std::move(pixels)));
    }
    platform::Dictionary grid;
    // Without --timespan the key is left out of the grid altogether, not written as an empty
    // value.
    if (!timespan.empty())
        grid.set("adRichMediaTimespan", timespan);
    run.start(grid);
    // The scene exists only after start(), and the flag must be set before the ad loads, as the
    // manager may ask about positions from then on.
    run.scene->allFloaters = floater;
    auto manager = QZPremiumAdManager::sharedManager();
    // Two manager events become lines and the others are dropped; the showing and dismissal of the
    // ad come in through the notifications observed below.
    manager->setEventObserver([&run](const std::string& event) {
        if (event == "removed")
            run.scene->note("ad removed");
        else if (event == "gate closed")
            run.scene->note("load: gate closed, nothing loads this run");
    });
    for (const char* name : {QZPremiumAdManager::kWillShowNotification, QZPremiumAdManager::kDismissedNotification,
                             QZPremiumAdManager::kRemovedNotification})
        platform::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [&run](const platform::Notification& n) { run.scene->note(n.name); });
    manager->initAndLoadNewAd();
    // The init capture gives the callback its own copy of the position, since the loop's binding
    // is gone by the time runFor calls it.
    for (const auto& [time, position] : attempts)
        run.at(time, [&run, manager, position = position] {
            // The event count before the attempt marks where its own events begin: with 3 recorded
            // before and 4 after, the one at index 3 is printed and earlier ones are not repeated.
            const std::size_t before = run.analytics->events().size();
            const bool shown = manager->displayRichMediaAdForPosition(position, run.scene);
            run.scene->note("display " + position + (shown ? " shown" : " refused"));
            const auto events = run.analytics->events();
            for (std::size_t i = before; i < events.size(); ++i)
                run.scene->note(events[i].name + " " + platform::Json::serialize(platform::Value(events[i].parameters)));
            // The controller and its view can both be absent, after a refusal for example, so each
            // is checked before the taps are tried.
            auto controller = manager->premiumController();
            auto view = controller ? controller->premiumView() : nullptr;
            if (shown && view && view->isReallyTransparentAd()) {
                // Probes sit at a quarter and three quarters of the width, at half height. In a
                // view 320 wide that is x = 80 over the transparent half and x = 240 over the
                // painted one.
                const double middle = view->bounds().size.height / 2;
                for (double x : {view->bounds().size.width / 4, view->bounds().size.width * 3 / 4})
                    run.scene->note(platform::format("tap (%g, %g) %@", x, middle,
                                                     view->pointInside({x, middle}, nullptr) ? "reaches the ad"
                                                                                             : "falls through"));
            }
        });
    platform::RunLoop::main().runFor(seconds);
    // The simulator's timeline is added after the run, so these lines stand behind the scene's own
    // until printLines sorts them; at equal times they stay behind. Timeline events other than
    // requests, fills and no-fills are left out.
    for (const auto& entry : run.ads->timeline()) {
        if (entry.event.starts_with("request"))
            run.lines.push_back({entry.time, "request " + entry.network});
        else if (entry.event == "fill")
            run.lines.push_back({entry.time, "ad loaded " + entry.network});
        else if (entry.event == "nofill")
            run.lines.push_back({entry.time, "no ad " + entry.network});
    }
    printLines(run.lines);
    return 0;
}

} // namespace

// Reads the options as text, then picks one of three modes: premium, interstitial or the banner
// view, which is run in main itself. The first two build their surroundings in FullScreenRun; the
// banner run sets up and tears down its own.
int main(int argc, char** argv) {
    std::string providers, weights, outcomes, random, parallel, wait, timeout, refresh;
    std::string interstitial, displayAtText, dismissAtText, html, timespan, display;
    std::vector<std::string> displays;
    bool wifi = false, offline = false, premium = false, floater = false, haveHtml = false;
    double seconds = 0;
    std::string secondsText;
    platform::testing::ToolArguments args(argc, argv);
    while (args.next()) {
        if (args.option("--providers", providers) || args.option("--weights", weights) ||
            args.option("--outcomes", outcomes) || args.option("--random", random) ||
            args.option("--parallel", parallel) || args.option("--wait", wait) ||
            args.option("--timeout", timeout) || args.option("--refresh", refresh) ||
            args.option("--seconds", secondsText) || args.option("--interstitial", interstitial) ||
            args.option("--display-at", displayAtText) || args.option("--dismiss-at", dismissAtText) ||
            args.option("--timespan", timespan))
            continue;
        // A separate flag records that --html was given, so an empty text can still be told from a
        // missing option.
        if (args.option("--html", html)) {
            haveHtml = true;
            continue;
        }
        // option() overwrites its target, so every value is saved at once; this is what lets
        // --display be repeated.
        if (args.option("--display", display)) {
            displays.push_back(display);
            continue;
        }
        if (args.flag("--premium"))
            premium = true;
        else if (args.flag("--floater"))
            floater = true;
        else if (args.flag("--wifi"))
            wifi = true;
        else if (args.flag("--offline"))
            offline = true;
        else
            return fail("unexpected argument " + args.current());
    }
    // Leaving out --seconds is refused as well, as seconds then remains 0. Past this point the run
    // time is known to be positive.
    if (!platform::testing::parseNumber(secondsText, seconds) || seconds <= 0)
        return fail("--seconds takes a positive number of seconds");
    // --premium wins when --interstitial is given too. Options that belong to another mode are
    // accepted but have no effect.
    if (!interstitial.empty() || premium) {
        platform::Log::setWritesToStandardError(false);
        if (premium)
            return runPremium(outcomes, haveHtml ? std::optional<std::string>(html) : std::nullopt, timespan, displays,
                              floater, seconds);
        // -1 stands for "not asked"; a negative time typed by the user has the same meaning.
        double displayAt = -1, dismissAt = -1;
        if ((!displayAtText.empty() && !platform::testing::parseNumber(displayAtText, displayAt)) ||
            (!dismissAtText.empty() && !platform::testing::parseNumber(dismissAtText, dismissAt)))
            return fail("--display-at and --dismiss-at take seconds");
        return runInterstitial(interstitial, outcomes, displayAt, dismissAt, seconds);
    }
    // Only the banner mode gets this far, and it cannot run without a provider list.
    if (providers.empty())
        return fail(
            "usage: --providers LIST [--weights LIST] [--outcomes \"net:outcome;...\"] [--random r1,...] "
            "[--wifi --parallel N --wait S] [--offline] [--timeout S --refresh S] --seconds N");

    platform::Log::setWritesToStandardError(false);
    platform::ManualClockScope clock;
    platform::testing::TemporaryHome home;
    // The keychain directory lies in the temporary home, so the home has to be created first, and
    // both precede initAds.
    platform::Keychain::setDirectory((home.path() / "keychain").string());
    platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    platform::DeviceProfile::setCurrent(platform::DeviceProfile());

    auto ads = std::make_shared<platform::AdSimulator>();
    for (const auto& entry : split(outcomes, ';')) {
        const auto colon = entry.find(':');
        if (colon == std::string::npos)
            return fail("outcome '" + entry + "' is not net:outcome");
        std::vector<platform::AdOutcome> list;
        for (const auto& text : split(entry.substr(colon + 1), ',')) {
            auto outcome = platform::AdOutcome::parse(text);
            if (!outcome)
                return fail("unknown outcome '" + text + "' (fill@S, nofill@S, silent, fill-at=T)");
            list.push_back(*outcome);
        }
        if (list.empty())
            return fail("no outcome for " + entry);
        // Unlike the interstitial mode, names are used as typed: "admob" here is the banner
        // network itself. The last outcome again becomes the default and the ones before it are
        // answered in turn.
        const std::string network = entry.substr(0, colon);
        ads->setDefaultOutcome(network, list.back());
        list.pop_back();
        ads->setOutcomes(network, list);
    }
    platform::Services::install<platform::AdService>(ads);
    // Wi-Fi unless asked otherwise: the parallel pass needs it, and --wifi says so explicitly.
    const auto status = offline ? platform::NetworkStatus::None : platform::NetworkStatus::Wifi;
    (void)wifi;
    platform::Services::install<platform::ReachabilityBackend>(
        std::make_shared<platform::FakeReachabilityBackend>(status));
    // A given list replaces the shared random source, which makes the choices drawn from it
    // repeatable. Without --random the shared source is left as it is.
    if (!random.empty()) {
        std::vector<std::uint64_t> values;
        for (const auto& text : split(random, ',')) {
            std::uint64_t value = 0;
            if (!platform::testing::parseNumber(text, value))
                return fail("--random takes whole numbers, not '" + text + "'");
            values.push_back(value);
        }
        platform::Random::setShared(std::make_shared<platform::SequenceRandom>(values));
    }

    platform::Dictionary grid;
    // Weights go into the grid as strings, in the order typed and without being checked here.
    if (!weights.empty()) {
        auto list = split(weights, ',');
        grid.set("adProviderWeights", platform::Array(list.begin(), list.end()));
    }
    // Settings that were not given are left out of the grid, so the code that reads them sees a
    // missing key and not an empty text.
    for (const auto& [key, value] :
         std::vector<std::pair<const char*, std::string>>{{"adParallelRequests", parallel},
                                                          {"adParallelWaitTime", wait},
                                                          {"adLoadTimeout", timeout},
                                                          {"adRefreshInterval", refresh}})
        if (!value.empty())
            grid.set(key, value);
    // The settings must be on disk before initAds and before the banner is created, or the run
    // would start without them.
    platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(),
                                              platform::Json::serialize(platform::Value(grid)));
    QZVannicAdManager::initAds();

    std::vector<Line> lines;
    std::map<std::string, int> shown;
    int noFill = 0;
    auto owner = std::make_shared<Owner>();
    auto root = platform::ViewController::create();
    auto banner = QZAdView::initWithDelegate(owner, root, split(providers, ','), false);
    root->view()->addSubview(banner);
    // The observer captures locals of main by reference, which holds because the banner is paused,
    // detached and released below while they still exist. Besides the line, it counts shows per
    // provider and no-fill reports for the summary.
    banner->setEventObserver([&](const std::string& event, const std::string& provider) {
        lines.push_back({ads->elapsed(), provider.empty() ? event : event + " " + provider});
        if (event == "shown")
            ++shown[provider];
        if (event == "nofill")
            ++noFill;
    });
    // Loading starts after the observer is in place, so the first sequence is recorded as well.
    banner->loadNewAd();
    platform::RunLoop::main().runFor(seconds);

    // Events whose names begin with "request" are shortened to that word; the others are printed
    // under the simulator's own names.
    for (const auto& entry : ads->timeline()) {
        std::string event = entry.event.starts_with("request") ? "request" : entry.event;
        lines.push_back({entry.time, event + " " + entry.network});
    }
    // The banner's lines were added first and the sort is stable, so at equal times they come
    // before the network's.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.time < b.time; });
    for (const auto& line : lines)
        std::printf("t=%.2f %s\n", line.time, line.text.c_str());
    // Providers that showed nothing are left out, while the default provider is kept for the end
    // and printed even at 0. With admob shown twice and the default once in 3 sequences, the line
    // reads "sequences 3 shown admob:2", then the default with 1, then "nofill 0".
    std::string summary = platform::format("sequences %d shown", banner->sequenceCount());
    for (const auto& name : split(providers, ','))
        if (shown[name] > 0 && name != QZAdView::kDefaultProvider)
            summary += platform::format(" %@:%d", name, shown[name]);
    summary += platform::format(" %@:%d nofill %d", QZAdView::kDefaultProvider,
                                shown[QZAdView::kDefaultProvider], noFill);
    std::printf("%s\n", summary.c_str());

    // Autorefresh stops first, then the banner leaves its superview and is released, so no new
    // load begins while the shared state below is being reset.
    banner->pauseAutorefresh();
    banner->removeFromSuperview();
    banner.reset();
    AdsGlobals::resetForTesting();
    resetMarketingStateForTesting();
    platform::Random::resetShared();
    platform::Keychain::resetForTesting();
    platform::Services::reset();
    platform::DeviceProfile::resetCurrent();
    return 0;
}
