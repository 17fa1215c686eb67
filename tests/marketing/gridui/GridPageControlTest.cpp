/*
 * Checks the row of page dots with its two arrows, the number drawn over the filled dot, and the
 * digit pictures that number is joined from. State can be read straight after setPageNumber, so
 * most controls here are never put in a window; the touch test adds its own to the root view
 * because taps are sent through the window. Pages count from 0 while the number drawn is the page
 * plus one. No flag is read for the filled dot: it is found by comparing the dots' pictures.
 */
#include "GridUiFixture.h"

#include "marketing/analytics/QZCustomNumbers.h"
#include "marketing/gridui/QZPageControl.h"

#include "shell/foundation/ImageExtras.h"

#include "platform/graphics/Image.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

namespace gridui_test {
namespace {

class GridPageControlTest : public GridUiFixture {
protected:
    // Writes all calls into one list in the order they arrive, so a single comparison checks kind,
    // order and page together.
    struct Taps : QZPageControlDelegate {
        std::vector<std::string> heard;
        void buttonBack() override { heard.push_back("back"); }
        void buttonForward() override { heard.push_back("forward"); }
        void buttonPage(int page) override { heard.push_back("page " + std::to_string(page)); }
    };
    // The index of the one dot whose picture differs from the others (-1 when none does).
    static int filledDot(const QZPageControl& control) {
        // Needs three dots or more. Plain dots must share one image object, since pointers are
        // compared. With dot 1 filled, dot 0 differs from dot 1 but equals dot 2 and is passed
        // over; dot 1 differs from both 0 and 2 and is returned.
        const auto& dots = control.dotsArray();
        for (std::size_t i = 0; i < dots.size(); ++i) {
            const auto mine = dots[i]->imageForState(platform::ControlState::normal);
            const auto other = dots[i == 0 ? 1 : 0]->imageForState(platform::ControlState::normal);
            const auto third = dots[i < 2 ? 2 : 1]->imageForState(platform::ControlState::normal);
            if (mine != other && mine != third)
                return static_cast<int>(i);
        }
        return -1;
    }
};

TEST_F(GridPageControlTest, DigitPicturesAreCutInOrderJoinedWithTheOverlapAndCached) {
    // Sizes are in points. The step is the distance from one cell of the strip to the next, and is
    // larger than the digit's height.
    struct Case {
        DeviceProfile::Kind kind;
        double digit, overlap, height, step;
        const char* strip;
    };
    const Case cases[] = {
        {DeviceProfile::Kind::Phone, 18, 9, 28, 50, "QZResources.bundle/images/percents-forRaising.png"},
        {DeviceProfile::Kind::RetinaPhone, 18, 9, 28, 50, "QZResources.bundle/images/percents-forRaising.png"},
        {DeviceProfile::Kind::Pad, 36, 17, 56, 100, "QZResources.bundle/images/percents-forRaisingIpad.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strip + std::to_string(static_cast<int>(c.kind)));
        // Set before the numbers are made and the strip is loaded, as both depend on the device: a
        // tablet has its own strip and sizes.
        device(c.kind);
        auto numbers = QZCustomNumbers::create();
        ASSERT_EQ(numbers->imagesArray().size(), 10u);
        const auto seven = numbers->getImageForNumber(7);
        ASSERT_NE(seven, nullptr);
        EXPECT_EQ(seven->size().width, c.digit);
        EXPECT_EQ(seven->size().height, c.height);
        // Joining n digits takes n widths less n - 1 overlaps. On a phone 10 gives 2 * 18 - 9 = 27
        // and 1000000 gives 7 * 18 - 6 * 9 = 72; on a tablet the latter is 7 * 36 - 6 * 17 = 150.
        EXPECT_EQ(numbers->getImageForNumber(10)->size().width, 2 * c.digit - c.overlap);
        EXPECT_EQ(numbers->getImageForNumber(1000000)->size().width, 7 * c.digit - 6 * c.overlap);
        // The accepted range is 0 to 1000000 with both ends included; outside it the answer is
        // null.
        EXPECT_EQ(numbers->getImageForNumber(1000001), nullptr);
        EXPECT_EQ(numbers->getImageForNumber(-1), nullptr);
        EXPECT_EQ(numbers->getImageForNumber(10), numbers->getImageForNumber(10)) << "cached";

        // Digit d is the strip's cell d - 1, and 0 its tenth cell.
        const auto strip = imageNamed(c.strip);
        ASSERT_NE(strip, nullptr);
        // The crop is given in pixels, hence the factor on each measure. The strip runs downwards:
        // on a phone the digit 0 starts 9 * 50 = 450 points from the top, which is 900 pixels at a
        // scale of 2.
        const double s = strip->scale();
        for (int digit : {1, 0}) {
            const double cell = digit == 0 ? 9 : digit - 1;
            const auto expected = strip->cropped({0, cell * c.step * s, c.digit * s, c.height * s});
            // The crop is a new image object, so the encoded bytes are compared and not the
            // pointers.
            EXPECT_EQ(numbers->getImageForNumber(digit)->encodePng(), expected->encodePng()) << digit;
        }
    }
}

TEST_F(GridPageControlTest, DotsSlideInAWindowOfElevenAndTheNumberStandsOverTheFilledDot) {
    auto few = QZPageControl::create(3, false);
    EXPECT_EQ(few->dotsArray().size(), 3u);
    EXPECT_TRUE(few->dotsArray()[0]->isUserInteractionEnabled());

    auto many = QZPageControl::create(15, false);
    ASSERT_EQ(many->dotsArray().size(), 11u);
    for (const auto& dot : many->dotsArray())
        EXPECT_FALSE(dot->isUserInteractionEnabled());
    struct Case {
        int page, firstDotPage, filled;
    };
    // The window keeps the page on its sixth dot where it can, and stops at the ends. Page 7
    // starts it at 7 - 5 = 2 and fills dot 5. Page 14 would start it at 9, but 15 pages less 11
    // dots leave 4 as the last start, so dot 14 - 4 = 10 is filled.
    for (const auto& c : {Case{0, 0, 0}, Case{4, 0, 4}, Case{7, 2, 5}, Case{14, 4, 10}}) {
        many->setPageNumber(c.page);
        EXPECT_EQ(many->firstDotPage(), c.firstDotPage) << c.page;
        EXPECT_EQ(filledDot(*many), c.filled) << c.page;
        // Above the filled dot, centred: "15" is two digits joined (27 points wide).
        const auto number = many->pageNumberView()->frame();
        const auto dot = many->dotsArray()[static_cast<std::size_t>(c.filled)]->frame();
        // For page 0 the dot stands at 44 and the digit is 18 wide: 44 + 6.5 - 9 = 41.5, cut to
        // 41. The expected value has to drop the fraction in the same way.
        EXPECT_EQ(number.origin.x, std::trunc(dot.origin.x + 6.5 - number.size.width / 2)) << c.page;
        EXPECT_EQ(number.size.width, c.page + 1 >= 10 ? 27 : 18) << c.page;
    }
    // The first dot of 11 on a 280-point control: (280 - 198) / 2 + 3.
    EXPECT_EQ(many->dotsArray()[0]->frame().origin.x, 44);
    // The dots are 18 points apart, and eleven of them make the 198 used above.
    EXPECT_EQ(many->dotsArray()[1]->frame().origin.x, 62);
}

TEST_F(GridPageControlTest, CircularPagingWrapsAndClampedPagingHidesTheArrowsAtTheEnds) {
    auto circular = QZPageControl::create(5, false);
    circular->setEnableCirclePaging(true);
    circular->setPageNumber(2);
    // One step before the first page lands on the last, 4, and one step past the last lands on 0.
    // Both arrows stay visible, since there is a page in either direction.
    circular->setPageNumber(-1);
    EXPECT_EQ(circular->currentPage(), 4);
    circular->setPageNumber(5);
    EXPECT_EQ(circular->currentPage(), 0);
    EXPECT_FALSE(circular->btnBack()->isHidden());
    EXPECT_FALSE(circular->btnForward()->isHidden());

    auto clamped = QZPageControl::create(5, false);
    clamped->setPageNumber(0);
    EXPECT_TRUE(clamped->btnBack()->isHidden());
    EXPECT_FALSE(clamped->btnForward()->isHidden());
    clamped->setPageNumber(4);
    EXPECT_FALSE(clamped->btnBack()->isHidden());
    EXPECT_TRUE(clamped->btnForward()->isHidden());
    clamped->setPageNumber(5);
    EXPECT_EQ(clamped->currentPage(), 4) << "outside the pages: ignored";

    // The page already shown draws nothing again.
    clamped->pageNumberView()->setImage(nullptr);
    // Emptying the picture beforehand makes a redraw visible: had the control drawn page 4 again,
    // the image would be back.
    clamped->setPageNumber(4);
    EXPECT_EQ(clamped->pageNumberView()->image(), nullptr);
}

TEST_F(GridPageControlTest, TouchesReachTheDelegateAndDotsAreInertAboveTenPages) {
    auto taps = std::make_shared<Taps>();
    // Eleven is the smallest count at which the dots go inert, so the second pass adds no "page 2"
    // to the list.
    for (int pages : {4, 11}) {
        auto control = QZPageControl::create(pages, false);
        control->setDelegate(taps);
        // Without circular paging the back arrow is hidden on page 0 and could not be tapped.
        control->setEnableCirclePaging(true);
        control->setPageNumber(0);
        window()->rootViewController()->view()->addSubview(control);
        // Converting to a null view gives window coordinates, which is what tapAt takes.
        const auto centre = [&](const std::shared_ptr<platform::Button>& button) {
            return button->convertPointToView({button->bounds().size.width / 2, button->bounds().size.height / 2},
                                              nullptr);
        };
        platform::tapAt(window(), centre(control->btnForward()));
        platform::tapAt(window(), centre(control->btnBack()));
        platform::tapAt(window(), centre(control->dotsArray()[2]));
        control->removeFromSuperview();
    }
    EXPECT_EQ(taps->heard, (std::vector<std::string>{"forward", "back", "page 2", "forward", "back"}));
}

} // namespace
} // namespace gridui_test
