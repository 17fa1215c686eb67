#include "../scene/KittenFixture.h"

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
    void hold(const std::shared_ptr<platform::Button>& button, double seconds) {
        button->sendActionsForControlEvents(ControlEvent::touchDown);
        runFor(seconds);
        button->sendActionsForControlEvents(ControlEvent::touchUpInside);
    }
};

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
        scene->premiumAds.clear();
        hold(c.button(*scene), c.seconds);
        runFor(0.5);
        settle();
        ASSERT_FALSE(scene->premiumAds.empty());
        EXPECT_EQ(std::set<std::string>(scene->premiumAds.begin(), scene->premiumAds.end()),
                  std::set<std::string>(c.positions.begin(), c.positions.end()));
    }
}

TEST_F(CarePremiumAdTest, AShownPremiumAdKeepsTheRestingImageAway) {
    scene->premiumAdShows = true;
    hold(scene->btnShower(), 0.5);
    settle();
    ASSERT_EQ(scene->premiumAds, std::vector<std::string>{"qz_ad_pos_shower"});
    EXPECT_FALSE(scene->hasShowerProgressTimer());
    // The last frame of the shower stays: the base puts the resting image back only on YES.
    EXPECT_NE(scene->myAnimatedView()->image(), SoundAnimation::animationStartImage());
}

} // namespace
} // namespace kitten_test
