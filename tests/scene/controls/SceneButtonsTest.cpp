/*
 * Presses, shows and hides the scene's buttons and checks where they sit, what they open, and
 * which hooks and analytics events come of it. Child mode, settings, stored defaults and the grid
 * file live outside the scene, so a test sets them up before showControls() and puts them back
 * between the rows of a table. Table tests for the layout build a new scene for each row and pause
 * the old one. Screens and alerts are driven through their own controls, then the clock runs so
 * that their transitions end before the result is read.
 */
#include "ControlsTestSupport.h"
#include "app/TuftinAppDelegate.h"

#include "marketing/MarketingState.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/news/QZUpdateAppBanner.h"
#include "shell/about/QZAboutViewController.h"
#include "shell/widgets/QZChildModeBubble.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/settings/QZSettingsItemButton.h"
#include "shell/overlays/QZTapAlertView.h"
#include "shell/ShellConstants.h"
#include "store/upgrade/Upgrade.h"

#include "platform/graphics/Image.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Switch.h"

namespace scene_test {
namespace {

using K = platform::DeviceProfile::Kind;

// Adds readers for the results these tests share and the set-up the grid needs. The readers look
// at the current scene, so showControls() has to come first.
class SceneButtonsTest : public ControlsTest {
protected:
    // A grid that offers an update (the fake network is online).
    static void writeUpdateGrid() {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(),
                                                              "{\"updateUrl\": \"http://example.org/update\"}"));
        // Comes after the write, so that marketing state held from an earlier file gives way to
        // the new one.
        resetMarketingStateForTesting();
    }
    // The "switch" values of the ChildMode events in the order logged, so one comparison checks
    // both their number and their direction.
    std::vector<std::string> childModeSwitches() const {
        std::vector<std::string> values;
        for (const auto& event : eventsNamed("ChildMode"))
            values.push_back(event.parameters.get("switch").asString());
        return values;
    }
    // The info screen is presented as the root of its own navigation controller, hence the two
    // casts. The result is null when nothing is presented, when something else is, or when the
    // controller is empty.
    std::shared_ptr<QZAboutViewController> aboutScreen() const {
        auto presented =
            std::dynamic_pointer_cast<platform::NavigationController>(controls->presentedViewController());
        if (!presented || presented->viewControllers().empty())
            return nullptr;
        return std::dynamic_pointer_cast<QZAboutViewController>(presented->viewControllers().front());
    }
    // A grid picture, as the grid would give, so the grid button can show.
    void giveGridButtonImage() {
        // Needs a built scene. Without a picture the grid button stays hidden even when asked to
        // show.
        auto grid = controls->btnGrid();
        ASSERT_NE(grid, nullptr);
        grid->setBackgroundImage(platform::Image::filled(60, 60, platform::Color::white()),
                                 platform::ControlState::normal);
    }
};

// The info button has three places on the 320-wide phone: x 220 left of the grid button's place, x
// 270 in that place, and x 278 near the edge when the buttons go below. In the last case
// placeOnGrid decides the height: y 70 in the empty grid place, y 130 under it. With the upgrade
// the below hook has no effect, and the top row moves up by 50 on the phone and 95 on the tablet.
TEST_F(SceneButtonsTest, LayoutTableForDevicesUpgradeAndTheInfoButtonHooks) {
    struct Case {
        K kind;
        bool upgraded;
        bool placeOnGrid; // the hook's answer; the grid button is hidden (the grid gives no picture)
        bool below;
        platform::Rect record;
        platform::Rect info;
    };
    // Phone 320 wide, tablet 768 wide.
    const Case cases[] = {
        {K::RetinaPhone4Inch, false, false, false, {0, 50, 60, 60}, {220, 62, 40, 40}},
        {K::RetinaPhone4Inch, false, true, false, {0, 50, 60, 60}, {270, 62, 40, 40}},
        {K::RetinaPhone4Inch, true, false, false, {0, 0, 60, 60}, {220, 12, 40, 40}},
        {K::RetinaPhone4Inch, true, true, false, {0, 0, 60, 60}, {270, 12, 40, 40}},
        {K::RetinaPhone4Inch, false, false, true, {0, 50, 60, 60}, {278, 130, 40, 40}},
        {K::RetinaPhone4Inch, false, true, true, {0, 50, 60, 60}, {278, 70, 40, 40}},
        {K::RetinaPhone4Inch, true, true, true, {0, 0, 60, 60}, {270, 12, 40, 40}},
        {K::Pad, false, false, false, {0, 95, 120, 120}, {558, 118, 80, 80}},
        {K::Pad, false, true, false, {0, 95, 120, 120}, {668, 118, 80, 80}},
        {K::Pad, true, false, false, {0, 0, 120, 120}, {558, 23, 80, 80}},
        {K::Pad, true, true, false, {0, 0, 120, 120}, {668, 23, 80, 80}},
        {K::Pad, false, false, true, {0, 95, 120, 120}, {688, 240, 80, 80}},
        {K::Pad, false, true, true, {0, 95, 120, 120}, {688, 130, 80, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tablet " << (c.kind == K::Pad) << " upgraded " << c.upgraded
                                        << " on grid " << c.placeOnGrid << " below " << c.below);
        useDevice(c.kind);
        setUpgraded(c.upgraded);
        // Both hooks must answer before the view is built, so they are set here and not on the
        // finished scene.
        configure = [&](ControlsScene& s) {
            s.placeInfoOnGrid = c.placeOnGrid;
            s.below = c.below;
        };
        showControls();
        // The rows hold only while the grid button is hidden; a visible one keeps its place, as
        // the next test shows.
        EXPECT_TRUE(controls->isGridButtonHidden());
        EXPECT_EQ(controls->recordVideoButton()->frame(), c.record);
        EXPECT_EQ(controls->aboutButton()->frame(), c.info);
        controls->pauseAnimations();
    }
}

// placeInfoOnGrid is left at true, yet the info button stays at x 220 on the phone, because a
// visible grid button keeps its own place. The two touch there: 220 + 40 = 260. On the tablet 558
// + 80 = 638 leaves a gap of 10 before 648.
TEST_F(SceneButtonsTest, AShownGridButtonKeepsItsPlaceAndTheInfoButtonBeside) {
    struct Case {
        K kind;
        bool upgraded;
        platform::Rect grid;
        platform::Rect info;
    };
    const Case cases[] = {
        {K::RetinaPhone4Inch, false, {260, 50, 60, 60}, {220, 62, 40, 40}},
        {K::RetinaPhone4Inch, true, {260, 0, 60, 60}, {220, 12, 40, 40}},
        {K::Pad, false, {648, 95, 120, 120}, {558, 118, 80, 80}},
        {K::Pad, true, {648, 0, 120, 120}, {558, 23, 80, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tablet " << (c.kind == K::Pad) << " upgraded " << c.upgraded);
        useDevice(c.kind);
        setUpgraded(c.upgraded);
        showControls();
        // The picture comes first, since showGridButton(true) does not show a button that has
        // none.
        giveGridButtonImage();
        controls->showGridButton(true);
        EXPECT_FALSE(controls->isGridButtonHidden());
        EXPECT_EQ(controls->btnGrid()->frame(), c.grid);
        EXPECT_EQ(controls->aboutButton()->frame(), c.info);

        delegate()->setChildMode(true);
        EXPECT_TRUE(controls->isGridButtonHidden()) << "child mode without the web grid";
        // Asking outright does not override child mode either.
        controls->showGridButton(true);
        EXPECT_TRUE(controls->btnGrid()->isHidden());
        // The delegate outlives the scene, so child mode would carry over into the next row.
        delegate()->setChildMode(false);
        controls->pauseAnimations();
    }
}

TEST_F(SceneButtonsTest, TogglingControlsHidesAndShowsTheButtonsAndAsksForTheUpdateBanner) {
    writeUpdateGrid();
    showControls();
    ASSERT_FALSE(controls->basicControlsHidden());
    EXPECT_FALSE(controls->recordVideoButton()->isHidden());
    EXPECT_FALSE(controls->aboutButton()->isHidden());
    // Clears the mark that the banner was shown, so that what happened while the scene was built
    // does not decide the checks below.
    QZUpdateAppBanner::resetUpdateBannerShown();

    controls->hooks.clear();
    controls->toggleAllControls(false);
    EXPECT_TRUE(controls->basicControlsHidden());
    EXPECT_TRUE(controls->recordVideoButton()->isHidden());
    EXPECT_TRUE(controls->aboutButton()->isHidden());
    EXPECT_TRUE(controls->countDownPlate()->isHidden());
    EXPECT_EQ(controls->hooks, std::vector<std::string>({"hideControls"}));
    // Hiding the controls must not ask for the banner; only showing them does.
    EXPECT_EQ(QZUpdateAppBanner::getUpdateBannerView(), nullptr);

    controls->updateControls();
    EXPECT_TRUE(controls->aboutButton()->isHidden()) << "updateControls keeps the state";
    controls->toggleAllControls(true);
    EXPECT_FALSE(controls->aboutButton()->isHidden());
    auto banner = QZUpdateAppBanner::getUpdateBannerView();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->superview(), controls->view());
    EXPECT_EQ(banner->link(), "http://example.org/update");
    // Waits for the slide-in and 0.25 s more, so the frame is read at rest.
    runFor(0.2 + QZUpdateAppBanner::kSlideInDuration + 0.05);
    EXPECT_EQ(banner->frame().minY(), 0) << "no banner ad";
    EXPECT_EQ(banner->frame().midX(), controls->view()->bounds().midX());

    delegate()->setChildMode(true);
    // The same call now gives a different result for each button: child mode takes the record
    // button away but leaves the info button, which opens the bubble.
    controls->toggleAllControls(true);
    EXPECT_TRUE(controls->recordVideoButton()->isHidden()) << "no recording in child mode";
    EXPECT_FALSE(controls->aboutButton()->isHidden());
}

// The banner's top lies at the height taken by the ad: 0 without one, 50 on the phone, 100 on the
// tablet. The local pointer keeps the banner alive after the pause, so its missing superview can
// be checked.
TEST_F(SceneButtonsTest, UpdateBannerGoesBelowTheBannerAdAndWaitsForTheMicrophoneFlow) {
    struct Case {
        K kind;
        bool bannerAd;
        double offset;
    };
    const Case cases[] = {
        {K::RetinaPhone4Inch, false, 0}, {K::RetinaPhone4Inch, true, 50}, {K::Pad, true, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tablet " << (c.kind == K::Pad) << " banner " << c.bannerAd);
        useDevice(c.kind);
        configure = [&](ControlsScene& s) { s.bannerAd = c.bannerAd; };
        // The file has to be there before the scene starts, as the offer of an update comes from
        // it.
        writeUpdateGrid();
        showControls();
        QZUpdateAppBanner::resetUpdateBannerShown();
        controls->toggleAllControls(true);
        auto banner = QZUpdateAppBanner::getUpdateBannerView();
        ASSERT_NE(banner, nullptr);
        runFor(0.2 + QZUpdateAppBanner::kSlideInDuration + 0.05);
        EXPECT_EQ(banner->frame().minY(), c.offset);
        controls->pauseAnimations();
        EXPECT_EQ(QZUpdateAppBanner::getUpdateBannerView(), nullptr) << "a pause takes the banner away";
        EXPECT_EQ(banner->superview(), nullptr);
    }

    // While the microphone question is up the banner is not asked for.
    platform::UserDefaults::standard().removeObject(VessioViewController::kRecPermPromptKey);
    // With the stored answer removed and the scene's globals reset, the next scene starts as if
    // the microphone question had not been asked.
    SceneGlobals::resetForTesting();
    // The last row's function would give this scene a banner ad as well.
    configure = [](ControlsScene&) {};
    writeUpdateGrid();
    showControls();
    ASSERT_TRUE(controls->isShowingMicPopup());
    QZUpdateAppBanner::resetUpdateBannerShown();
    controls->showUpdateBanner();
    EXPECT_EQ(QZUpdateAppBanner::getUpdateBannerView(), nullptr);
}

// Laying the controls out again must not show what was hidden or hide what was shown, so the
// upgrade is made once in each state. The record button moves from y 50 to y 0 in both.
TEST_F(SceneButtonsTest, UpgradeUserInterfaceRelaysOutAndKeepsTheControlsState) {
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden);
        // setUpgraded() puts new Settings in place, which drops the upgrade packet added in the
        // pass before.
        setUpgraded(false);
        showControls();
        controls->toggleAllControls(!hidden);
        setUpgraded(true);
        controls->upgradeUserInterface();
        EXPECT_EQ(controls->basicControlsHidden(), hidden);
        EXPECT_EQ(controls->aboutButton()->isHidden(), hidden);
        EXPECT_EQ(controls->recordVideoButton()->isHidden(), hidden);
        EXPECT_EQ(controls->recordVideoButton()->frame(), (platform::Rect{0, 0, 60, 60}))
            << "the upgraded layout";
        controls->pauseAnimations();
    }
}

TEST_F(SceneButtonsTest, InfoButtonOpensTheInfoScreenAndSwitchingChildModeOnLogsOn) {
    showControls();
    allowRecording();
    controls->startAnimationRecording();
    // The button's frame serves as a point in the window because the scene's view fills it.
    platform::tapAt(window(), controls->aboutButton()->frame().center());
    runFor(1.0);
    auto about = aboutScreen();
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(AnimRecording::sharedRecording()->isRecording()) << "the info screen ends a recording";
    EXPECT_TRUE(controls->animationsPaused());
    // Child mode was off when the screen opened, which makes the "on" logged below a change.
    EXPECT_FALSE(controls->wasChildModeActive());

    about->childModeSwitch()->setOn(true, false);
    // setOn() only moves the switch here; the event is sent separately to run the action a finger
    // would.
    about->childModeSwitch()->sendActionsForControlEvents(platform::ControlEvent::valueChanged);
    about->close();
    runFor(1.0);
    EXPECT_EQ(controls->presentedViewController(), nullptr);
    EXPECT_FALSE(controls->animationsPaused());
    EXPECT_EQ(childModeSwitches(), std::vector<std::string>({"on"}));
    EXPECT_TRUE(controls->recordVideoButton()->isHidden()) << "child mode hides the record button";

    // Closing without a change logs nothing.
    delegate()->setChildMode(false);
    // Child mode was set straight on the delegate, which logs nothing: the list checked at the end
    // still holds the single "on". The controls are then shown afresh before the screen opens
    // again.
    controls->toggleAllControls(true);
    controls->showAbout();
    runFor(1.0);
    ASSERT_NE(aboutScreen(), nullptr);
    aboutScreen()->close();
    runFor(1.0);
    EXPECT_EQ(childModeSwitches(), std::vector<std::string>({"on"}));
}

// In child mode showAbout() works as a toggle: it opens the bubble when there is none and closes
// an open one. The bubble sits inside a cover button added to the scene's view, and the scene goes
// on playing behind it, unlike with the info screen.
TEST_F(SceneButtonsTest, InChildModeTheInfoButtonTogglesTheBubbleAndNeverTheInfoScreen) {
    delegate()->setChildMode(true);
    showControls();
    controls->hooks.clear();
    controls->showAbout();
    runFor(0.5);
    EXPECT_EQ(aboutScreen(), nullptr);
    // Held here so that its removal from the view can still be checked once the scene has let go
    // of it.
    auto cover = controls->childModeBubbleBlockingButton();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->superview(), controls->view());
    EXPECT_NE(findDescendant<QZChildModeBubble>(cover), nullptr);
    EXPECT_FALSE(controls->animationsPaused());

    controls->showAbout(); // the info button again closes it
    EXPECT_EQ(controls->childModeBubbleBlockingButton(), nullptr);
    EXPECT_EQ(cover->superview(), nullptr);
    EXPECT_EQ(aboutScreen(), nullptr);
    EXPECT_EQ(controls->hooks.back(), "closeBubble");
    EXPECT_TRUE(childModeSwitches().empty()) << "child mode did not change";
    // closeAboutBubble() returns false when no bubble is open, so a repeated close is harmless to
    // call.
    EXPECT_FALSE(controls->closeAboutBubble()) << "a second close is ignored";

    // Switching child mode off in the bubble closes it and logs "off".
    controls->showAbout();
    auto bubble = findDescendant<QZChildModeBubble>(controls->childModeBubbleBlockingButton());
    ASSERT_NE(bubble, nullptr);
    bubble->childFriendlyModeSwitch()->setOn(false, false);
    bubble->childFriendlyModeSwitch()->sendActionsForControlEvents(platform::ControlEvent::valueChanged);
    // No time runs between the switch and this check: the bubble closes within the switch's own
    // action.
    EXPECT_EQ(controls->childModeBubbleBlockingButton(), nullptr);
    EXPECT_EQ(childModeSwitches(), std::vector<std::string>({"off"}));
    EXPECT_FALSE(controls->recordVideoButton()->isHidden()) << "controls shown for the parent again";
}

TEST_F(SceneButtonsTest, ATouchOnTheSceneClosesTheBubble) {
    delegate()->setChildMode(true);
    showControls();
    controls->showAbout();
    ASSERT_NE(controls->childModeBubbleBlockingButton(), nullptr);
    // The point lies below the top buttons, which in the tables of these tests end at y 320 or
    // higher, so it is not the info button that closes the bubble.
    platform::tapAt(window(), {160, 400});
    runFor(0.5);
    EXPECT_EQ(controls->childModeBubbleBlockingButton(), nullptr);
}

TEST_F(SceneButtonsTest, FirstStartQuestionComesOncePerInstallationAndNeverInChildMode) {
    struct Case {
        bool asked;
        bool childMode;
        bool mic;
        bool shows;
    };
    // The question shows only when it was not asked before, child mode is off and the microphone
    // question is not due. Each of the last three rows breaks one of these.
    const Case cases[] = {{false, false, false, true},
                          {true, false, false, false},
                          {false, true, false, false},
                          {false, false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked << c.childMode << c.mic);
        auto& defaults = platform::UserDefaults::standard();
        defaults.setBool(VessioViewController::kDidAskForChildModeKey, c.asked);
        // Removing the stored answer brings up the microphone question, which goes first; seeding
        // an answer keeps it away.
        if (c.mic)
            defaults.removeObject(VessioViewController::kRecPermPromptKey);
        else
            seedAnsweredPrompt();
        // Follows the changes to the defaults, so the new scene starts from them and not from
        // globals the previous row left behind.
        SceneGlobals::resetForTesting();
        delegate()->setChildMode(c.childMode);
        showControls();
        const bool shown = controls->childModeAlert() != nullptr;
        EXPECT_EQ(shown, c.shows);
        EXPECT_EQ(controls->inInitialChildModeScene(), c.shows);
        // The key ends up true in the child mode row too, where nothing was shown: that start
        // counts as asked. The microphone row is left out of the check.
        if (!c.mic) {
            EXPECT_TRUE(defaults.boolForKey(VessioViewController::kDidAskForChildModeKey));
        }
        if (shown) {
            auto alert = controls->childModeAlert();
            EXPECT_EQ(alert->tag(), 34);
            EXPECT_EQ(alert->title(), "");
            EXPECT_EQ(alert->message(), "Do you want to use this app in Child Mode?");
            EXPECT_EQ(alert->numberOfButtons(), 2);
            EXPECT_EQ(alert->buttonTitleAtIndex(0), "YES");
            EXPECT_EQ(alert->buttonTitleAtIndex(1), "NO");
            EXPECT_TRUE(controls->animationsPaused());
            // The open question holds the animations: resuming has no effect until it is answered.
            controls->resumeAnimations();
            EXPECT_TRUE(controls->animationsPaused()) << "no resume while the question is up";
            alert->dismissWithClickedButtonIndex(1, false);
        }
        controls->pauseAnimations();
        controls->hooks.clear();
        // Answers whatever is still up, such as the microphone question, so the next row starts
        // with an empty window. alerts() returns its own list, so dismissing does not disturb the
        // loop.
        for (auto& alert : alerts())
            alert->dismissWithClickedButtonIndex(0, false);
        delegate()->setChildMode(false);
    }
}

// YES has a different index in each question: 0 in the first, where it comes before NO, and 1 in
// the second, where NO is the cancel button. The hooks receive the bare index, so their code must
// not treat the two alike.
TEST_F(SceneButtonsTest, AnswersOfBothQuestionsReachTheHooks) {
    platform::UserDefaults::standard().setBool(VessioViewController::kDidAskForChildModeKey, false);
    showControls();
    ASSERT_NE(controls->childModeAlert(), nullptr);
    ASSERT_TRUE(platform::tapButtonTitled(window(), "YES"));
    runUntilIdle();
    EXPECT_EQ(controls->childModeAnswers, std::vector<int>({0}));
    EXPECT_FALSE(controls->inInitialChildModeScene());

    controls->showBuyNoAdsAlert();
    auto alert = controls->childModeBuyNoAdsAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), 35);
    EXPECT_EQ(alert->message(), "Want to remove ads too?");
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "NO");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "YES");
    ASSERT_TRUE(platform::tapButtonTitled(window(), "YES"));
    runUntilIdle();
    EXPECT_EQ(controls->buyNoAdsAnswers, std::vector<int>({1}));
    // Still one entry: the second answer went to its own hook and not to the first question's as
    // well.
    EXPECT_EQ(controls->childModeAnswers, std::vector<int>({0}));
}

TEST_F(SceneButtonsTest, UpgradeScreenPausesAndItsCloseShowsTheInstructionOnce) {
    for (K kind : {K::RetinaPhone4Inch, K::Pad}) {
        SCOPED_TRACE(kind == K::Pad ? "tablet" : "phone");
        useDevice(kind);
        analytics->clear();
        showControls();
        // A one-time request: the scene passes it to the upgrade screen, and the close shows the
        // instruction and clears it. Opening a second screen below checks that nothing is left
        // over.
        controls->setShouldShowChildModeInstruction(true);
        controls->upgradeVannicCharacterViaAlertView();
        runFor(1.0);
        auto upgrade = std::dynamic_pointer_cast<Upgrade>(controls->presentedViewController());
        ASSERT_NE(upgrade, nullptr);
        EXPECT_TRUE(upgrade->shouldShowChildModeInstruction());
        EXPECT_TRUE(upgrade->openedViaAlertView());
        EXPECT_EQ(upgrade->modalPresentationStyle(), kind == K::Pad
                                                         ? platform::ModalPresentationStyle::formSheet
                                                         : platform::ModalPresentationStyle::fullScreen);
        EXPECT_TRUE(controls->animationsPaused());
        // Read before the second opening, with the events cleared at the top of the pass, so one
        // opening means one event.
        EXPECT_EQ(eventsNamed("UpgradeStarted").size(), 1u);

        upgrade->close();
        // A second close while the first is under way must change nothing; otherwise the count
        // below would find two instructions.
        upgrade->close();
        runFor(1.0);
        EXPECT_EQ(controls->presentedViewController(), nullptr);
        EXPECT_FALSE(controls->animationsPaused());
        EXPECT_FALSE(controls->shouldShowChildModeInstruction());
        EXPECT_EQ(countDescendants<QZTapAlertView>(controls->view()), 1) << "the instruction, once";

        controls->upgradeVannicCharacter();
        runFor(1.0);
        auto second = std::dynamic_pointer_cast<Upgrade>(controls->presentedViewController());
        ASSERT_NE(second, nullptr);
        EXPECT_FALSE(second->openedViaAlertView()) << "the flag passes to one screen only";
        EXPECT_FALSE(second->shouldShowChildModeInstruction());
        second->close();
        runFor(1.0);
        controls->pauseAnimations();
    }
}

TEST_F(SceneButtonsTest, ClosingTheUpgradeScreenLeavesTheFullScreenAdGateAlone) {
    showControls();
    auto& defaults = platform::UserDefaults::standard();
    // The value must come through the close unchanged. The manual clock runs on by at least 2 s
    // after this, and the stored time is 300 s old, so a close that stored the current time would
    // show.
    const double lastAd = platform::Clock::shared().now() - 300; // a full-screen ad 5 minutes ago
    defaults.setDouble("fsats", lastAd);
    controls->upgradeVannicCharacter();
    runFor(1.0);
    auto upgrade = std::dynamic_pointer_cast<Upgrade>(controls->presentedViewController());
    ASSERT_NE(upgrade, nullptr);
    ASSERT_NE(upgrade->closeButton(), nullptr);
    // The button lies inside the upgrade screen's own views, so its centre is converted; with no
    // target view the result is in window coordinates.
    platform::tapAt(window(), upgrade->closeButton()->convertPointToView(
                                  upgrade->closeButton()->bounds().center(), nullptr));
    runFor(1.0);
    EXPECT_EQ(controls->presentedViewController(), nullptr) << "closed by its close button";
    EXPECT_EQ(defaults.doubleForKey("fsats"), lastAd);
}

TEST_F(SceneButtonsTest, CanMakePurchaseNeedsPaymentsAndInternet) {
    struct Case {
        bool payments;
        platform::NetworkStatus network;
        bool expected;
    };
    const Case cases[] = {{true, platform::NetworkStatus::Wifi, true},
                          {true, platform::NetworkStatus::Cellular, true},
                          {false, platform::NetworkStatus::Wifi, false},
                          {true, platform::NetworkStatus::None, false}};
    showControls();
    // One scene serves all rows, which shows that canMakePurchase() asks the store and the network
    // on each call and does not keep an earlier answer.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.payments << int(c.network));
        store->setCanMakePayments(c.payments);
        reach->setStatus(c.network);
        EXPECT_EQ(controls->canMakePurchase(), c.expected);
    }
}

TEST_F(SceneButtonsTest, SettingsChangesReachTheGalleryAndTheSignInData) {
    // The product's delegate logs out of the social services.
    VessioAppDelegate::install(TuftinAppDelegate::create());
    showControls();
    auto videos = std::dynamic_pointer_cast<QZSettingsItemBool>(
        QZSettingsController::settingForKey(kSettingUserRecordedVideos));
    ASSERT_NE(videos, nullptr);
    // Starts with false, so that the true after it is a change and not just a starting value.
    videos->setValue(false);
    EXPECT_FALSE(controls->mediaPreviewEnabled());
    videos->setValue(true);
    EXPECT_TRUE(controls->mediaPreviewEnabled());

    // The settings screen's button confirms, then the item posts its change.
    platform::UserDefaults::standard().setBool(kSettingClearLoginData, true);
    auto clear = QZSettingsItemButton::settingWithKey(kSettingClearLoginData, "?", "Clear login data");
    // The count is kept in shared state, so the test looks for one more logout and not for a fixed
    // number.
    const int before = SharingGlobals::shared().youTubeLogouts;
    // Calls the change event directly, past the confirmation the button would ask for.
    clear->invokeChangeEvent();
    EXPECT_EQ(SharingGlobals::shared().youTubeLogouts, before + 1);
    // The setting is a request and not a lasting choice: once the logout is done it goes back to
    // false, so that it is not carried out again.
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(kSettingClearLoginData));
}

} // namespace
} // namespace scene_test
