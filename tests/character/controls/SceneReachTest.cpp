// What a finger reaches on the kitten's scene: the centre of every visible control, on each device,
// with and without the no-ads upgrade, lands on that control; the touch zones' centres land on the
// scene's picture, where the scene tests them.

#include "KittenControlsFixture.h"

#include "ads/banner/QZAdView.h"
#include "shell/foundation/ImageExtras.h"

#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/Button.h"

#include <algorithm>
#include <sstream>

namespace kitten_test {
namespace {

using Kind = DeviceProfile::Kind;

struct Reach {
    Kind kind;
    bool upgraded;
};

void PrintTo(const Reach& r, std::ostream* out) {
    *out << (r.kind == Kind::Pad                ? "tablet"
             : r.kind == Kind::RetinaPhone4Inch ? "phone568"
                                                : "phone480")
         << (r.upgraded ? ", upgraded" : "");
}

bool visibleOnScreen(const platform::View& view) {
    for (const platform::View* v = &view; v; v = v->superview().get()) {
        if (v->isHidden() || v->alpha() < 0.01 || !v->isUserInteractionEnabled())
            return false;
    }
    return true;
}

// Every enabled, visible button under view, depth first.
void collectButtons(const std::shared_ptr<platform::View>& view,
                    std::vector<std::shared_ptr<platform::Button>>& found) {
    if (auto button = std::dynamic_pointer_cast<platform::Button>(view);
        button && button->isEnabled() && visibleOnScreen(*button))
        found.push_back(button);
    for (const auto& sub : view->subviews())
        collectButtons(sub, found);
}

class SceneReachTest : public KittenControlsTest, public ::testing::WithParamInterface<Reach> {
protected:
    SceneReachTest() { useKind(GetParam().kind); }

    // Every control the scene can show at once: the wheel due, a rewarded video ready, and the
    // grid button with its picture (the grid's own picture needs a fetched grid).
    void showEverything() {
        seedStatusFile(0); // a later start, where the wheel can be due
        showKitten();
        status->setWheelOrderNormal(std::vector<std::string>(12, "1"));
        status->setWheelOrderPush(std::vector<std::string>(12, "5"));
        loadVungleVideo();
        if (GetParam().upgraded) {
            setUpgraded();
            scene->upgradeUserInterface();
        }
        scene->toggleAllControls(true);
        scene->gridButton()->setBackgroundImage(imageNamed("info.png"), platform::ControlState::normal);
        scene->showGridButton(true);
        runFor(0.5);
    }

    std::string nameOf(const std::shared_ptr<platform::View>& view) const {
        const std::pair<std::shared_ptr<platform::View>, const char*> names[] = {
            {scene->recordVideoButton(), "record"},
            {scene->aboutButton(), "info"},
            {scene->btnMedia(), "video gallery"},
            {scene->gridButton(), "grid"},
            {scene->btnGallery(), "puzzle"},
            {scene->btnToiletScene(), "toilet"},
            {scene->btnShower(), "shower"},
            {scene->btnHaridryer(), "hair dryer"},
            {scene->btnToothbrush(), "toothbrush"},
            {scene->btnWheelScene(), "wheel"},
            {scene->btnToothBrushTimer(), "stopwatch"},
            {scene->btnPurchase(), "store"},
            {scene->btnAdRewards(), "video ad"},
            {scene->btnShowerZone(), "shower zone"},
            {scene->btnHairdryerZone(), "dryer zone"},
            {scene->bannerAd(), "banner"},
            {scene->myAnimatedView(), "scene picture"},
        };
        for (const auto& [candidate, name] : names)
            if (candidate && (candidate == view || view->isDescendantOf(*candidate)))
                return name;
        std::ostringstream unknown;
        unknown << "a view at " << view->frame().origin.x << "," << view->frame().origin.y;
        return unknown.str();
    }

    std::shared_ptr<platform::View> hitAt(platform::Point point) const {
        return window()->hitTest(point, nullptr);
    }
};

TEST_P(SceneReachTest, TheCentreOfEveryVisibleControlReachesIt) {
    showEverything();
    for (const std::shared_ptr<platform::View>& expected :
         std::initializer_list<std::shared_ptr<platform::View>>{
             scene->recordVideoButton(), scene->aboutButton(), scene->gridButton(), scene->btnGallery(),
             scene->btnToiletScene(), scene->btnShower(), scene->btnHaridryer(), scene->btnToothbrush(),
             scene->btnWheelScene(), scene->btnToothBrushTimer(), scene->btnPurchase(), scene->btnAdRewards(),
             scene->btnShowerZone()})
        EXPECT_TRUE(visibleOnScreen(*expected)) << nameOf(expected) << " is shown";

    std::vector<std::shared_ptr<platform::Button>> buttons;
    collectButtons(window(), buttons);
    ASSERT_GE(buttons.size(), 13u);
    for (const auto& button : buttons) {
        const platform::Point centre = button->convertPointToView(button->bounds().center(), window().get());
        const auto hit = hitAt(centre);
        ASSERT_NE(hit, nullptr) << nameOf(button);
        EXPECT_TRUE(hit->isDescendantOf(*button)) << "the centre of " << nameOf(button) << " (" << centre.x
                                                  << ", " << centre.y << ") reaches " << nameOf(hit);
    }
    if (const auto banner = scene->bannerAd(); banner && visibleOnScreen(*banner)) {
        const auto centre = banner->convertPointToView(banner->bounds().center(), window().get());
        EXPECT_EQ(nameOf(hitAt(centre)), "banner");
    }
    // The zones only lend their frames: their centres must reach the picture the scene watches.
    for (const auto& zone : {scene->btnHead(), scene->btnLeftFoot(), scene->btnRightFoot()})
        EXPECT_EQ(nameOf(hitAt(KittenTest::centre(zone))), "scene picture");
    EXPECT_EQ(nameOf(hitAt(KittenTest::centre(scene->btnBody()))), "scene picture");
}

INSTANTIATE_TEST_SUITE_P(Devices, SceneReachTest,
                         ::testing::Values(Reach{Kind::RetinaPhone, false},
                                           Reach{Kind::RetinaPhone4Inch, false}, Reach{Kind::Pad, false},
                                           Reach{Kind::RetinaPhone, true},
                                           Reach{Kind::RetinaPhone4Inch, true}, Reach{Kind::Pad, true}));

class TallPhoneGridTest : public KittenControlsTest {
protected:
    TallPhoneGridTest() { useKind(Kind::RetinaPhone4Inch); }
};

// On the taller phone the puzzle button moves down beside the grid button's old neighbours: a tap
// at the grid button's centre still reaches it, and opens the grid.
TEST_F(TallPhoneGridTest, ATapOnTheGridButtonOpensTheGridAndLogsItsEvent) {
    showKitten();
    scene->gridButton()->setBackgroundImage(imageNamed("info.png"), platform::ControlState::normal);
    scene->showGridButton(true);
    ASSERT_FALSE(scene->gridButton()->isHidden());
    platform::tapAt(window(), KittenTest::centre(scene->gridButton()));
    runFor(0.5);
    const auto events = analytics_->events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const auto& e) { return e.name == "GridShow"; }),
              1);
}

} // namespace
} // namespace kitten_test
