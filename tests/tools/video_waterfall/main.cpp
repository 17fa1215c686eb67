// video_waterfall --providers LIST --fill LIST --play full|partial --device iphone|iphone5|ipad --grid FILE
//
// One rewarded-video waterfall of the controller over the simulated networks, headless on the
// manual clock: the grid FILE is the cached Grid2.json (its packs give the providers' rewards and,
// without --providers, its "adRewardsProviders" the list), the providers of LIST whose pack pays
// are enabled as at launch, and the networks of the providers in --fill fill at once (the others
// do not). When a video is ready the user taps it and watches it (--play full, the default, or
// partial); the run ends with the first step of the waterfall that follows the dismissal. Prints
// one line per step: "loading ID", "failed ID", "timeout ID", "ready ID", "ignored ready ID",
// "reward N ID" (a pack credited to the status), "dismissed", and "no provider" or "exhausted"
// for a waterfall that ends without a video. Bad arguments print one error line and exit with
// status 2.

#include "character/CharacterConstants.h"
#include "character/TuftinCharacterStatus.h"
#include "marketing/MarketingState.h"
#include "marketing/tembrel/QZTembrel.h"
#include "marketing/RiduZoviRido.h"
#include "shell/VessioAppDelegate.h"
#include "store/purchase/PurchasePack.h"
#include "store/rewards/QZAdRewardsController.h"
#include "store/rewards/QZAdRewardsProviderBase.h"
#include "store/StoreConstants.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "platform/ads/AdSimulator.h"
#include "platform/ads/HyprMXManager.h"
#include "platform/ads/SponsorPayLibrary.h"
#include "platform/ads/SupersonicPublisher.h"
#include "platform/ads/VungleLibrary.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/security/Keychain.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/ToolArguments.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Window.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
    std::vector<std::string> providers;
    bool providersGiven = false;
    std::vector<std::string> fill;
    platform::AdSimulator::VideoPlay play = platform::AdSimulator::VideoPlay::full;
    std::string device = "iphone5";
    std::string grid;
};

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

std::string lower(std::string text) {
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The simulated network behind each provider id (any case).
std::optional<std::string> networkOf(const std::string& providerId) {
    static const std::map<std::string, std::string> networks = {
        {"sponsorpay", platform::SponsorPayLibrary::kNetwork},
        {"vungleclips", platform::VungleLibrary::kNetwork},
        {"supersonicads", platform::SupersonicPublisher::kNetwork},
        {"hyprmx", platform::HyprMXManager::kNetwork},
    };
    auto found = networks.find(lower(providerId));
    if (found == networks.end())
        return std::nullopt;
    return found->second;
}

std::string parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    std::string value;
    while (args.next()) {
        if (args.option("--providers", value)) {
            o.providers = splitList(value);
            o.providersGiven = true;
        } else if (args.option("--fill", value)) {
            o.fill = splitList(value);
            for (const auto& id : o.fill)
                if (!networkOf(id))
                    return "--fill names a provider without a network: '" + id + "'";
        } else if (args.option("--play", value)) {
            if (value == "full")
                o.play = platform::AdSimulator::VideoPlay::full;
            else if (value == "partial")
                o.play = platform::AdSimulator::VideoPlay::partial;
            else
                return "--play wants full or partial, not '" + value + "'";
        } else if (args.option("--device", value)) {
            if (value != "iphone" && value != "iphone5" && value != "ipad")
                return "--device wants iphone, iphone5 or ipad, not '" + value + "'";
            o.device = value;
        } else if (args.option("--grid", o.grid)) {
        } else {
            return "unexpected argument " + args.current();
        }
    }
    if (o.grid.empty())
        return "--grid is required";
    if (!platform::FileSystem::readText(o.grid))
        return "cannot read grid file '" + o.grid + "'";
    return {};
}

platform::DeviceProfile::Kind deviceKind(const std::string& name) {
    using Kind = platform::DeviceProfile::Kind;
    if (name == "ipad")
        return Kind::RetinaPad;
    return name == "iphone" ? Kind::RetinaPhone : Kind::RetinaPhone4Inch;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (const auto error = parse(argc, argv, o); !error.empty()) {
        std::fprintf(stderr, "video_waterfall: %s\n", error.c_str());
        return 2;
    }
    platform::Log::setWritesToStandardError(false);
    platform::ManualClockScope scope(platform::ManualClockScope::ExecutorKind::Inline, 415706400);
    platform::testing::TemporaryHome home;
    platform::Keychain::setDirectory(home.file("keychain"));
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(deviceKind(o.device)));
    auto ads = std::make_shared<platform::AdSimulator>();
    platform::Services::install<platform::AdService>(ads);
    for (const auto& id : o.fill)
        ads->setDefaultOutcome(*networkOf(id), platform::AdOutcome::fill(0));
    for (const char* network : {platform::SponsorPayLibrary::kNetwork, platform::VungleLibrary::kNetwork,
                                platform::SupersonicPublisher::kNetwork, platform::HyprMXManager::kNetwork})
        ads->setVideoPlay(network, o.play);

    platform::FileSystem::createDirectories(platform::Sandbox::documentsPath());
    platform::FileSystem::writeTextAtomically(platform::Sandbox::documentsPath() + "/Grid2.json",
                                              *platform::FileSystem::readText(o.grid));
    resetMarketingStateForTesting();
    RiduZoviRido::sharedRiduZoviRido()->loadCachedGrid();
    auto packs = std::make_shared<TuftinPurchasePacks>();
    PurchasePacks::setSharedPurchasePacks(packs);
    packs->updatePurchasePacksFromGrid();
    // The application's status, which the videos' credits reach.
    const auto status = TuftinCharacterStatus::loadStatus();
    VessioAppDelegate::getDelegate()->setCharacterStatus(status);

    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    auto scene = platform::ViewController::create();
    window->setRootViewController(scene);

    bool dismissed = false;
    bool done = false;
    auto print = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    auto rewards = QZAdRewardsController::sharedController();
    rewards->setEventObserver([&](const std::string& event, const std::string& provider) {
        if (event == "refused" || event == "shown")
            return;
        print(provider.empty() ? event : event + " " + provider);
        if (event == "no provider" || event == "exhausted" || (dismissed && event == "loading"))
            done = true;
    });
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(QZAdRewardsController::kAdDismissedNotification, nullptr, [&](const platform::Notification&) {
        dismissed = true;
        print("dismissed");
    });
    center.addObserver(kDidPurchasePackNotification, nullptr, [&](const platform::Notification& n) {
        if (auto pack = std::dynamic_pointer_cast<PurchasePack>(n.object))
            print("reward " + std::to_string(pack->getItemAmount(kItemToothpaste)) + " " + pack->packId());
    });

    // The launch's choice: the ids whose pack pays, or whose amount the server decides.
    std::vector<std::string> enabled;
    for (const auto& id : o.providersGiven ? o.providers : QZTembrel::getAdRewardsProviders()) {
        const int amount = packs->getRewardAmountForPackId(id);
        if (amount > 0 || amount == -1)
            enabled.push_back(id);
    }
    rewards->setAdProviders(enabled);
    rewards->setDelegate(status);
    rewards->loadNewRewardedAd();
    if (enabled.empty())
        print("no provider");

    auto& loop = platform::RunLoop::main();
    loop.runUntil([&] { return done || rewards->isAdReady(); }, 120);
    if (!done && rewards->isAdReady() && rewards->displayLoadedAd(scene)) {
        const auto network = networkOf(rewards->currentProvider()->providerId().value_or(""));
        loop.runFor(1);
        if (network)
            ads->closeFullScreen(*network);
        loop.runUntil([&] { return done; }, 120);
    }
    rewards->setEventObserver({});
    return 0;
}
