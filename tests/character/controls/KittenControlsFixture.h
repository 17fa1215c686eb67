#pragma once

// The kitten's scene with the outside services its controls ask replaced: the store simulator
// (payments allowed), a reachability whose status the test sets (Wi-Fi), and the ad simulator
// (no rewarded video ready). The scene's store requests run the real checks.

#include "KittenFixture.h"
#include "tests/store/RewardedVideoTesting.h"

#include "ads/AdsGlobals.h"
#include "shell/net/NetworkStateTesting.h"
#include "shell/overlays/QZChildModeInstructionsControl.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/widgets/QZSmallStatusView.h"
#include "shell/overlays/QZTapAlertView.h"
#include "store/rewards/QZAdRewardsController.h"
#include "store/purchase/QZTuftinPurchaseViewController.h"
#include "store/Settings.h"
#include "store/purchase/TuftinPurchaseWithOffers.h"
#include "store/upgrade/UpgradePacket.h"

#include "platform/ads/AdSimulator.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/net/ReachabilityBackend.h"
#include "platform/store/StoreSimulator.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Label.h"

namespace kitten_test {

class KittenControlsTest : public KittenTest {
protected:
    void SetUp() override {
        KittenTest::SetUp();
        platform::Services::install<platform::StoreService>(store);
        platform::Services::install<platform::ReachabilityBackend>(reach);
        platform::Services::install<platform::AdService>(ads);
    }
    void TearDown() override {
        KittenTest::TearDown();
        resetShellNetworkStateForTesting();
        AdsGlobals::resetForTesting();
    }

    // The scene built, past the start-up toy detection, with the store's checks live.
    void showKitten() {
        showScene();
        scene->opensStore = true;
        runFor(1.0);
    }

    static void setChildMode(bool on) { QZSettingsController::settingChildMode()->setValue(on); }
    static bool childMode() { return QZSettingsController::settingChildMode()->value(); }
    void setInternet(bool on) {
        reach->setStatus(on ? platform::NetworkStatus::Wifi : platform::NetworkStatus::None);
    }
    void setToothpaste(int count) { status->addToothpastes(count - status->toothpasteCount()); }
    void setUpgraded() {
        delegate_->setSettings(std::make_shared<Settings>());
        delegate_->settings()->addUpgradePacket(
            std::make_shared<UpgradePacket>(UpgradePacket::getUpgradeIdentifier(), std::nullopt));
    }

    // The alerts the window shows now.
    std::vector<std::shared_ptr<platform::AlertView>> alerts() const {
        std::vector<std::shared_ptr<platform::AlertView>> found;
        for (const auto& view : window()->subviews())
            if (auto alert = std::dynamic_pointer_cast<platform::AlertView>(view);
                alert && alert->isVisible())
                found.push_back(alert);
        return found;
    }
    // The child-mode instruction shown over the scene.
    bool instructionShown() const {
        for (const auto& view : scene->view()->subviews())
            if (std::dynamic_pointer_cast<QZTapAlertView>(view))
                return true;
        return false;
    }
    std::shared_ptr<QZTuftinPurchaseViewController> presentedStore() const {
        return std::dynamic_pointer_cast<QZTuftinPurchaseViewController>(scene->presentedViewController());
    }
    // The store as the user closes it, and the scene after the dismissal.
    void closeStore() {
        auto screen = presentedStore();
        ASSERT_NE(screen, nullptr);
        screen->closeBtn()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
        runFor(0.5);
    }

    // The rewarded video comes from the Vungle network, scripted to fill.
    void loadVungleVideo() { store_testing::readyVungleVideo(*ads); }

    std::shared_ptr<platform::StoreSimulator> store = std::make_shared<platform::StoreSimulator>();
    std::shared_ptr<platform::FakeReachabilityBackend> reach =
        std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::Wifi);
    std::shared_ptr<platform::AdSimulator> ads = std::make_shared<platform::AdSimulator>();
};

} // namespace kitten_test
