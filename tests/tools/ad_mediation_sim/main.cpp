// ad_mediation_sim: runs the banner view's mediation against the ad-network simulator on a manual
// clock and prints one line per event (requests and answers of the networks, sequence starts,
// load timeouts, banners shown, "No fill" reports), then a summary line.
//
//   ad_mediation_sim --providers LIST --weights LIST --outcomes "net:outcome;..." [--random r1,r2,...]
//                    [--wifi --parallel N --wait S] [--offline] [--timeout S --refresh S] --seconds N
//
// Outcomes are fill@S, nofill@S (S seconds after the ask), silent, fill-at=T (clock time); several
// for one network ("admob:nofill@1,fill@2") answer its requests in turn, the last one for good.

#include "ads/AdsGlobals.h"
#include "ads/QZAdView.h"
#include "ads/QZAdViewDelegate.h"
#include "ads/QZVannicAdManager.h"
#include "marketing/MarketingState.h"
#include "marketing/QZAppsGrid.h"

#include "platform/ads/AdSimulator.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SequenceRandom.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Services.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/security/Keychain.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/ToolArguments.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "ad_mediation_sim: %s\n", message.c_str());
    return 2;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

struct Line {
    double time;
    std::string text;
};

// Counts what the banner view tells its owner.
class Owner : public QZAdViewDelegate {
public:
    std::optional<std::vector<std::string>> QZAdDefaultImageNames(QZAdView&) override {
        return QZVannicAdManager::getQZAdDefaultImageNames();
    }
};

} // namespace

int main(int argc, char** argv) {
    std::string providers, weights, outcomes, random, parallel, wait, timeout, refresh;
    bool wifi = false, offline = false;
    double seconds = 0;
    std::string secondsText;
    platform::testing::ToolArguments args(argc, argv);
    while (args.next()) {
        if (args.option("--providers", providers) || args.option("--weights", weights) ||
            args.option("--outcomes", outcomes) || args.option("--random", random) ||
            args.option("--parallel", parallel) || args.option("--wait", wait) ||
            args.option("--timeout", timeout) || args.option("--refresh", refresh) ||
            args.option("--seconds", secondsText))
            continue;
        if (args.flag("--wifi"))
            wifi = true;
        else if (args.flag("--offline"))
            offline = true;
        else
            return fail("unexpected argument " + args.current());
    }
    if (providers.empty() || !platform::testing::parseNumber(secondsText, seconds) || seconds <= 0)
        return fail(
            "usage: --providers LIST [--weights LIST] [--outcomes \"net:outcome;...\"] [--random r1,...] "
            "[--wifi --parallel N --wait S] [--offline] [--timeout S --refresh S] --seconds N");

    platform::Log::setWritesToStandardError(false);
    platform::ManualClockScope clock;
    platform::testing::TemporaryHome home;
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
    if (!weights.empty()) {
        auto list = split(weights, ',');
        grid.set("adProviderWeights", platform::Array(list.begin(), list.end()));
    }
    for (const auto& [key, value] :
         std::vector<std::pair<const char*, std::string>>{{"adParallelRequests", parallel},
                                                          {"adParallelWaitTime", wait},
                                                          {"adLoadTimeout", timeout},
                                                          {"adRefreshInterval", refresh}})
        if (!value.empty())
            grid.set(key, value);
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
    banner->setEventObserver([&](const std::string& event, const std::string& provider) {
        lines.push_back({ads->elapsed(), provider.empty() ? event : event + " " + provider});
        if (event == "shown")
            ++shown[provider];
        if (event == "nofill")
            ++noFill;
    });
    banner->loadNewAd();
    platform::RunLoop::main().runFor(seconds);

    for (const auto& entry : ads->timeline()) {
        std::string event = entry.event.starts_with("request") ? "request" : entry.event;
        lines.push_back({entry.time, event + " " + entry.network});
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.time < b.time; });
    for (const auto& line : lines)
        std::printf("t=%.2f %s\n", line.time, line.text.c_str());
    std::string summary = platform::format("sequences %d shown", banner->sequenceCount());
    for (const auto& name : split(providers, ','))
        if (shown[name] > 0 && name != QZAdView::kDefaultProvider)
            summary += platform::format(" %@:%d", name, shown[name]);
    summary += platform::format(" %@:%d nofill %d", QZAdView::kDefaultProvider,
                                shown[QZAdView::kDefaultProvider], noFill);
    std::printf("%s\n", summary.c_str());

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
