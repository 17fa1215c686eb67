#pragma once

// The rewarded-video fixture: a key window with a scene controller on the chosen device, the
// manual clock, a temporary home with a fixed installation id, the grid "grid_video.json" as the
// cached Grid2.json (provider packs: SponsorPay -1, VungleClips 3, SupersonicAds 2, HyprMX 4), the
// product pack table filled from it, a saved character status as the application's, and the ad
// network simulator. What users and files see is logged in order: every state announcement (the
// controller's flags and current provider), every dismissal announcement (its object) and every
// pack credited to the status.

#include "character/CharacterConstants.h"
#include "store/StoreConstants.h"
#include "character/TuftinCharacterStatus.h"
#include "marketing/MarketingState.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/RiduZoviRido.h"
#include "minigames/MinigamesGlobals.h"
#include "shell/foundation/QZUtils.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellState.h"
#include "shell/VessioAppDelegate.h"
#include "store/purchase/PurchasePack.h"
#include "store/rewards/QZAdRewardsController.h"
#include "store/rewards/QZAdRewardsProviderBase.h"
#include "store/StoreGlobals.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "platform/ads/AdSimulator.h"
#include "platform/core/CoreState.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/ValueObject.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/security/Keychain.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rewardvideo_test {

using platform::AdOutcome;
using platform::AdSimulator;
using Kind = platform::DeviceProfile::Kind;

// The screen the videos are shown over.
class SceneController : public platform::ViewController {
public:
    std::string className() const override { return "SceneController"; }
};

class RewardVideoFixture : public platform::UiTest {
protected:
    static constexpr const char* kUid = "0123456789abcdef0123456789abcdef";

    void SetUp() override {
        UiTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        home_.emplace();
        platform::Keychain::setDirectory(home_->file("keychain"));
        ASSERT_TRUE(QZUtils::setKeychainBaseID(kUid));
        platform::FileSystem::createDirectories(platform::Sandbox::documentsPath());
        const auto grid = platform::FileSystem::readText(std::string(TUFTIN_STORE_FIXTURES) + "/grid_video.json");
        ASSERT_TRUE(grid);
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(platform::Sandbox::documentsPath() + "/Grid2.json", *grid));
        resetMarketingStateForTesting();
        ASSERT_TRUE(RiduZoviRido::sharedRiduZoviRido()->loadCachedGrid());
        PurchasePacks::setSharedPurchasePacks(std::make_shared<TuftinPurchasePacks>());
        PurchasePacks::sharedPacks()->updatePurchasePacksFromGrid();
        TuftinCharacterStatus::newStatus()->saveNewStatusNow();
        status = TuftinCharacterStatus::loadStatus();
        VessioAppDelegate::getDelegate()->setCharacterStatus(status);
        ads = std::make_shared<AdSimulator>();
        platform::Services::install<platform::AdService>(ads);
        scene = std::make_shared<SceneController>();
        window()->setRootViewController(scene);
        rewards = QZAdRewardsController::sharedController();
        observe();
    }
    void TearDown() override {
        for (auto token : tokens_)
            platform::NotificationCenter::defaultCenter().removeObserver(token);
        rewards.reset();
        StoreGlobals::resetForTesting();
        MinigamesGlobals::resetForTesting();
        ShellGlobals::resetForTesting();
        resetShellStateForTesting();
        resetMarketingStateForTesting();
        QZAnalitics::resetForTesting();
        platform::Services::reset();
        platform::UserDefaults::resetStandard();
        home_.reset();
        platform::Keychain::resetForTesting();
        platform::resetCoreStateForTesting();
        UiTest::TearDown();
    }

    // A new run: the store's process state and the networks' back to their start, the delegate's
    // status and the pack table kept.
    void freshRun() {
        auto packs = PurchasePacks::sharedPacks();
        StoreGlobals::resetForTesting();
        PurchasePacks::setSharedPurchasePacks(packs);
        rewards = QZAdRewardsController::sharedController();
        ads = std::make_shared<AdSimulator>();
        platform::Services::install<platform::AdService>(ads);
    }
    // Providers given as at launch, the status as delegate, and the first waterfall.
    void start(std::vector<std::string> providers) {
        rewards->setAdProviders(std::move(providers));
        rewards->setDelegate(status);
        rewards->loadNewRewardedAd();
    }
    // The user taps the scene's reward button, then closes the network's video.
    bool watch() { return rewards->displayLoadedAd(scene); }
    bool close(const std::string& network) { return ads->closeFullScreen(network); }

    // Log lines start with the seconds since this moment.
    void stampLogFromNow() { stampStart_ = platform::Clock::shared().now(); }
    // The log since the last take.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    // The log since the last take as the status and screens see it, without the state announcements.
    std::vector<std::string> reports() {
        std::vector<std::string> kept;
        for (auto& line : take())
            if (!line.starts_with("state"))
                kept.push_back(line);
        return kept;
    }
    std::string stateText() const {
        std::string text = "state";
        if (rewards->isAdReady())
            text += " ready";
        if (rewards->isAdLoading())
            text += " loading";
        if (rewards->isLoadNewAdStartSeq())
            text += " setup";
        const auto& current = rewards->currentProvider();
        return text + " " + (current ? current->providerId().value_or("?") : std::string("-"));
    }
    // The network's SDK calls named `name`.
    int callCount(const std::string& network, const std::string& name) const {
        int count = 0;
        for (const auto& call : ads->sdkCalls(network))
            if (call == name || call.starts_with(name + " "))
                ++count;
        return count;
    }
    static void useDevice(Kind kind) { platform::DeviceProfile::setCurrent(platform::DeviceProfile(kind)); }

    std::shared_ptr<AdSimulator> ads;
    std::shared_ptr<platform::ViewController> scene;
    std::shared_ptr<QZAdRewardsController> rewards;
    std::shared_ptr<TuftinCharacterStatus> status;
    std::vector<std::string> log;

private:
    void note(std::string line) {
        if (stampStart_)
            line = platform::format("%.2f ", platform::Clock::shared().now() - *stampStart_) + line;
        log.push_back(std::move(line));
    }
    void observe() {
        auto& center = platform::NotificationCenter::defaultCenter();
        tokens_.push_back(center.addObserver(QZAdRewardsController::kStateChangeNotification, nullptr,
                                             [this](const platform::Notification& n) {
                                                 note(n.object == rewards ? stateText() : "state from another object");
                                             }));
        tokens_.push_back(center.addObserver(
            QZAdRewardsController::kAdDismissedNotification, nullptr, [this](const platform::Notification& n) {
                auto value = std::dynamic_pointer_cast<platform::ValueObject>(n.object);
                note(std::string("dismissed ") +
                              (value && value->value().isBool() ? (value->value().asBool() ? "YES" : "NO") : "?"));
            }));
        tokens_.push_back(center.addObserver(kDidPurchasePackNotification, nullptr, [this](const platform::Notification& n) {
            auto pack = std::dynamic_pointer_cast<PurchasePack>(n.object);
            if (!pack)
                return;
            note(platform::format("credit %@ %d type %d%@", pack->packId(), pack->getItemAmount(kItemToothpaste),
                                           pack->packType(), pack->freeFlag() ? " free" : ""));
        }));
    }

    std::optional<platform::testing::TemporaryHome> home_;
    std::vector<platform::NotificationCenter::Token> tokens_;
    std::optional<double> stampStart_;
};

} // namespace rewardvideo_test
