/*
 * Drives the base scene through its life on a manual clock: building, unloading, pausing and
 * resuming, resigning with an ad or a recording up, and the microphone questions. Stored settings,
 * audio state and device profile are put in place before the scene is created, because the scene
 * acts on them while its view loads. After that the tests post application notifications, tap
 * buttons or let time run, and read the result from the scene's getters and from the hook counters
 * of TestScene. SceneResignTest adds a simulated ad network to the same fixture, and a last plain
 * test pins the texts of stored keys.
 */
#include "SceneTestSupport.h"

#include "ads/AdsGlobals.h"
#include "ads/AdsTesting.h"
#include "ads/premium/QZPremiumAdsController.h"
#include "marketing/MarketingState.h"
#include "marketing/grid/QZAppsGrid.h"
#include "shell/VessioAppDelegate.h"
#include "ads/premium/QZPremiumAdManager.h"
#include "marketing/gridui/QZAGWindowView.h"
#include "scene/toys/QZMicInstructionWebView.h"
#include "scene/toys/QZMicWarningPopup.h"

#include "platform/ads/AdSimulator.h"
#include "platform/ads/RichMediaAdView.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/audio/AudioSession.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/ViewSearch.h"

namespace scene_test {
namespace {

class SceneLifeCycleTest : public SceneTest {
protected:
    // The tests check the scene straight after a post, without running the loop, so the scene's
    // handlers have to do their work within the call.
    static void post(const char* name) { platform::NotificationCenter::defaultCenter().post(name); }
    // The popup the window shows, if any.
    std::shared_ptr<QZMicWarningPopup> shownPopup() const {
        // An overlay without subviews counts as no popup, just like a missing overlay. The popup
        // is expected as the first subview; if another kind of view stood there, the cast would
        // give nullptr as well.
        auto overlay = scene->micPopup();
        if (!overlay || overlay->subviews().empty())
            return nullptr;
        return std::dynamic_pointer_cast<QZMicWarningPopup>(overlay->subviews().front());
    }
    // Looks at the window's direct subviews only, so an alert nested deeper would not be counted.
    // Each successful cast adds 1, which lets a test tell one alert from a repeated one.
    int alertsShown() const {
        int count = 0;
        for (const auto& view : window()->subviews())
            count += std::dynamic_pointer_cast<platform::AlertView>(view) != nullptr;
        return count;
    }
};

TEST_F(SceneLifeCycleTest, BuildsOnceAndRunsAfterTheAnsweredPrompt) {
    // Has to come before showScene(), which loads the view: without the stored answer the
    // first-start popup would come up and hold back the build.
    seedAnsweredPrompt();
    showScene();
    ASSERT_NE(scene->myAnimatedView(), nullptr);
    EXPECT_NE(scene->audioController(), nullptr);
    EXPECT_FALSE(scene->animationsPaused());
    EXPECT_FALSE(scene->isShowingMicPopup());
    EXPECT_EQ(scene->initCharacterViewsFinishedCalls, 1);
    EXPECT_EQ(shownFrame(), 0) << "the resting image is talk frame 0";

    // The objects are kept to compare identity: a second initViewsAfterMic() must leave the view
    // and the audio controller in place and must not send the finished hook again.
    const auto view = scene->myAnimatedView();
    const auto audio = scene->audioController();
    scene->initViewsAfterMic();
    EXPECT_EQ(scene->myAnimatedView(), view);
    EXPECT_EQ(scene->audioController(), audio);
    EXPECT_EQ(scene->initCharacterViewsFinishedCalls, 1);
}

TEST_F(SceneLifeCycleTest, NoInputShowsTheAlertOnceAndAReloadRebuildsWithoutRepeats) {
    seedAnsweredPrompt();
    // Set before the scene exists, because the missing input is noticed while the scene starts.
    platform::AudioSystem::session().setInputAvailableForTesting(false);
    showScene();
    ASSERT_NE(scene->noInputAlert(), nullptr);
    EXPECT_EQ(scene->noInputAlert()->message(), "Plug in your microphone...");
    EXPECT_EQ(alertsShown(), 1);

    const auto audio = scene->audioController();
    const auto oldView = scene->myAnimatedView();
    const auto oldButton = scene->recordVideoButton();
    // Only what belongs to the view is made anew after an unload: the animated view and the record
    // button change, while the audio controller stays the same object. The hooks for loading
    // animations and for finished views stay at one call per scene, not one per view load.
    scene->unloadView();
    EXPECT_EQ(scene->myAnimatedView(), nullptr);
    // Asking for the view loads it again, and the short run that follows lets the build finish.
    scene->view();
    runFor(0.1);
    EXPECT_NE(scene->myAnimatedView(), nullptr);
    EXPECT_NE(scene->myAnimatedView(), oldView);
    EXPECT_NE(scene->recordVideoButton(), oldButton);
    EXPECT_EQ(scene->audioController(), audio);
    EXPECT_EQ(scene->initCharacterViewsFinishedCalls, 1);
    EXPECT_EQ(scene->loadCharacterAnimationsCalls, 1);
    // The missing input is still there during the reload, so a count of 1 shows that the alert was
    // not put up a second time.
    EXPECT_EQ(alertsShown(), 1);
    EXPECT_FALSE(scene->didViewUnload());
}

TEST_F(SceneLifeCycleTest, ASecondShowByTheNavigationControllerChangesNothing) {
    seedAnsweredPrompt();
    showScene();
    // Called twice on purpose: the first call may set the flag, the second must leave it set and
    // must not leave news waiting.
    scene->navigationControllerDidShowMe();
    EXPECT_TRUE(scene->wasShownByNavigationController());
    scene->navigationControllerDidShowMe();
    EXPECT_TRUE(scene->wasShownByNavigationController());
    EXPECT_FALSE(scene->hasPendingNewsToShowWhenShown());
}

TEST_F(SceneLifeCycleTest, ResignAndBecomeActive) {
    seedAnsweredPrompt();
    showScene();
    // Running when the application resigns: it resumes on becoming active.
    post(platform::kApplicationWillResignActiveNotification);
    EXPECT_TRUE(scene->animationsPaused());
    // A resume asked for while the application is inactive has no effect at once; the scene runs
    // again only with the become-active notification.
    scene->resumeAnimations();
    EXPECT_TRUE(scene->animationsPaused()) << "no resume while inactive";
    post(platform::kApplicationDidBecomeActiveNotification);
    EXPECT_FALSE(scene->animationsPaused());

    // Paused when the application resigns: it stays paused.
    scene->pauseAnimations();
    // The same two notifications as above end differently here, because the scene was already
    // paused before the first one. Becoming active restores the earlier state rather than resuming
    // in every case.
    post(platform::kApplicationWillResignActiveNotification);
    post(platform::kApplicationDidBecomeActiveNotification);
    EXPECT_TRUE(scene->animationsPaused());
}

// The ad networks with a premium ad ready for the main scene, as a run loads it.
class SceneResignTest : public SceneLifeCycleTest {
protected:
    // The base SetUp goes first because it creates the temporary home that the file is written
    // for. The marketing state is reset after the write, so that values read before it are not
    // kept.
    void SetUp() override {
        SceneLifeCycleTest::SetUp();
        platform::Services::install<platform::AdService>(ads);
        platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(), R"({"adRichMediaTimespan": "30"})");
        resetMarketingStateForTesting();
    }
    // The base TearDown releases the fixture's scene first; the ad globals are reset after that.
    void TearDown() override {
        SceneLifeCycleTest::TearDown();
        AdsGlobals::resetForTesting();
    }
    // The scene shown as the main scene, with a loaded premium ad naming its two positions.
    void showSceneWithPremiumAd() {
        // The order matters: the scene is shown and made the main scene before the ad loads for
        // it. The stored ad time is removed because the cases of one test share a home, where a
        // time from an earlier case could remain.
        showScene();
        VessioAppDelegate::getDelegate()->setAppViewController(scene);
        platform::UserDefaults::standard().removeObject(QZPremiumAdManager::kRichMediaAdTimeKey);
        // The ad's text holds both words that TestScene returns as its search queries, so one ad
        // serves the floater position "idle" and the full position "pos".
        AdsTesting::loadPremiumAd(*ads, "idle pos");
        runFor(0.1);
    }
    // Shown means attached to a superview. A controller or view that still exists after closing
    // does not count, and a missing one gives false.
    bool premiumShown() const {
        auto controller = QZPremiumAdManager::sharedManager()->premiumController();
        auto view = controller ? controller->premiumView() : nullptr;
        return view && view->superview() != nullptr;
    }

    std::shared_ptr<platform::AdSimulator> ads = std::make_shared<platform::AdSimulator>();
};

TEST_F(SceneResignTest, ResigningPausesForTheAdsAndClosesAFloaterThatIsNotExpanded) {
    seedAnsweredPrompt();
    showSceneWithPremiumAd();
    runFor(1);
    // TestScene names "idle" as a floater position. A floater leaves the scene running, which the
    // check of animationsPaused() below confirms before the application resigns.
    ASSERT_TRUE(scene->showFloaterAd("idle"));
    ASSERT_TRUE(premiumShown());
    ASSERT_FALSE(scene->animationsPaused());

    post(platform::kApplicationWillResignActiveNotification);
    EXPECT_TRUE(scene->animationsPaused()) << "paused as for a full-screen ad";
    // The pause also drops the current animation, so nothing is left half played behind an ad.
    EXPECT_EQ(scene->currAnimation(), nullptr);
    EXPECT_TRUE(scene->didAppResignActive());
    EXPECT_FALSE(premiumShown()) << "the floater is gone before the user comes back";
    // It was running when the application resigned: a resume waits for the application.
    scene->resumeAnimations();
    EXPECT_TRUE(scene->animationsPaused());
    post(platform::kApplicationDidBecomeActiveNotification);
    EXPECT_FALSE(scene->didAppResignActive());
    EXPECT_FALSE(scene->animationsPaused());
}

// Counterpart of the test above: resigning removes only a floater that is not expanded. The three
// cases cover the other combinations, and in each the ad is still attached after the application
// resigns.
TEST_F(SceneResignTest, AnAdTheUserOpenedAndAFullAdStayForTheUserToClose) {
    struct Case {
        const char* name;
        bool floater;
        bool expanded;
    };
    const Case cases[] = {
        {"expanded floater", true, true}, {"full ad", false, false}, {"expanded full ad", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seedAnsweredPrompt();
        showSceneWithPremiumAd();
        ASSERT_TRUE(c.floater ? scene->showFloaterAd("idle") : scene->showPremiumAd("pos"));
        // Tapping the banner is what expands the ad. The unexpanded full ad skips this step and
        // gets its tap only after the application is active again.
        if (c.expanded) {
            ASSERT_TRUE(ads->tapBanner(platform::RichMediaAdView::kNetwork));
        }
        post(platform::kApplicationWillResignActiveNotification);
        EXPECT_TRUE(premiumShown());
        post(platform::kApplicationDidBecomeActiveNotification);

        // The user's close resumes the scene.
        if (!c.expanded) {
            // closeFullScreen() needs an ad that has been opened, so the case that was not
            // expanded before is opened now.
            ASSERT_TRUE(ads->tapBanner(platform::RichMediaAdView::kNetwork));
        }
        ASSERT_TRUE(ads->closeFullScreen(platform::RichMediaAdView::kNetwork));
        // Closing takes effect through the run loop, hence the short run before the checks.
        runFor(0.02);
        EXPECT_FALSE(premiumShown());
        EXPECT_FALSE(scene->animationsPaused());
        // Each case starts afresh: the scene is paused so that its delayed calls are cancelled,
        // the fixture's reference is dropped, and the ad globals are reset so that the next case
        // loads its own ad.
        scene->pauseAnimations();
        scene.reset();
        AdsGlobals::resetForTesting();
    }
}

TEST_F(SceneResignTest, ResigningDuringARecordingEndsIt) {
    seedAnsweredPrompt();
    showScene();
    // The scene is given its replay animation before toggleRecording() starts the recording.
    scene->setRecAnimation(RecordingAnimation::initWithRecording(AnimRecording::sharedRecording()));
    scene->toggleRecording();
    ASSERT_TRUE(AnimRecording::sharedRecording()->isRecording());
    ASSERT_NE(scene->recTimer(), nullptr);
    // Seven seconds fall into the range "5-10" expected below.
    runFor(7);

    post(platform::kApplicationWillResignActiveNotification);
    EXPECT_FALSE(AnimRecording::sharedRecording()->isRecording());
    EXPECT_EQ(scene->recTimer(), nullptr);
    EXPECT_TRUE(scene->animationsPaused());
    EXPECT_TRUE(scene->didAppResignActive());
    // The ended recording is reported with its length.
    std::vector<std::string> durations;
    // The events are read back from the log in the temporary home. Comparing the whole list shows
    // that the recording was reported exactly once, not again on becoming active.
    for (const auto& event : platform::testing::loggedEvents(platform::Sandbox::home())) {
        if (event.name == VessioViewController::kVideoRecordingEvent)
            durations.push_back(event.args.get("duration").asString());
    }
    EXPECT_EQ(durations, std::vector<std::string>{"5-10"});
    post(platform::kApplicationDidBecomeActiveNotification);
    EXPECT_FALSE(scene->animationsPaused()) << "it was running before the application resigned";
    EXPECT_FALSE(AnimRecording::sharedRecording()->isRecording());
}

TEST_F(SceneLifeCycleTest, NoResumeWhileTheFirstStartChildModeQuestionIsUp) {
    seedAnsweredPrompt();
    showScene();
    scene->pauseAnimations();
    // The flag blocks a resume while it is set. After clearing it the test asks for the resume
    // again, as the refused one is not relied on to be remembered.
    scene->setInInitialChildModeScene(true);
    scene->resumeAnimations();
    EXPECT_TRUE(scene->animationsPaused());
    scene->setInInitialChildModeScene(false);
    scene->resumeAnimations();
    EXPECT_FALSE(scene->animationsPaused());
}

TEST_F(SceneLifeCycleTest, APauseCancelsEveryDelayedCall) {
    seedAnsweredPrompt();
    showScene();
    runFor(1);
    // Two delayed calls are pending when the scene pauses: the check of the held touch, due after
    // 0.2 s, and the app loop, due after 1 s. No time passes in between, so neither has run yet.
    window()->handleTouches({{1, platform::TouchPhase::began, {100, 100}}});
    scene->scheduleAppLoop();
    scene->randomCalls.clear();
    scene->pauseAnimations();
    // The touch is cancelled rather than ended, since lifting it early could itself give a tap.
    // The 30 s run is far longer than both delays.
    window()->handleTouches({{1, platform::TouchPhase::cancelled, {100, 100}}});
    runFor(30);
    EXPECT_TRUE(scene->taps.empty());
    EXPECT_TRUE(scene->randomCalls.empty());
    EXPECT_EQ(scene->currAnimation(), nullptr);
}

TEST_F(SceneLifeCycleTest, APostponedBuildWaitsForInitViews) {
    seedAnsweredPrompt();
    // With false, TestScene answers no to willInitViewsAndStartAnimations(). The scene notes the
    // postponed build, and passing time alone does not start it; only initViews() does.
    showScene(false);
    EXPECT_EQ(scene->myAnimatedView(), nullptr);
    EXPECT_TRUE(scene->didPostponeInitViewsSkipAdam());
    runFor(1);
    EXPECT_EQ(scene->myAnimatedView(), nullptr);
    scene->initViews();
    runFor(0.1);
    EXPECT_NE(scene->myAnimatedView(), nullptr);
}

TEST_F(SceneLifeCycleTest, WithoutThePermissionQuestionTheSceneIsBuiltAtOnce) {
    platform::DeviceProfile profile(platform::DeviceProfile::Kind::RetinaPhone4Inch);
    // The profile must be current before create(). showScene() is not used because it runs the
    // loop for 0.05 s, which would hide whether the build happened at once.
    profile.setOffers(platform::DeviceProfile::kRecordPermission, false);
    platform::DeviceProfile::setCurrent(profile);
    scene = VessioViewController::create<TestScene>();
    window()->setRootViewController(scene);
    EXPECT_NE(scene->myAnimatedView(), nullptr) << "before the loop has run";
    EXPECT_EQ(scene->micPopup(), nullptr);
    EXPECT_FALSE(scene->isShowingMicPopup());
}

TEST_F(SceneLifeCycleTest, FirstStartPopupAsksAndThenBuilds) {
    // No answer is seeded here, so the popup appears in state 0 and the build waits for it.
    showScene();
    EXPECT_EQ(scene->myAnimatedView(), nullptr);
    auto popup = shownPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->currentState(), 0);
    // Longer than the 3.1 s in which the denied warning closes by itself, so the two popups are
    // told apart.
    runFor(5);
    EXPECT_NE(shownPopup(), nullptr) << "the first-start popup waits for its button";
    ASSERT_TRUE(platform::tapButtonTitled(window(), "OK"));
    runFor(0.1);
    EXPECT_EQ(scene->micPopup(), nullptr);
    EXPECT_NE(scene->myAnimatedView(), nullptr);
    EXPECT_FALSE(scene->audioRecordingDisabled());
    // The answer is stored, so that a later start goes the way of seedAnsweredPrompt().
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(VessioViewController::kRecPermPromptKey));
}

TEST_F(SceneLifeCycleTest, DeniedPermissionShowsTheWarningAndTheHelpPage) {
    seedAnsweredPrompt();
    // With the question answered but permission denied, the popup appears in state 1, the warning,
    // instead of state 0.
    platform::AudioSystem::session().setRecordPermissionForTesting(false);
    showScene();
    EXPECT_TRUE(scene->audioRecordingDisabled());
    auto popup = shownPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->currentState(), 1);
    ASSERT_TRUE(platform::tapButtonTitled(window(), "FIX IT"));
    runFor(0.1);
    auto page = scene->webInstructions();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(scene->presentedViewController(), page);
    // Closing the help page ends the whole microphone step: the page is released, the popup no
    // longer counts as showing, and the scene is built even though permission is still denied.
    page->closePressed();
    runFor(1);
    EXPECT_EQ(scene->webInstructions(), nullptr);
    EXPECT_FALSE(scene->isShowingMicPopup());
    ASSERT_NE(scene->myAnimatedView(), nullptr);
    runFor(5);
    EXPECT_FALSE(scene->didStartAudioRecording()) << "no listening without permission";
}

TEST_F(SceneLifeCycleTest, DeniedWarningClosesByItselfAndTheSceneIsBuilt) {
    seedAnsweredPrompt();
    platform::AudioSystem::session().setRecordPermissionForTesting(false);
    showScene();
    ASSERT_NE(shownPopup(), nullptr);
    // Nothing is tapped: the warning goes away within 3.1 s and the build follows, with recording
    // still disabled.
    runFor(3.1);
    EXPECT_EQ(scene->micPopup(), nullptr);
    EXPECT_NE(scene->myAnimatedView(), nullptr);
    EXPECT_TRUE(scene->audioRecordingDisabled());
}

TEST(SceneStoredKeysTest, KeysKeepTheTextsEarlierRunsWroteUnder) {
    // A changed text would make every user answer the first-start questions again.
    const struct {
        const char* constant;
        const char* text;
    } keys[] = {
        {VessioViewController::kRecPermPromptKey, "recPermPrompt"},
        {VessioViewController::kDidAskForChildModeKey, "qz_did_ask_for_child_mode"},
        {VessioViewController::kCompletedFirstPurchaseKey, "completedFirstPurchase"},
        {VessioViewController::kNotFirstStartOfAppKey, "notFirstStartOfApp"},
        {VessioViewController::kTimeBeforeFirstPurchaseKey, "timeBeforeFirstPurchase1"},
        {QZPremiumAdManager::kRichMediaAdTimeKey, "rmts"},
    };
    // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    for (const auto& key : keys)
        EXPECT_STREQ(key.constant, key.text);
}

} // namespace
} // namespace scene_test
