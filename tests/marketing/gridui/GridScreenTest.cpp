/*
 * Drives the native grid screen through a real window and checks its pages, backgrounds,
 * analytics, layout, closing and refusal to open. Most tests first cache a grid document, then
 * call openGrid(), which presents the screen over the fixture's parent, and then act by taps,
 * drags or direct page changes. The document has to be cached before opening because the screen
 * builds its pages from it. Animations and deferred work advance through runFor(), so an
 * expectation placed before such a call sees the state in mid-change. The analytics log grows over
 * a whole test, which is why the expected event lists also contain the event of the opening.
 */
#include "GridUiFixture.h"

#include "marketing/grid/QZAppsGridGroup.h"

#include "shell/overlays/QZTapAlertView.h"

#include "platform/foundation/files/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace gridui_test {
namespace {

class GridScreenTest : public GridUiFixture {
protected:
    // Groups A (two pages), B, C (two pages) and A again: six pages on a phone in portrait.
    void sixPages(const std::string& homeGroup = {}) {
        // Adds this application's own entry to the group named by homeGroup. Position 99 is meant
        // to sort it behind the plain items, and the group keeps its page count: B grows from 3 to
        // 4 entries and still fills one page.
        const auto withOwn = [&](const std::string& id, Array items) {
            if (id == homeGroup)
                items.push_back(Dictionary{{"friendId", "qztuftin"}, {"position", "99"}});
            return items;
        };
        // 18 items spread over two pages and 3 fit on one, so the pages are A, A, B, C, C, A, with
        // indexes 0 to 5. The second A is a separate entry with the same name, which shows whether
        // something is keyed by group name or by place in the document. It never gets the own
        // entry.
        cached(documentWith({{"A", withOwn("A", plainItems("qza", 18))},
                             {"B", withOwn("B", plainItems("qzb", 3))},
                             {"C", withOwn("C", plainItems("qzc", 18))},
                             {"A", plainItems("qzd", 3)}}));
    }
    // Returns the groups in the order they were logged and keeps repeats, so a test can tell two
    // pages of one group from a single page shown once.
    std::vector<std::string> shownGroups() {
        std::vector<std::string> groups;
        for (const auto& [name, args] : analyticsEvents("GridPageShown"))
            groups.push_back(args.dictionary()->get("group").asString());
        return groups;
    }
    struct Closes : QZAppsGridViewControllerDelegate {
        int closes = 0;
        void appGridDidClose() override { ++closes; }
    };
};

TEST_F(GridScreenTest, PagesLogWhenShownAndTakeTheirGroupsBackground) {
    sixPages();
    auto screen = openGrid();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->numberOfPages(), 6);
    EXPECT_EQ(shownGroups(), std::vector<std::string>{"A"}) << "one event on opening";
    EXPECT_EQ(screen->pageControl()->currentPage(), 0);

    // Page 0 is sampled before the loop because it is already showing; the loop then visits pages
    // 1 to 5 and appends one sample for each.
    std::vector<int> indexes{screen->backgroundIndex()};
    std::vector<std::string> names{screen->backgroundName()};
    for (int page = 1; page < 6; ++page) {
        screen->changePageManualy(page, false);
        runFor(0.1);
        indexes.push_back(screen->backgroundIndex());
        names.push_back(screen->backgroundName());
    }
    // The index counts distinct groups in order of appearance: A is 0, B is 1, C is 2. Page 5 goes
    // back to 0 because its group is named A again, although it is the fourth entry of the
    // document.
    EXPECT_EQ(indexes, (std::vector<int>{0, 0, 1, 2, 2, 0}));
    const std::string folder = "QZResources.bundle/images/";
    EXPECT_EQ(names, (std::vector<std::string>{folder + "grid-bg-default.png", folder + "grid-bg-default.png",
                                               folder + "grid-bg-blue.png", folder + "grid-bg-red.png",
                                               folder + "grid-bg-red.png", folder + "grid-bg-default.png"}));
    EXPECT_EQ(screen->background()->image()->size(), (platform::Size{320, 480}));
    EXPECT_EQ(shownGroups(), (std::vector<std::string>{"A", "A", "B", "C", "C", "A"}));
    // Page 5 is already the current one, so asking for it again must leave the log at six events.
    screen->changePageManualy(5, false);
    runFor(0.1);
    EXPECT_EQ(shownGroups().size(), 6u) << "the page shown last logs nothing";

    // The title of the page and its number over the filled dot.
    EXPECT_EQ(screen->viewControllers()[5]->titleLabel()->text(), "A");
    EXPECT_EQ(screen->pageControl()->pageNumberView()->image()->size().width, 18);
}

TEST_F(GridScreenTest, ArrowsWrapAroundAndQuickTapsAddUp) {
    sixPages();
    auto screen = openGrid();
    ASSERT_NE(screen, nullptr);
    auto control = screen->pageControl();
    tapCentre(control->btnBack());
    runFor(0.5);
    EXPECT_EQ(control->currentPage(), 5) << "back on the first page goes to the last";
    // Each page is 282 points wide, so page 5 rests at an offset of 1410.
    EXPECT_EQ(screen->scrollView()->contentOffset().x, 5 * 282);
    tapCentre(control->btnForward());
    runFor(0.5);
    EXPECT_EQ(control->currentPage(), 0) << "forward on the last page goes to the first";

    // Three taps while the first change still runs: the screen ends three pages on.
    control->changePageForward();
    control->changePageForward();
    control->changePageForward();
    EXPECT_TRUE(screen->isScrollingInProgress());
    runFor(1.0);
    EXPECT_EQ(control->currentPage(), 3);
    // The control and the screen each keep a current page. Both are checked, together with the
    // offset, because taps that arrive during a scroll move the control ahead of the scrolling.
    EXPECT_EQ(screen->getCurrentPage(), 3);
    EXPECT_EQ(screen->scrollView()->contentOffset().x, 3 * 282);
    EXPECT_FALSE(screen->isScrollingInProgress());
    // The events are page 0 on opening, page 5, page 0 again, then page 1 from the first quick tap
    // and page 3 at the end. Group B is on page 2 only, so its absence proves that the later taps
    // were merged into one change.
    EXPECT_EQ(shownGroups(), (std::vector<std::string>{"A", "A", "A", "A", "C"})) << "page 2 was skipped";
}

TEST_F(GridScreenTest, DraggingThePagesMovesTheControlsAndTheHomePageOpensFirst) {
    sixPages("B");
    auto screen = openGrid();
    ASSERT_NE(screen, nullptr);
    // B holds the own entry and sits behind the two pages of A, hence index 2.
    EXPECT_EQ(screen->startPage(), 2) << "the page holding this application";
    EXPECT_EQ(screen->getCurrentPage(), 2);
    EXPECT_EQ(screen->viewControllers()[0], nullptr) << "only the start page and its neighbours are made";
    EXPECT_NE(screen->viewControllers()[3], nullptr);

    // The finger travels 190 points to the left, more than half of the 282-point page, so the
    // pages settle one further on. Page 4 then exists as the new neighbour.
    platform::dragAlong(window(), {{250, 200}, {150, 200}, {60, 200}}, 0.2);
    runFor(1.0);
    EXPECT_EQ(screen->pageControl()->currentPage(), 3);
    EXPECT_EQ(screen->desiredPage(), 3);
    EXPECT_NE(screen->viewControllers()[4], nullptr);
    EXPECT_EQ(shownGroups(), (std::vector<std::string>{"B", "C"}));

    // A finger resting on the pages holds back the programmatic change.
    platform::TouchInjector fingers(window());
    fingers.touchDown(1, {160, 200});
    runFor(0.1);
    screen->changePageManualy(5, false);
    // The request for page 5 is dropped and not postponed: after the finger lifts, the memory
    // warning below still finds page 3 as the centre.
    EXPECT_EQ(screen->pageControl()->currentPage(), 3);
    fingers.touchUp(1, {160, 200});
    runFor(0.5);

    // Short of memory: only the current page and its neighbours stay.
    platform::Application::shared().receiveMemoryWarning();
    std::vector<bool> kept;
    for (const auto& page : screen->viewControllers())
        kept.push_back(page != nullptr);
    // With page 3 current, pages 2, 3 and 4 survive. The list keeps its six places with nulls in
    // the others, so indexes stay valid, and the scroll view loses the views of the dropped pages
    // too.
    EXPECT_EQ(kept, (std::vector<bool>{false, false, true, true, true, false}));
    EXPECT_EQ(screen->scrollView()->subviews().size(), 3u);
    screen->changePageManualy(0, false);
    EXPECT_NE(screen->viewControllers()[0], nullptr) << "made again when reached";
}

TEST_F(GridScreenTest, LayoutFollowsTheDevice) {
    sixPages();
    // The device must be set before openGrid(), since the window is made on first use for the
    // device of that moment.
    device(DeviceProfile::Kind::RetinaPhone4Inch);
    auto tall = openGrid();
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->snapshotView()->frame().origin.y, 0);
    // A 4-inch screen is 568 points high, 88 more than the 480 of the shorter phone. The content
    // is centred, so each vertical origin moves down by half of that, 44, while the sizes stay the
    // same.
    EXPECT_EQ(tall->scrollView()->frame(), (platform::Rect{19, 34 + 44, 282, 344}));
    EXPECT_EQ(tall->pageControl()->frame(), (platform::Rect{20, 383 + 44, 280, 45}));
    EXPECT_EQ(tall->btnClose()->frame().origin, (platform::Point{270, 12 + 44}));
    EXPECT_EQ(tall->btnClose()->frame().size, (platform::Size{40, 40}));
    tall->closeGridViewAnimated(false);
    runFor(0.5);
}

TEST_F(GridScreenTest, TabletShowsAFormSheet) {
    device(DeviceProfile::Kind::Pad);
    sixPages();
    auto screen = openGrid();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->modalPresentationStyle(), platform::ModalPresentationStyle::formSheet);
    EXPECT_EQ(screen->view()->frame().size, (platform::Size{540, 620}));
    // A form sheet leaves the parent visible around it, so no snapshot of the parent is made here,
    // unlike on the phone.
    EXPECT_EQ(screen->snapshotView(), nullptr);
    EXPECT_EQ(screen->parentBackground(), nullptr);
    EXPECT_EQ(screen->backgroundName(), "QZResources.bundle/images/ipad-grid-bg-default.jpg");
    EXPECT_EQ(screen->pageControl()->frame(), (platform::Rect{0, 490, 540, 94}));
    EXPECT_EQ(screen->btnClose()->frame().origin.x, 540 - screen->btnClose()->frame().size.width);
    EXPECT_EQ(screen->viewControllers()[0]->tableView()->rowHeight(), 134);
}

TEST_F(GridScreenTest, ClosingRestoresTheStatusBarStampsTheTimeAndTellsTheDelegate) {
    sixPages();
    auto& application = platform::Application::shared();
    // Both starting states are run because the grid hides the status bar while it is up and has to
    // put back what it found, not simply show the bar.
    for (bool hiddenBefore : {false, true}) {
        SCOPED_TRACE(hiddenBefore);
        application.setStatusBarHidden(hiddenBefore);
        auto screen = openGrid();
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(application.isStatusBarHidden());
        ASSERT_NE(screen->parentBackground(), nullptr) << "the parent's snapshot";
        auto closes = std::make_shared<Closes>();
        screen->setDelegate(closes);
        // Moves the clock on before the close, so that in the second round the stamp left by the
        // first is older than the lower bound and cannot satisfy the check.
        clock().advance(100);
        EXPECT_FALSE(screen->btnClose()->isHidden());
        const double before = clock().now();
        tapCentre(screen->btnClose());
        runFor(0.5);
        EXPECT_EQ(parent->presentedViewController(), nullptr);
        EXPECT_EQ(application.isStatusBarHidden(), hiddenBefore);
        EXPECT_EQ(closes->closes, 1);
        const double stamp = platform::UserDefaults::standard().doubleForKey("lGridClose");
        EXPECT_GE(stamp, before);
        EXPECT_LE(stamp, clock().now());
    }
    EXPECT_EQ(eventNames("GridClose").size(), 2u);
}

TEST_F(GridScreenTest, OpeningRefusesWithAModalUpOrASingleEntry) {
    int blocks = 0;
    cached(documentWith({{"g", plainItems("qza", 1)}}));
    // Makes the window and with it the parent, which is null until then. The refusal that follows
    // therefore comes from the single entry.
    window();
    EXPECT_FALSE(QZAppsGridUtils::showQZGridOnViewController(parent, true, [&] { ++blocks; }));

    cached(documentWith({{"g", plainItems("qza", 2)}}));
    // This time the document has two entries, enough to open, so the modal screen already up is
    // the one reason left to refuse.
    parent->presentViewController(platform::ViewController::create(), false);
    runFor(0.1);
    EXPECT_FALSE(QZAppsGridUtils::showQZGridOnViewController(parent, true, [&] { ++blocks; }));
    EXPECT_EQ(blocks, 0);
    parent->dismissViewControllerAnimated(false);
    runFor(0.1);

    EXPECT_TRUE(QZAppsGridUtils::showQZGridOnViewController(parent, true, [&] { ++blocks; }));
    // The block has run by the time the call returns, and it runs only when the grid does open:
    // the two refusals left the count at 0.
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(parent->presentedViewController()->modalTransitionStyle(), platform::ModalTransitionStyle::crossDissolve);
}

TEST_F(GridScreenTest, TapAlertsAndTheGridButtonStyle) {
    std::vector<std::string> texts;
    // Walks the view tree depth first. It is a std::function because a lambda held in an auto
    // variable could not call itself by name.
    std::function<void(const platform::View&)> collect = [&](const platform::View& view) {
        if (auto label = dynamic_cast<const platform::Label*>(&view))
            texts.push_back(label->text());
        for (const auto& child : view.subviews())
            collect(*child);
    };
    auto view = window()->rootViewController()->view();
    auto offline = QZAppsGridUtils::showNoInternetConnectionTapAlertOnView(view);
    auto failed = QZAppsGridUtils::showAppGridDidFailToLoadTapAlert(view);
    ASSERT_NE(offline, nullptr);
    collect(*offline);
    collect(*failed);
    EXPECT_EQ(texts, (std::vector<std::string>{"No internet connection", "Sorry, the page cannot be loaded."}));
    bool picture = false;
    for (const auto& child : offline->subviews())
        if (auto image = std::dynamic_pointer_cast<platform::ImageView>(child))
            picture = picture || image->image() != nullptr;
    EXPECT_TRUE(picture) << "the update banner's background";
    runFor(0.6);
    EXPECT_EQ(offline->alpha(), 1);

    auto button = platform::Button::create(platform::ButtonType::custom, {5, 6, 60, 60});
    // The title is set first so that the check below proves the style removes it; the frame must
    // come through unchanged.
    button->setTitle("grid", platform::ControlState::normal);
    QZAppsGridUtils::setGridButtonStyle(button, nullptr);
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(button->frame(), (platform::Rect{5, 6, 60, 60}));
    EXPECT_EQ(button->titleForState(platform::ControlState::normal), std::string());
    EXPECT_TRUE(button->clipsToBounds());
    EXPECT_EQ(button->contentMode(), platform::ContentMode::scaleAspectFit);
}

} // namespace
} // namespace gridui_test
