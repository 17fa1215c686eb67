/*
 * Holds a care button down for a set time, lets it go, and checks which ad position the kitten
 * scene asks for and how the scene behaves while an ad is up. The first two tests read the
 * positions that the scene collects in premiumAds, one of them with premiumAdShows set. The other
 * two call useAdNetworks first, so that the request goes through the premium ad manager to a
 * simulated network and a loaded ad comes up. Time moves through runFor and settle, so each check
 * depends on the time run before it.
 */
#include "../scene/KittenFixture.h"

#include "ads/AdsGlobals.h"
#include "ads/AdsTesting.h"
#include "ads/premium/QZPremiumAdManager.h"
#include "ads/premium/QZPremiumAdsController.h"
#include "marketing/MarketingState.h"
#include "marketing/grid/QZAppsGrid.h"

#include "platform/ads/AdSimulator.h"
#include "platform/ads/RichMediaAdView.h"
#include "platform/foundation/files/FileSystem.h"

#include <set>

namespace kitten_test {
namespace {

using platform::ControlEvent;

class CarePremiumAdTest : public KittenTest {
protected:
    void SetUp() override {
        KittenTest::SetUp();
        showScene();
        settle();
        status->addToothpastes(3);
    }
    void TearDown() override {
        KittenTest::TearDown();
        // Clears the global ad state that useAdNetworks and the shown ads leave behind, so that
        // the next test starts without it.
        AdsGlobals::resetForTesting();
    }
    // Premium ads through the manager to the ad networks: the kitten is the main scene and the
    // run's premium ad is loaded, naming the shower and the idle animations.
    std::shared_ptr<platform::AdSimulator> useAdNetworks() {
        auto ads = std::make_shared<platform::AdSimulator>();
        platform::Services::install<platform::AdService>(ads);
        // Written before the marketing state is reset, so that whatever is read after the reset
        // finds this file in place.
        platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(), R"({"adRichMediaTimespan": "30"})");
        resetMarketingStateForTesting();
        delegate_->setAppViewController(scene);
        // The two tags are the positions the tests below use: the shower's for the ad after a care
        // animation, the idle one for the floater.
        AdsTesting::loadPremiumAd(*ads, "<i>qz_ad_pos_shower</i><i>qz_ad_pos_idle_anims</i>");
        runFor(0.1);
        scene->realPremiumAds = true;
        return ads;
    }
    static bool premiumShown() {
        // Without a controller there is no ad on screen, so a null pointer counts as not shown.
        auto controller = QZPremiumAdManager::sharedManager()->premiumController();
        return controller && controller->isAdDisplayed();
    }
    // The care and game buttons, each shown or hidden.
    std::vector<bool> buttonsHidden() const {
        // The result has five entries in the order of the list below, which is why the tests
        // compare it with a vector of five equal values. The casts give the different button types
        // one common element type.
        std::vector<bool> hidden;
        for (const auto& button : {std::static_pointer_cast<platform::View>(scene->btnShower()),
                                   std::static_pointer_cast<platform::View>(scene->btnHaridryer()),
                                   std::static_pointer_cast<platform::View>(scene->btnToothbrush()),
                                   std::static_pointer_cast<platform::View>(scene->btnToiletScene()),
                                   std::static_pointer_cast<platform::View>(scene->btnGallery())})
            hidden.push_back(button->isHidden());
        return hidden;
    }
    void hold(const std::shared_ptr<platform::Button>& button, double seconds) {
        // Time runs between the two events, so the timers and frames of the held state advance
        // before the release arrives.
        button->sendActionsForControlEvents(ControlEvent::touchDown);
        runFor(seconds);
        button->sendActionsForControlEvents(ControlEvent::touchUpInside);
    }
};

// The rows share one scene and run in order, so the short brushing comes before the one long
// enough to reach the flag.
TEST_F(CarePremiumAdTest, EachCareAnimationAsksForItsOwnPositionWhenItEnds) {
    using Pick = std::function<std::shared_ptr<platform::Button>(TestKitten&)>;
    struct Case {
        const char* name;
        Pick button;
        double seconds;
        std::vector<std::string> positions;
    };
    const Case cases[] = {
        {"shower", [](TestKitten& s) { return s.btnShower(); }, 1, {"qz_ad_pos_shower"}},
        {"dryer", [](TestKitten& s) { return s.btnHaridryer(); }, 1, {"qz_ad_pos_hairdryer"}},
        // Brushing that washed nothing asks at the freeze; one that washed the teeth spits first.
        {"brushing", [](TestKitten& s) { return s.btnToothbrush(); }, 1, {"qz_ad_pos_toothbrush"}},
        {"brushing to the flag",
         [](TestKitten& s) { return s.btnToothbrush(); },
         8,
         {"qz_ad_pos_toothbrush"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the row before asked for; otherwise its position would turn up in this row's
        // set.
        scene->premiumAds.clear();
        hold(c.button(*scene), c.seconds);
        runFor(0.5);
        settle();
        ASSERT_FALSE(scene->premiumAds.empty());
        // Compared as sets: asking twice for the same position passes, while asking for a second,
        // different position fails.
        EXPECT_EQ(std::set<std::string>(scene->premiumAds.begin(), scene->premiumAds.end()),
                  std::set<std::string>(c.positions.begin(), c.positions.end()));
    }
}

TEST_F(CarePremiumAdTest, AShownPremiumAdKeepsTheRestingImageAway) {
    scene->premiumAdShows = true;
    hold(scene->btnShower(), 0.5);
    settle();
    // A vector this time, so the position must have been asked for exactly once.
    ASSERT_EQ(scene->premiumAds, std::vector<std::string>{"qz_ad_pos_shower"});
    EXPECT_FALSE(scene->hasShowerProgressTimer());
    // The last frame of the shower stays: the base puts the resting image back only on YES.
    EXPECT_NE(scene->myAnimatedView()->image(), SoundAnimation::animationStartImage());
}

// Follows one ad from the end of the shower to its closing. While it is up the animations are
// paused and all five buttons are hidden; closing it has to undo both.
TEST_F(CarePremiumAdTest, AFullAdAfterTheShowerHidesTheButtonsUntilTheUserClosesIt) {
    const auto ads = useAdNetworks();
    hold(scene->btnShower(), 1);
    runFor(0.5);
    settle();
    ASSERT_TRUE(premiumShown());
    EXPECT_EQ(QZPremiumAdManager::sharedManager()->lastRichMediaAdPos(), "qz_ad_pos_shower");
    EXPECT_TRUE(scene->animationsPaused());
    EXPECT_EQ(buttonsHidden(), std::vector<bool>(5, true));

    // The user opens the ad and closes it.
    ASSERT_TRUE(ads->tapBanner(platform::RichMediaAdView::kNetwork));
    ASSERT_TRUE(ads->closeFullScreen(platform::RichMediaAdView::kNetwork));
    // A short run is enough for the scene to take in the closing and put its buttons back.
    runFor(0.02);
    EXPECT_FALSE(premiumShown());
    EXPECT_FALSE(scene->animationsPaused());
    EXPECT_EQ(buttonsHidden(), std::vector<bool>(5, false));
    EXPECT_FALSE(scene->isRichMediaAdDisplayed());
    // The next resume does not show the buttons again by itself.
    scene->toggleAllControls(false);
    scene->pauseAnimations();
    scene->resumeAnimations();
    EXPECT_EQ(buttonsHidden(), std::vector<bool>(5, true));
}

// Leaving the app takes the ad down, and coming back must leave a running scene with its buttons
// visible, not one still waiting for an ad to close.
TEST_F(CarePremiumAdTest, AFloaterUpWhenTheUserLeftIsGoneWhenTheyComeBack) {
    const auto ads = useAdNetworks();
    scene->realFloaterAds = true;
    ASSERT_TRUE(scene->showFloaterAd(MirrowViewController::kAdPosIdleAnims));
    ASSERT_TRUE(premiumShown());
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(platform::kApplicationWillResignActiveNotification);
    EXPECT_FALSE(premiumShown());
    center.post(platform::kApplicationDidBecomeActiveNotification);
    // Half a second gives the scene time to ask again after the return, so a second ad would be
    // seen here.
    runFor(0.5);
    EXPECT_FALSE(premiumShown()) << "no second ad in the run";
    EXPECT_FALSE(scene->animationsPaused());
    EXPECT_FALSE(scene->isRichMediaAdDisplayed());
    EXPECT_EQ(buttonsHidden(), std::vector<bool>(5, false));
}

} // namespace
} // namespace kitten_test
