// The gallery's page controls: the counter, circular and plain paging, the arrows and the stars.

#include "PagesFixture.h"

#include "minigames/puzzles/QZPageOfControl.h"
#include "minigames/puzzles/QZQuennetGalleryPageControl.h"
#include "minigames/puzzles/QZWardrobePageControl.h"
#include "shell/widgets/QZBiggerButton.h"
#include "shell/widgets/QZShadowLabel.h"

#include "platform/ui/views/ImageView.h"

namespace pages_test {
namespace {

// Checks how a page control turns page numbers into counter text and arrow visibility, and how its
// arrows report presses. Each test puts its own 65-page controls on the fixture's host view, sets
// zero-based page numbers or sends touch-down events straight to the arrows, then reads the labels
// and views back. Arrow presses end in a recording delegate and leave the current page as it was,
// so paging and arrow handling are checked apart.
class ArrowRecorder : public QZWardrobePageControlDelegate {
public:
    bool buttonBack() override {
        presses.push_back("back");
        return true;
    }
    bool buttonForward() override {
        presses.push_back("forward");
        return true;
    }
    std::vector<std::string> presses;
};

// Implements only the back arrow.
class BackOnly : public QZWardrobePageControlDelegate {
public:
    // The forward handler is left to the base class on purpose; backs therefore counts just the
    // presses that arrive here.
    bool buttonBack() override {
        ++backs;
        return true;
    }
    int backs = 0;
};

class PageControlTest : public PagesFixture {
protected:
    // The layout numbers in the tests depend on this 320-point width. Controls made in one test
    // pile up at the same spot on the host view, which does no harm because events go to the
    // buttons directly and not by touch position.
    std::shared_ptr<QZWardrobePageControl> make(std::shared_ptr<QZWardrobePageControlDelegate> delegate, bool circular) {
        auto control = QZWardrobePageControl::initWithFrame(platform::Rect::make(0, 400, 320, 60), 65, delegate);
        control->setEnableCirclePaging(circular);
        host_->view()->addSubview(control);
        return control;
    }
    static bool backShown(const QZWardrobePageControl& c) { return !c.btnBack()->isHidden(); }
    static bool forwardShown(const QZWardrobePageControl& c) { return !c.btnForward()->isHidden(); }
};

TEST_F(PageControlTest, AFreshControlReadsOneOfCountWithBothArrowsAndItsLayout) {
    auto recorder = std::make_shared<ArrowRecorder>();
    auto control = make(recorder, false);
    EXPECT_EQ(control->pageLabel()->text(), "1 / 65");
    EXPECT_EQ(control->currentPage(), 0);
    // Page 0 is the first page of a plain control, yet the back arrow shows: the arrows are
    // adjusted when the page changes, and no page has been set yet.
    EXPECT_TRUE(backShown(*control));
    EXPECT_TRUE(forwardShown(*control));
    // The label: 200 x 50 centred at the top; arrows 7 points in from the sides.
    EXPECT_EQ(control->pageLabel()->frame(), platform::Rect::make(60, 0, 200, 50));
    EXPECT_EQ(control->btnBack()->frame().origin, (platform::Point{7, -2}));
    // Measured by the right edge, so the arrow's own width does not matter: 320 - 7 = 313.
    EXPECT_EQ(control->btnForward()->frame().origin.x + control->btnForward()->frame().size.width, 313);
    const auto slash = control->pageLabel()->slashLabel()->frame();
    EXPECT_EQ(slash.origin.y, 12);
    // Both number labels overlap the slash by 6 points: the left one ends 6 points past its left
    // edge, the right one starts 6 points before its right edge.
    EXPECT_EQ(control->pageLabel()->currentPageLabel()->frame().size.width, slash.origin.x + 6);
    EXPECT_EQ(control->pageLabel()->allPagesLabel()->frame().origin.x, slash.origin.x + slash.size.width - 6);
    // Arrows act on touch-down and only tell the delegate.
    control->btnForward()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    control->btnBack()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    EXPECT_EQ(recorder->presses, (std::vector<std::string>{"forward", "back"}));
    EXPECT_EQ(control->currentPage(), 0);
}

TEST_F(PageControlTest, PagingCircularAndPlain) {
    struct Step {
        int set;
        const char* text;
        bool back, forward;
    };
    struct Case {
        const char* name;
        bool circular;
        std::vector<Step> steps;
    };
    // The steps of a case run in order on one control. Circular paging wraps, so -1 gives page 64,
    // read as "65 / 65", and 65 gives page 0. Plain paging clamps to 0 to 64 and hides the arrow
    // that would lead past the end. Its first step is not 0, because a fresh control is already
    // there and would keep both arrows.
    const Case cases[] = {
        {"circular", true, {{-1, "65 / 65", true, true}, {65, "1 / 65", true, true}, {30, "31 / 65", true, true}}},
        {"plain",
         false,
         {{64, "65 / 65", true, false},
          {65, "65 / 65", true, false},
          {0, "1 / 65", false, true},
          {-1, "1 / 65", false, true},
          {3, "4 / 65", true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto control = make(std::make_shared<ArrowRecorder>(), c.circular);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.set);
            control->setPageNumber(s.set);
            EXPECT_EQ(control->pageLabel()->text(), s.text);
            EXPECT_EQ(backShown(*control), s.back);
            EXPECT_EQ(forwardShown(*control), s.forward);
        }
    }
    // The current page again changes nothing, not even an arrow shown by hand.
    auto control = make(std::make_shared<ArrowRecorder>(), false);
    control->setPageNumber(0);
    EXPECT_TRUE(backShown(*control));
}

TEST_F(PageControlTest, ADelegateWithoutForwardMakesThatArrowDoNothing) {
    auto delegate = std::make_shared<BackOnly>();
    auto control = make(delegate, true);
    control->btnForward()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    // The forward press must not fall through to the back handler, nor turn the page by itself,
    // even with circular paging on.
    EXPECT_EQ(delegate->backs, 0);
    EXPECT_EQ(control->currentPage(), 0);
    control->btnBack()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    EXPECT_EQ(delegate->backs, 1);
}

TEST_F(PageControlTest, TheStarVariantShowsStarsFromPageForty) {
    auto control = QZQuennetGalleryPageControl::initWithFrame(platform::Rect::make(0, 400, 320, 60), 65, {});
    ASSERT_TRUE(control->plateView());
    // First among the subviews means drawn behind the others, so the plate does not cover the
    // counter.
    EXPECT_EQ(control->subviews().front(), control->plateView());
    EXPECT_EQ(control->pageLabel()->frame().origin, (platform::Point{53, 3}));
    struct Case {
        int page;
        const char* stars; // nullptr: the counter and tray
    };
    // Pages are zero-based here too, so 40 is the forty-first. The last step goes back to 5 to
    // check that the counter and plate return after the stars have been shown.
    const Case cases[] = {{39, nullptr}, {40, "1star.png"}, {41, "2stars.png"}, {42, "3stars.png"}, {43, ""}, {5, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        control->setPageNumber(c.page);
        EXPECT_EQ(control->pageLabel()->isHidden(), c.stars != nullptr);
        EXPECT_EQ(control->plateView()->isHidden(), c.stars != nullptr);
        if (c.stars) {
            ASSERT_TRUE(control->starsView());
            EXPECT_FALSE(control->starsView()->isHidden());
            EXPECT_EQ(control->starsName(), c.stars);
            EXPECT_EQ(control->starsView()->image() != nullptr, *c.stars != 0);
        } else if (control->starsView()) {
            EXPECT_TRUE(control->starsView()->isHidden());
        }
    }
}

} // namespace
} // namespace pages_test
