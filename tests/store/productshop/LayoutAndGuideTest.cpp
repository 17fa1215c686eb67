/*
 * Checks where the shop panel puts its buttons and what the notifications guide shows, on a phone
 * and on a tablet. The column tests load a grid, open the store and hand the panel to
 * expectColumn, which derives each button's place from the one above. The guide test runs once per
 * device: it presents the guide from a plain host controller, sorts the scroll view's subviews
 * into pictures and texts, and then closes the guide.
 */
#include "ProductShopFixture.h"

#include "shell/foundation/ImageExtras.h"
#include "store/NotificationsGuide.h"

#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/View.h"

#include <cmath>

namespace {

// The column: each button centred at its own size, from the top margin down with gaps of 10;
// the store's scroll content and the panel's height end at the last gap.
void expectColumn(TuftinPurchaseWithOffers& panel, const QZTuftinPurchaseViewController& screen, double top) {
    const double width = panel.view()->bounds().size.width;
    double y = top;
    // A failed ASSERT leaves only this helper, before the loop would read a missing list.
    ASSERT_TRUE(panel.purchaseButtons());
    ASSERT_GE(panel.purchaseButtons()->size(), 2u);
    for (const auto& button : *panel.purchaseButtons()) {
        const auto f = button->frame();
        // Cut to whole points: in a panel 320 wide, a button 201 wide stands at 59, not 59.5.
        EXPECT_EQ(f.origin.x, std::trunc((width - f.size.width) / 2)) << button->tag();
        EXPECT_EQ(f.origin.y, y) << button->tag();
        EXPECT_GT(f.size.height, 0) << button->tag();
        EXPECT_EQ(button->superview(), panel.view());
        y = std::trunc(y + f.size.height + 10);
    }
    EXPECT_EQ(panel.view()->frame().size.height, y);
    EXPECT_EQ(screen.scrollView()->contentSize().height, y);
}

class LayoutTest : public ProductShopFixture {};

TEST_F(LayoutTest, PhoneColumnStartsAt10) {
    loadGrid(everyPack());
    open();
    expectColumn(*panel, *screen, 10);
}

class TabletLayoutTest : public ProductShopFixture {
protected:
    platform::DeviceProfile::Kind deviceKind() const override { return platform::DeviceProfile::Kind::RetinaPad; }
};

TEST_F(TabletLayoutTest, TabletColumnStartsAt25) {
    // Must come before loadGrid(): everyPack() takes its product ids from packs_, which relaunch()
    // replaces.
    relaunch(); // the tablet's pack table
    loadGrid(everyPack());
    open();
    expectColumn(*panel, *screen, 25);
}

// ---- the notifications guide

struct GuideCase {
    const char* name;
    platform::DeviceProfile::Kind device;
    std::size_t pictures;
    const char* closing;
};

class GuideTest : public platform::UiTest, public ::testing::WithParamInterface<GuideCase> {
protected:
    platform::DeviceProfile::Kind deviceKind() const override { return GetParam().device; }
    void SetUp() override {
        UiTest::SetUp();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    }
};

TEST_P(GuideTest, StepsWithPicturesAndTheClosingStep) {
    auto host = platform::ViewController::create();
    window()->setRootViewController(host);
    auto guide = NotificationsGuide::create();
    host->presentViewController(guide, true);
    runFor(1);
    const auto& scroll = guide->scrollView();
    ASSERT_TRUE(scroll);
    std::vector<std::shared_ptr<platform::ImageView>> pictures;
    std::vector<std::string> texts;
    for (const auto& view : scroll->subviews()) {
        // An image view without an image fails this test and is no label either, so it counts in
        // neither list.
        if (auto picture = std::dynamic_pointer_cast<platform::ImageView>(view); picture && picture->image())
            pictures.push_back(picture);
        else if (auto label = std::dynamic_pointer_cast<platform::Label>(view))
            texts.push_back(label->text());
    }
    ASSERT_EQ(pictures.size(), GetParam().pictures);
    ASSERT_EQ(texts.size(), GetParam().pictures + 1);
    EXPECT_EQ(texts.back(), GetParam().closing);
    // The third text from the end: index 2 of the phone's five, index 1 of the tablet's four.
    EXPECT_NE(texts[GetParam().pictures - 2].find("Tuftin"), std::string::npos) << "the app's name in its step";
    const bool tablet = GetParam().device == platform::DeviceProfile::Kind::RetinaPad;
    // A fixed 150, then 100 and the picture's own height per step: 550 plus four heights on the
    // phone, 450 plus three on the tablet.
    double height = 150;
    for (const auto& name : NotificationsGuide::stepPictures(tablet)) {
        auto image = imageNamed(name);
        ASSERT_TRUE(image) << name;
        height += 100 + image->size().height;
    }
    EXPECT_EQ(scroll->contentSize().height, height);
    EXPECT_EQ(guide->lblTitle()->text(), "Notifications");

    // The guide closes on touchDown, not on touchUpInside as the shop's entries do.
    guide->closeBtn()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    runFor(1);
    EXPECT_FALSE(host->presentedViewController());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, GuideTest,
    ::testing::Values(GuideCase{"Phone", platform::DeviceProfile::Kind::RetinaPhone4Inch, 4,
                                "5) Start Tuftin again and get the reward!"},
                      GuideCase{"Tablet", platform::DeviceProfile::Kind::RetinaPad, 3,
                                "4) Start Tuftin again and get the reward!"}),
    [](const ::testing::TestParamInfo<GuideCase>& info) { return std::string(info.param.name); });

} // namespace
