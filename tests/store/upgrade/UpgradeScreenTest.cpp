/*
 * Plays the upgrade screen against a scripted store and a recording owner, and checks what the
 * player sees and what the owner is told. Each test sets the store, network or device state it
 * needs, presses a button, lets the run loop advance, then reads the counters, alerts and store
 * requests left behind. The screen, owner, store and reachability come from the fixture and are
 * shared by the steps of a test, so an outcome has to be queued before the press that uses it. One
 * rule runs through the tests: however the screen ends, its owner hears of the close once.
 */
#include "UpgradeScreenFixture.h"

#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/threads/ThreadExecutor.h"
#include "platform/ui/views/Button.h"
#include "platform/device/DeviceProfile.h"

namespace {

TEST_F(UpgradeScreenTest, BoughtUpgradeSwitchesTheSceneReportsAndClosesAfterTheBackgroundStep) {
    // Real threads are needed here, because the test checks that the conversion ran off the main
    // thread.
    platform::Executor::setShared(std::make_shared<platform::ThreadExecutor>());
    screen_->touhedYes();
    EXPECT_TRUE(screen_->isWorking());
    runFor(1);
    // The background step ends at a moment the run loop does not control, so the close is polled
    // for up to 5 instead of being expected after a fixed run.
    ASSERT_TRUE(runUntil([&] { return owner_->closes == 1; }, 5));
    EXPECT_EQ(owner_->noAdsSwitches, 1);
    EXPECT_EQ(owner_->conversions.load(), 1);
    EXPECT_TRUE(owner_->conversionOffMain.load());
    EXPECT_TRUE(host_->record->packetForId(kUpgrade)->receipt());
    ASSERT_EQ(events("AdsRemoved").size(), 1u);
    EXPECT_EQ(events("AdsRemoved")[0].args, (platform::Dictionary{{"method", "upgrade pack"}}));
    EXPECT_EQ(events("UpgradeCompleted").size(), 1u);
    // The screen has already reported its close, so a late press on the No button must leave the
    // count at 1.
    screen_->touhedNo();
    EXPECT_EQ(owner_->closes, 1) << "reported once";
}

TEST_F(UpgradeScreenTest, FailureAlertKeepsTheScreenAndClosesItWhenDismissed) {
    // The 0.5 queued here is matched by runFor(0.5) below, after which the alert must be up.
    store_->queueOutcome(platform::PaymentOutcome::failed(2, 0.5));
    // A weak pointer watches the screen's lifetime without prolonging it, so it can tell who still
    // holds the screen after the reset.
    std::weak_ptr<Upgrade> weak = screen_;
    screen_->touhedYes();
    runFor(0.5);
    screen_.reset(); // the owner let go: the alert's screen lives on
    ASSERT_FALSE(weak.expired());
    ASSERT_EQ(alertTags(), std::vector<std::int64_t>{Upgrade::kFailureAlertTag});
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"Upgrade payment was canceled."});
    EXPECT_EQ(owner_->closes, 0);
    EXPECT_TRUE(store_->transactions().empty());
    dismissAlerts();
    EXPECT_EQ(owner_->closes, 1);
    EXPECT_TRUE(weak.expired()) << "let go after the close";
    EXPECT_EQ(owner_->noAdsSwitches, 0);
}

TEST_F(UpgradeScreenTest, CloseWhileTheFailureAlertIsUpReportsOnce) {
    store_->queueOutcome(platform::PaymentOutcome::failed(2, 0));
    screen_->touhedYes();
    runUntilIdle();
    ASSERT_EQ(alertMessages(), std::vector<std::string>{"Upgrade payment was canceled."});
    // Three things try to close the screen: two presses and the dismissed alert. The count must
    // stay at 1 through all of them.
    screen_->touhedNo();
    screen_->touhedNo();
    EXPECT_EQ(owner_->closes, 1);
    dismissAlerts();
    EXPECT_EQ(owner_->closes, 1);
}

TEST_F(UpgradeScreenTest, OfflineOrPaymentsDisabledLeaveTheScreenOffered) {
    reach_->setStatus(platform::NetworkStatus::None);
    screen_->touhedYes();
    runUntilIdle();
    EXPECT_EQ(alertTags(), std::vector<std::int64_t>{Upgrade::kNoInternetAlertTag});
    EXPECT_EQ(alerts()[0]->title(), "No internet connection");
    dismissAlerts();

    // The network comes back first, so that the restore gets past the connection check and is
    // stopped by the disabled payments instead.
    reach_->setStatus(platform::NetworkStatus::Wifi);
    store_->setCanMakePayments(false);
    screen_->touhedRestore();
    runUntilIdle();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"You do not have in app purchases enabled."});
    dismissAlerts();
    // Unlike the failure alert, dismissing these two leaves the screen open and idle, and the
    // store was never asked for products or a restore.
    EXPECT_FALSE(screen_->isWorking());
    EXPECT_TRUE(store_->productsRequests().empty());
    EXPECT_EQ(store_->restoreRequests(), 0);
    EXPECT_EQ(owner_->closes, 0);
}

TEST_F(UpgradeScreenTest, RestoreWithNothingBoughtFailsAndTheEngineLeavesWithTheScreen) {
    screen_->touhedRestore();
    runUntilIdle();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"You have not bought this purchase yet."});
    dismissAlerts();
    EXPECT_EQ(owner_->closes, 1);
    EXPECT_EQ(store_->observerCount(), 2u);
    // The second observer belongs to the screen's side and must go when the screen does, leaving a
    // count of 1.
    screen_.reset();
    runUntilIdle();
    EXPECT_EQ(store_->observerCount(), 1u) << "only the purchase manager observes";
}

TEST_F(UpgradeScreenTest, LayoutPerDeviceAndTheButtonsAct) {
    using Kind = platform::DeviceProfile::Kind;
    struct Case {
        Kind device;
        platform::Rect view;
        double yesX, yesY, yesWidth, closeY, restoreHeight;
    };
    // The Yes button is centred in each row: 60 + 200 + 60 = 320 on the phones and 70 + 400 + 70 =
    // 540 on the pad.
    const Case cases[] = {
        {Kind::RetinaPhone, {0, 0, 320, 480}, 60, 383, 200, 2, 20},
        {Kind::RetinaPhone4Inch, {0, 0, 320, 568}, 60, 427, 200, 46, 20},
        {Kind::Pad, {0, 0, 540, 620}, 70, 510, 400, 0, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.device));
        // The profile is set before the screen is made, and each row makes a new screen, so no
        // layout carries over from the previous device.
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(c.device));
        auto screen = Upgrade::initWithDelegate(owner_);
        ASSERT_TRUE(screen->view());
        EXPECT_EQ(screen->view()->frame(), c.view);
        const auto yes = screen->btnYes()->frame();
        EXPECT_EQ(yes.origin.x, c.yesX);
        EXPECT_EQ(yes.origin.y, c.yesY);
        EXPECT_EQ(yes.size.width, c.yesWidth);
        EXPECT_EQ(screen->closeButton()->frame().origin.y, c.closeY);
        // The close button's right edge must meet the view's right edge, for example 540 on the
        // pad.
        EXPECT_EQ(screen->closeButton()->frame().origin.x + screen->closeButton()->frame().size.width, c.view.size.width);
        const auto restore = screen->restoreButton()->frame();
        EXPECT_EQ(restore.origin.y, yes.origin.y + yes.size.height + 5);
        EXPECT_EQ(restore.size.height, c.restoreHeight);
    }
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(Kind::RetinaPhone4Inch));
    ASSERT_TRUE(screen_->view());
    // Sending the control event, not calling the handler, also proves that the button is wired to
    // it.
    screen_->btnYes()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    EXPECT_FALSE(screen_->purchaseView()->superview()) << "the offer is taken away while the store works";
    runUntilIdle();
    EXPECT_EQ(store_->productsRequests().size(), 1u);
    screen_->closeButton()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    EXPECT_EQ(owner_->closes, 1);
}

} // namespace
