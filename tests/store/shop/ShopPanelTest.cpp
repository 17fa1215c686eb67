/*
 * Drives the purchase panel through listing, buying, restoring, inviting friends and watching a
 * video, and reads the result from its title, spinner, buttons, alerts and close count. Tests that
 * need the whole path call loadGrid first and then open(), since the packs must exist before the
 * panel lists them. Others make a bare panel and call one method on it. Time moves only as far as
 * the test runs it, so delays are checked from both sides, just before and at their end. The
 * invite test with fake services is the exception, as it waits on the main loop for replies.
 */
#include "ShopFixture.h"

#include "sharing/services/facebook/QZFacebookSsoManager.h"
#include "store/rewards/QZAdRewardsController.h"

#include "platform/net/ServiceEndpoints.h"
#include "platform/testing/servers/FakeServices.h"
#include "platform/testing/MainLoopPump.h"

namespace {

class ShopPanelTest : public ShopFixture {};

// One outcome of asking for products. An alert and a list exclude each other here: with an alert
// set, listed is not looked at, and with neither, the panel falls back to its free entries.
struct OutcomeCase {
    const char* name;
    bool gridPacks;
    bool online;
    std::optional<platform::Error> failure;
    std::optional<std::string> alert;
    bool listed;
};

class ProductOutcomeTest : public ShopFixture, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(ProductOutcomeTest, ListAlertOrFreeEntries) {
    const auto& c = GetParam();
    if (c.gridPacks)
        loadGrid({{kSmall, 10}});
    else
        loadGrid({});
    // Network state and request failure are set before open(), because opening already sends the
    // products request.
    reach_->setStatus(c.online ? platform::NetworkStatus::Wifi : platform::NetworkStatus::None);
    store_->setProductsRequestFailure(c.failure);
    open({{kSmall, 100}});
    runFor(2);
    // With no alert expected the list must be empty, so a stray message fails the case as well.
    EXPECT_EQ(alertMessages(), c.alert ? std::vector<std::string>{*c.alert} : std::vector<std::string>{});
    if (c.alert) {
        EXPECT_EQ(closes, 0);
        pressAlerts();
        EXPECT_EQ(closes, 1) << "OK closes the panel";
    } else if (!c.listed) {
        EXPECT_FALSE(busy());
        EXPECT_EQ(status(), "none") << "only free entries remain";
        EXPECT_FALSE(panel->inAppPurchaseEnabled());
    } else {
        // An empty title goes with a filled list; the title carries text when there is nothing to
        // buy or a purchase is running.
        EXPECT_EQ(status(), "");
        ASSERT_EQ(panel->purchaseButtons()->size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ProductOutcomeTest,
    ::testing::Values(
        OutcomeCase{"NoIds", false, true, std::nullopt, std::nullopt, false},
        OutcomeCase{"Offline", true, false, std::nullopt, std::string(PurchaseWithOffers::kNoInternetText), false},
        OutcomeCase{"OtherError", true, true, platform::Error::make("SKErrorDomain", 0),
                    std::string("Cannot connect to iTunes App Store"), false},
        OutcomeCase{"Answered", true, true, std::nullopt, std::nullopt, true}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST_F(ShopPanelTest, KnownProductsListAfterADelayWithoutANewRequest) {
    loadGrid({{kSmall, 10}});
    // The products are fetched before the panel exists, so the panel finds them known and has no
    // reason to ask again. The request count taken next proves that at the end.
    requestProducts();
    const auto requests = store_->productsRequests().size();
    panel = TestPanel::make({{kSmall, 100}});
    screen = QZTuftinPurchaseViewController::initWithPurchaseButtonsView(panel);
    window()->setRootViewController(screen);
    // The list still comes by a timer of 0.01 seconds: nothing at once, nothing after 0.009, and
    // the buttons at 0.010.
    EXPECT_FALSE(panel->purchaseButtons());
    runFor(0.009);
    EXPECT_FALSE(panel->purchaseButtons());
    runFor(0.001);
    ASSERT_TRUE(panel->purchaseButtons());
    EXPECT_EQ(store_->productsRequests().size(), requests);
}

TEST_F(ShopPanelTest, FilterFreePacksRotates) {
    // Five free entries around a paid one.
    for (const char* id : {"newsletter", "pushRegister", "fbLike", "dailyReminder", "fbInvite"})
        if (auto p = packs_->getPackWithId(id))
            p->setFreeFlag(true);
    // Paid packs keep their place and do not count towards the limit of two free packs a view.
    // With five free ones the views go newsletter and pushRegister, then fbLike and dailyReminder,
    // with fbInvite next in line.
    const std::vector<std::string> ids{"newsletter", kSmall, "pushRegister", "fbLike", "dailyReminder", "fbInvite"};
    panel = TestPanel::make({});
    // The position is kept in the user defaults under nextFreePack, not in the panel, so it
    // outlives the panel.
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(panel->filterFreePacks(ids), (std::vector<std::string>{"newsletter", kSmall, "pushRegister"}));
    EXPECT_EQ(defaults.stringForKey("nextFreePack"), "fbLike");
    EXPECT_EQ(panel->filterFreePacks(ids), (std::vector<std::string>{kSmall, "fbLike", "dailyReminder"}));
    EXPECT_EQ(defaults.stringForKey("nextFreePack"), "fbInvite");

    // A stored id that is no longer in the list starts the rotation from the first free pack
    // again.
    defaults.setString("nextFreePack", "gone");
    EXPECT_EQ(panel->filterFreePacks(ids), (std::vector<std::string>{"newsletter", kSmall, "pushRegister"}));

    // All fit: the default goes.
    EXPECT_EQ(panel->filterFreePacks({"newsletter", kSmall}), (std::vector<std::string>{"newsletter", kSmall}));
    // Two ids with one free pack need no rotation, so no position is left behind to affect a
    // later, longer list.
    EXPECT_FALSE(defaults.hasKey("nextFreePack"));
}

TEST_F(ShopPanelTest, BuyingShowsProgressAndClosesOnceOnSuccess) {
    loadGrid({{kSmall, 10}, {kMedium, 20}});
    open({{kSmall, 100}, {kMedium, 101}});
    ASSERT_EQ(panel->purchaseButtons()->size(), 2u);
    // The checks up to the payment list run without moving the clock: title, spinner, hidden
    // buttons and the analytics event must all come from the tap itself.
    button(0)->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    EXPECT_EQ(status(), "Purchase in progress");
    EXPECT_TRUE(busy());
    EXPECT_TRUE(button(0)->isHidden());
    EXPECT_EQ(events("InAppPurchaseStarted").size(), 1u);
    // A tap while busy does nothing.
    button(1)->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    // The second tap came while the first purchase was running, so the medium pack must not reach
    // the store.
    EXPECT_EQ(store_->payments(), std::vector<std::string>{kSmall});
    runFor(1);
    // The status starts with 3 and the small pack brings 10.
    EXPECT_EQ(status_->toothpasteCount(), 13);
    EXPECT_EQ(closes, 1);
    // Another success (not this panel's) changes nothing.
    manager_->notifyIAPSuccess();
    // The panel reacts to a success only while it has a purchase of its own under way; otherwise
    // the close block would run a second time.
    EXPECT_EQ(closes, 1);
}

TEST_F(ShopPanelTest, FailedOrCancelledPurchaseReturnsToTheList) {
    loadGrid({{kSmall, 10}});
    open({{kSmall, 100}});
    // The outcome is queued before the tap, since the payment takes it from the queue when it is
    // made.
    store_->queueOutcome(platform::PaymentOutcome::failed(2));
    button(0)->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    runFor(2);
    // The list comes back as it was before the tap, with the spinner stopped, the button shown
    // again and the title empty. The panel stays open so that the user can try again.
    EXPECT_FALSE(busy());
    EXPECT_FALSE(button(0)->isHidden());
    EXPECT_EQ(status(), "");
    EXPECT_EQ(closes, 0);
    // The fail of someone else's purchase is ignored.
    manager_->notifyIAPFail();
    // A failure announced while no purchase is running must neither close the panel nor disturb
    // it.
    EXPECT_EQ(closes, 0);
}

TEST_F(ShopPanelTest, APackWhoseProductIsInvalidReturnsToTheListAfterTheTap) {
    loadGrid({{kSmall, 10}, {kMedium, 20}});
    // The grid still names the medium pack, so it gets an entry, but the store no longer knows its
    // product.
    store_->removeProduct(kMedium);
    open({{kSmall, 100}, {kMedium, 101}});
    button(1)->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    EXPECT_TRUE(busy());
    // The tap shows progress first and the refusal follows 0.01 seconds later, so the panel is
    // busy at 0.009 and back at its list at 0.010. No payment is sent in between.
    runFor(0.009);
    EXPECT_TRUE(busy());
    runFor(0.001);
    EXPECT_FALSE(busy());
    EXPECT_EQ(status(), "");
    EXPECT_TRUE(store_->payments().empty());
}

TEST_F(ShopPanelTest, FirstPurchaseEventOncePerInstallation) {
    struct Case {
        double hours;
        const char* value;
    };
    // The logged value is not the plain number of hours: 3 hours give 1.69 and 4 hours give 2.00,
    // with two decimals.
    for (const Case c : {Case{3, "1.69"}, Case{4, "2.00"}}) {
        SCOPED_TRACE(c.value);
        auto& defaults = platform::UserDefaults::standard();
        // Removing the mark makes the installation look as if it had never bought, which lets the
        // second case log again.
        defaults.removeObject("completedFirstPurchase");
        // The stored time is an absolute clock time in seconds, so the hours are turned into
        // seconds and taken from now.
        defaults.setDouble("timeBeforeFirstPurchase1", platform::Clock::shared().now() - c.hours * 3600);
        defaults.setInteger("purchaseOpen", 2);
        panel = TestPanel::make({});
        // Events add up over both cases, so the check compares with the count before the calls.
        const auto before = events("InAppFirstTime").size();
        panel->logFlurryEventTimeBeforeFirstPurchase();
        // The second call must find the purchase marked as completed and log nothing, so the count
        // grows by one for two calls.
        panel->logFlurryEventTimeBeforeFirstPurchase();
        const auto logged = events("InAppFirstTime");
        ASSERT_EQ(logged.size(), before + 1);
        EXPECT_EQ(logged.back().args,
                  (platform::Dictionary{{"purchaseOpen", "2"}, {"timeBeforeFirstPurchase1", c.value}}));
        // The number of openings has gone into the event and starts again at zero.
        EXPECT_EQ(defaults.integerForKey("purchaseOpen"), 0);
    }
}

TEST_F(ShopPanelTest, OpeningsAreCountedUntilTheFirstPurchase) {
    loadGrid({{kSmall, 10}});
    auto& defaults = platform::UserDefaults::standard();
    open({{kSmall, 100}});
    // Opening again replaces the panel and screen. The counter lives in the user defaults, so it
    // reaches 2 across both panels.
    open({{kSmall, 100}});
    EXPECT_EQ(defaults.integerForKey("purchaseOpen"), 2);
    button(0)->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    runFor(1);
    // The purchase has set the counter to zero, and an opening after it must not raise it to 1.
    open({{kSmall, 100}});
    EXPECT_EQ(defaults.integerForKey("purchaseOpen"), 0);
}

TEST_F(ShopPanelTest, RestoreOutcomes) {
    loadGrid({{kSmall, 10}});
    open({{kSmall, 100}});
    panel->startRestoringTransactions();
    // The store has nothing to restore, so the attempt ends in the message. Both the end of the
    // attempt and the OK button leave the panel open.
    runFor(2);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"You have not bought this purchase yet."});
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(busy());
    pressAlerts();
    EXPECT_EQ(closes, 0);

    panel->startRestoringTransactions();
    // The result is announced through the manager directly, without the store, and the panel must
    // close within the call: no time runs before the check.
    manager_->notifyFinishedRestoring(2);
    EXPECT_EQ(closes, 1);
}

TEST_F(ShopPanelTest, FailedRestoreReturnsToTheList) {
    loadGrid({{kSmall, 10}});
    open({{kSmall, 100}});
    panel->startRestoringTransactions();
    EXPECT_TRUE(busy());
    // The panel handles the failure within the call, so the spinner is already off on the next
    // line. Failing leads back to the list, not to a closed panel.
    manager_->notifyFailedRestoring();
    EXPECT_FALSE(busy());
    EXPECT_EQ(closes, 0);
}

TEST_F(ShopPanelTest, InviteLimiterAndCredits) {
    loadGrid({{kSmall, 10}, {"fbInvite", 1}});
    open({{kSmall, 100}});
    // The clock counts from the start of 2001 while the invite times are kept in Unix time;
    // 978307200 is the number of seconds between the two starting points.
    const double unixNow = platform::Clock::shared().now() + 978307200.0;
    auto invite = std::make_shared<platform::Button>();
    panel->setBtnFBInvite(invite);
    // The invite button has to be both in the list and set as the panel's invite entry, as the
    // limiter takes it out of both. The list goes from two buttons to one.
    panel->mutablePurchaseButtons().push_back(invite);
    status_->setFacebookInviteExcludeIds(std::vector<std::string>{"a"});
    // Four of the times lie within the last day of 86400 seconds and the first, 90000 seconds
    // back, does not. The friend added below brings the recent invites to the limit.
    status_->setFacebookInviteLastFewTimes(std::vector<double>{unixNow - 90000, unixNow - 10, unixNow - 9, unixNow - 8, unixNow - 7});
    const int before = status_->toothpasteCount();

    // nil ids remove nothing.
    panel->doneFacebookInvite(std::nullopt);
    EXPECT_EQ(panel->btnFBInvite(), invite);

    panel->doneFacebookInvite(std::vector<std::string>{"a", "b"});
    EXPECT_GT(status_->toothpasteCount(), before) << "one new friend is credited";
    // At the limit the entry is barred for a day from now, and the recorded times are emptied so
    // that counting starts afresh afterwards.
    EXPECT_EQ(status_->facebookInviteShowAfterTime(), unixNow + 86400);
    EXPECT_EQ(status_->facebookInviteLastFewTimes(), std::vector<double>{});
    // The known id "a" is kept and the new one added without a duplicate, which is what makes the
    // repeated "b" below worth nothing.
    EXPECT_EQ(status_->facebookInviteExcludeIds(), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(panel->btnFBInvite());
    EXPECT_EQ(panel->purchaseButtons()->size(), 1u);

    // Only known ids: nothing credited.
    const int after = status_->toothpasteCount();
    panel->doneFacebookInvite(std::vector<std::string>{"b"});
    EXPECT_EQ(status_->toothpasteCount(), after);
}

TEST_F(ShopPanelTest, ASignOnReturnFromTheInviteOpensTheInviteWithTheList) {
    platform::testing::FakeServices fakes;
    fakes.setFacebookToken("device-token");
    ASSERT_TRUE(fakes.start());
    // Points the services at the local fakes. This has to happen before a panel opens, and the
    // reset at the end of the test takes it back for the tests that follow.
    fakes.installEndpoints();
    loadGrid({{kSmall, 10}, {"fbInvite", 1}});
    // The invite opens by itself when three things hold together: the launch was a sign-on return,
    // the user had left from the invite, and a session exists. The first case lacks the session,
    // the third the sign-on start and the last the wish to return.
    struct Case {
        const char* what;
        bool signOnStart;
        bool returnToInvite;
        bool reply; // the launch brought the sign-on reply: the invite needs no authorization
        bool invited;
    };
    // Once signed in, the session stays for the cases after.
    const Case cases[] = {
        {"the sign-in did not happen", true, true, false, false},
        {"back from the sign-in", true, true, true, true},
        {"an ordinary opening", false, true, false, false},
        {"a sign-on for something else", true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto signOn = QZFacebookSsoManager::create();
        // Only the second case hands over a sign-on reply; the manager takes the session from it
        // before it is given to the delegate.
        if (c.reply) {
            ASSERT_TRUE(signOn->determineIfComingFromFacebookAndLoadSessionData(
                "fb731840562097418://authorize#access_token=device-token&expires_in=3600"));
        }
        VessioAppDelegate::getDelegate()->setFacebookSsoManager(signOn);
        VessioAppDelegate::getDelegate()->setIsSingleSignOnStart(c.signOnStart);
        status_->setReturnToFacebookInvite(c.returnToInvite);
        // Cleared for each case, so that a value appearing later can only come from an invite made
        // in this case.
        status_->setFacebookInviteExcludeIds(std::nullopt);
        // The fake keeps its log over the cases, so the dialogs are counted as a difference.
        const auto dialogs = fakes.log("facebook.www").size();
        open({{kSmall, 100}});
        EXPECT_EQ(panel->purchaseButtons()->size(), 1u) << "the list is shown";
        // In the cases without an invite this condition stays false, and the wait has to end by
        // its own limit before the counts are compared.
        platform::testing::runMainLoopUntil([&] { return status_->facebookInviteExcludeIds().has_value(); });
        EXPECT_EQ(fakes.log("facebook.www").size(), dialogs + (c.invited ? 1 : 0));
        EXPECT_EQ(status_->facebookInviteExcludeIds().has_value(), c.invited)
            << "the invited friend is credited";
        // The window holds the screen too, so it is released there as well. Otherwise the old
        // panel would still be around when the next case changes the shared status.
        screen.reset();
        panel.reset();
        window()->setRootViewController(nullptr);
        runUntilIdle();
    }
    fakes.stop();
    platform::ServiceEndpoints::resetForTesting();
}

TEST_F(ShopPanelTest, InviteBelowTheLimitRecordsTimes) {
    panel = TestPanel::make({});
    const double unixNow = platform::Clock::shared().now() + 978307200.0;
    // The two times 90000 seconds back fall out of the day, the one 5 seconds back stays, and the
    // two new friends add one time each. That makes three, below the limit, so no waiting time is
    // set.
    status_->setFacebookInviteLastFewTimes(std::vector<double>{unixNow - 90000, unixNow - 90000, unixNow - 5});
    panel->doneFacebookInvite(std::vector<std::string>{"x", "y"});
    EXPECT_EQ(status_->facebookInviteLastFewTimes(), (std::vector<double>{unixNow - 5, unixNow, unixNow}))
        << "older invites do not count";
    EXPECT_EQ(status_->facebookInviteShowAfterTime(), 0);
}

TEST_F(ShopPanelTest, InviteFailureAlerts) {
    panel = TestPanel::make({});
    // The error's domain picks the message: the account access domain leads to the settings hint,
    // another domain to the general text.
    panel->inviteFailed(platform::Error::make("QZIos6AccountAccessErrorDomain", 1));
    panel->inviteFailed(platform::Error::make("other", 1));
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"Go to Settings -> Facebook and enable Facebook for this app.",
                                                         "Please try again later."}));
}

TEST_F(ShopPanelTest, VideoEntryFollowsTheController) {
    loadGrid({{kSmall, 10}});
    open({{kSmall, 100}});
    auto video = QZTuftinPurchaseButton::initWithPack(nullptr, QZAbstractPurchaseButton::kTypeVideo);
    auto controller = QZAdRewardsController::sharedController();
    controller->setAvailableAmountRewardedString("5");
    video = QZTuftinPurchaseButton::initWithPack(nullptr, QZAbstractPurchaseButton::kTypeVideo);
    // Added to the list by hand, since the test panel lists only its given packs. The list then
    // holds two buttons and must be back to one at the end.
    panel->mutablePurchaseButtons().push_back(video);
    panel->setBtnAdRewards(video);
    // Setting the same button again must leave the panel registered for the controller's
    // notifications.
    panel->setBtnAdRewards(video);
    EXPECT_TRUE(panel->receivesAdRewardsNotifications());

    controller->setAdLoading(true);
    // The test calls the handler itself, so it does not depend on how the controller announces a
    // change. While an ad loads the entry stays in place, disabled and with its spinner running.
    panel->adRewardsStateChanged();
    EXPECT_FALSE(video->isEnabled());
    EXPECT_TRUE(video->packSpinner()->isAnimating());

    controller->setAdLoading(false);
    panel->adRewardsStateChanged();
    // When loading has ended here, the entry leaves the list and the panel forgets its button.
    EXPECT_FALSE(panel->btnAdRewards());
    EXPECT_EQ(panel->purchaseButtons()->size(), 1u);
}

} // namespace
