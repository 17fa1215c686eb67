// The toilet game from the scene: the codes around a game, the return to the scene, the new
// paper's light and blink, bedtime (the gallery opening by itself) and the dialog and ads chain.

#include "EntriesFixture.h"

#include "ads/interstitial/QZInterstitialAdsController.h"

namespace kitten_test {
namespace {

// The tests follow a timeline that starts when playToilet() returns. The offsets noted beside the
// waits are sums from that moment, so changing one wait shifts the checks after it.
class ToiletAndBedtimeTest : public EntriesTest {
protected:
    void SetUp() override {
        EntriesTest::SetUp();
        launch();
    }
    // Wins or loses a game in the toilet screen and closes it; the scene is back once this returns.
    void playToilet(bool win) {
        auto toilet = openToilet();
        // A fatal assertion can only stand in a function that returns void, so this helper reports
        // failures itself and returns no result.
        ASSERT_TRUE(toilet);
        EXPECT_TRUE(scene->animationsPaused());
        EXPECT_TRUE(playToiletGame(toilet, win));
        toilet->close();
    }
    // Compares the encoded pixels, so two separate image objects with the same content count as
    // equal. A missing image never matches.
    static bool samePicture(const std::shared_ptr<platform::Image>& a, const std::shared_ptr<platform::Image>& b) {
        return a && b && a->encodePng() == b->encodePng();
    }
};

TEST_F(ToiletAndBedtimeTest, TheLastTaskBringsTheSceneBackAtRestAndOpensTheGalleryTwoSecondsLater) {
    // Only the paper is missing, so the win completes the four tasks.
    setFlags(true, true, false, true);
    const unsigned revealedBefore = puzzle()->revealedPuzzleParts();
    playToilet(true);
    runFor(0.5);

    EXPECT_EQ(nav->topViewController(), scene);
    // The dummy view lies on top of the resting scene from the return until the gallery opens.
    EXPECT_TRUE(dummyViewUp());
    EXPECT_TRUE(samePicture(scene->myAnimatedView()->image(), SoundAnimation::animationStartImage()));
    EXPECT_FALSE(nav->presentedViewController());

    runFor(0.6); // 1.1 s after the return
    EXPECT_TRUE(blinking(scene->btnToiletScene()));
    EXPECT_TRUE(lit(scene->btnToiletScene()));

    runFor(0.8); // 1.9 s
    // Everything is ready at 1.9 s but the gallery is not up yet. Together with the check at 2.1 s
    // this pins the delay to two seconds.
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_TRUE(scene->isTuftinReady4Bed());

    runFor(0.2); // 2.1 s
    auto gallery = presented<QZPuzzleGalleryViewController>();
    ASSERT_TRUE(gallery);
    // Asked to reveal: the first appearance reveals (below) and clears the request.
    EXPECT_FALSE(gallery->revealNewPuzzlePartsOnFirstAppear());
    EXPECT_FALSE(dummyViewUp());
    runFor(0.5);
    EXPECT_GT(gallery->revealedOnAppear(), 0u);
    EXPECT_NE(puzzle()->revealedPuzzleParts(), revealedBefore);
    EXPECT_FALSE(anyFlag());
    // The reveal also starts one download process. The next test shows that the count is still 0
    // when the gallery has only been opened.
    EXPECT_EQ(TuftinResourceManager::sharedInstance()->downloadProcessCount(), 1);

    gallery->touchClose();
    runFor(0.5);
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_FALSE(scene->animationsPaused());
}

TEST_F(ToiletAndBedtimeTest, TheFlagsAreClearedAtTheRevealNotAtTheOpening) {
    setFlags(true, true, true, true);
    // Drops the codes of the start-up, so that the count below covers only what the gallery sends.
    scene->toyCodes.clear();
    scene->touchGallery();
    auto gallery = presented<QZPuzzleGalleryViewController>();
    ASSERT_TRUE(gallery);
    // Checked before any time passes: the gallery is presented, but its appearance, which clears
    // the flags, is still to come.
    EXPECT_TRUE(scene->isTuftinReady4Bed());
    EXPECT_EQ(TuftinResourceManager::sharedInstance()->downloadProcessCount(), 0);
    runFor(0.5);
    EXPECT_FALSE(anyFlag());
    EXPECT_FALSE(TuftinCharacterStatus::loadStatus()->didTuftinShower()) << "the cleared flags are saved";
    // The first reveal of a picture completes none: the finished-puzzle codes.
    const auto codes = playerCodes();
    // One reveal sends one code, picked at random, so the test checks membership and not a fixed
    // value. playerCodes() has already taken off the 1000 added by the scene's player: 1107 is
    // read as 107.
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_TRUE(std::set<int>({4, 107, 6}).contains(codes[0])) << codes[0];
}

TEST_F(ToiletAndBedtimeTest, AWinThatIsNotTheLastTaskTurnsThePaperLightOffUntilTheBlink) {
    setFlags(false, false, false, false);
    playToilet(true);
    EXPECT_TRUE(status->didTuftinUnrollPaper());
    EXPECT_FALSE(scene->animationsPaused());
    // The task is already done in the status, yet the button stays dark; its light comes on
    // together with the blink.
    EXPECT_FALSE(lit(scene->btnToiletScene()));
    EXPECT_TRUE(scene->premiumAds.empty());

    runFor(0.25);
    EXPECT_EQ(scene->premiumAds, std::vector<std::string>{"qz_ad_pos_aftertoilet"});
    EXPECT_FALSE(lit(scene->btnToiletScene()));

    runFor(0.85); // 1.1 s after the return
    EXPECT_TRUE(lit(scene->btnToiletScene()));
    EXPECT_TRUE(blinking(scene->btnToiletScene()));
    // Now 4.1 s after the return, well past the two seconds after which bedtime would have opened
    // the gallery.
    runFor(3);
    EXPECT_FALSE(nav->presentedViewController());
}

TEST_F(ToiletAndBedtimeTest, ALostGameOrAPaperAlreadyUnrolledLeavesTheLightAsItWas) {
    struct Case {
        const char* name;
        bool paperBefore;
        bool win;
    };
    // The light must equal the paper flag from before the game: dark after a loss without paper,
    // lit after a loss or another win with it.
    for (const Case& c : {Case{"lost", false, false}, Case{"won again", true, false}, Case{"won again", true, true}}) {
        SCOPED_TRACE(c.name);
        setFlags(false, false, c.paperBefore, false);
        scene->premiumAds.clear();
        playToilet(c.win);
        EXPECT_EQ(lit(scene->btnToiletScene()), c.paperBefore);
        // By 1.5 s the blink of a newly earned paper would have started, as it is seen at 1.1 s in
        // the test above.
        runFor(1.5);
        EXPECT_EQ(lit(scene->btnToiletScene()), c.paperBefore);
        EXPECT_FALSE(blinking(scene->btnToiletScene()));
        // The ad position is asked once after each game, whether it was won or lost.
        EXPECT_EQ(scene->premiumAds, std::vector<std::string>{"qz_ad_pos_aftertoilet"});
    }
}

TEST_F(ToiletAndBedtimeTest, WithEveryPuzzleUnlockedTheGameReturnsNormallyAndTheAdsChainFollows) {
    unlockAllPuzzles();
    // The same flags as in the bedtime test, where the win leads to the gallery. Here the unlocked
    // puzzles are the only difference.
    setFlags(true, true, false, true);
    auto interstitials = QZInterstitialAdsController::sharedController();
    for (bool premiumShows : {true, false}) {
        SCOPED_TRACE(premiumShows ? "premium ad shows" : "no premium ad");
        scene->premiumAdShows = premiumShows;
        scene->premiumAds.clear();
        // Cleared in each round, so a delegate found afterwards was set by this round's request.
        interstitials->setDelegate({});
        playToilet(true);
        EXPECT_FALSE(status->didTuftinUnrollPaper()) << "no task is left to earn";
        EXPECT_FALSE(dummyViewUp());
        EXPECT_FALSE(scene->animationsPaused());
        // Nothing is asked after 0.15 s and the premium ad is asked by 0.25 s, so the chain begins
        // between these two moments.
        runFor(0.15);
        EXPECT_TRUE(scene->premiumAds.empty());
        runFor(0.1);
        EXPECT_EQ(scene->premiumAds, std::vector<std::string>{"qz_ad_pos_aftertoilet"});
        // The interstitial is asked (with the scene as its delegate) only when no premium ad showed.
        const bool askedInterstitial = interstitials->delegate().lock().get() == static_cast<platform::Object*>(scene.get());
        EXPECT_EQ(askedInterstitial, !premiumShows && VessioAppDelegate::canShowInterstitialAd());
        runFor(3);
        EXPECT_FALSE(nav->presentedViewController());
        // The scene is resumed by hand, so that the second round starts with it running whatever
        // the ad chain did in the first.
        scene->resumeMainScene();
    }
}

TEST_F(ToiletAndBedtimeTest, ToyCodesAreEachARandomChoiceAmongTheirList) {
    using Send = std::function<void(TestKitten&)>;
    struct Case {
        const char* name;
        Send send;
        std::set<int> codes;
    };
    const Case cases[] = {
        {"toilet start", [](TestKitten& s) { s.toiletStartAndRestartBeep(); }, {103, 102}},
        {"toilet success", [](TestKitten& s) { s.toiletSuccessBeep(); }, {6, 21}},
        {"toilet failure", [](TestKitten& s) { s.toiletFailureBeep(); }, {7, 104}},
        {"puzzle finished", [](TestKitten& s) { s.finishPuzzleBeep(); }, {4, 107, 6}},
        {"puzzle unlocked", [](TestKitten& s) { s.unlockPuzzleBeep(); }, {4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene->toyCodes.clear();
        // Sixty sends make a missed code practically impossible: if three codes are equally
        // likely, the chance that one never comes is about 3 × (2/3)^60, below one in a billion.
        // So the set can be compared for equality, which also rules out a code outside the list.
        for (int i = 0; i < 60; ++i)
            c.send(*scene);
        const auto codes = playerCodes();
        EXPECT_EQ(codes.size(), 60u);
        EXPECT_EQ(std::set<int>(codes.begin(), codes.end()), c.codes);
    }
}

TEST_F(ToiletAndBedtimeTest, TheGameSendsItsCodesThroughTheScene) {
    scene->toyCodes.clear();
    auto toilet = openToilet();
    ASSERT_TRUE(toilet);
    EXPECT_TRUE(playToiletGame(toilet, false));
    // Restarting on the same screen sends a start code again, which gives four in order: start,
    // failure, start, success.
    toilet->restart();
    EXPECT_TRUE(playToiletGame(toilet, true));
    const auto codes = playerCodes();
    ASSERT_EQ(codes.size(), 4u);
    // The start, failure and success lists share no code, so each position shows which event sent
    // it.
    EXPECT_TRUE(std::set<int>({103, 102}).contains(codes[0]));
    EXPECT_TRUE(std::set<int>({7, 104}).contains(codes[1]));
    EXPECT_TRUE(std::set<int>({103, 102}).contains(codes[2]));
    EXPECT_TRUE(std::set<int>({6, 21}).contains(codes[3]));
    toilet->close();
}

} // namespace
} // namespace kitten_test
