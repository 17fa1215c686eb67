/*
 * Checks the life cycle of view controllers as a window's root, as presented modals and inside a
 * navigation controller. The journal controllers of a test write into one vector owned by the
 * fixture, so it shows the order of callbacks across controllers, and tests clear it just before
 * the step they examine. Presenting and dismissing change the links and the view tree at once,
 * while their did-callbacks and completions wait for a later turn, which runUntilIdle lets pass.
 * The navigation tests also watch the delegate, the bar's buttons and the recorded transition.
 */
#include "platform/ui/controllers/ViewController.h"

#include "platform/ui/views/BarButtonItem.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/NavigationItem.h"
#include "platform/ui/Window.h"

#include "platform/device/DeviceProfile.h"
#include "platform/testing/TouchTesting.h"
#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Every life-cycle call, as "name:event", into a shared journal.
class JournalController : public ViewController {
public:
    // The journal is held by reference, so it must outlive every life-cycle call made on this
    // controller.
    JournalController(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}
    // None of these overrides calls the base class. The animated flag is dropped too, so the
    // journal shows order but not whether a change was animated.
    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

private:
    void note(const char* what) { journal_.push_back(name_ + ":" + what); }
    std::string name_;
    std::vector<std::string>& journal_;
};

using Journal = std::vector<std::string>;

class ViewControllerTest : public UiTest {
protected:
    // The name goes only into the journal. It does not become the controller's title, which a test
    // has to set itself.
    std::shared_ptr<JournalController> make(const std::string& name) {
        return std::make_shared<JournalController>(name, journal);
    }
    Journal journal;
};

TEST_F(ViewControllerTest, ViewLoadsOnceOnFirstUse) {
    auto c = make("a");
    // Asking whether the view is loaded must not load it. The first call of view() does that, and
    // the second returns the same view without another "load".
    EXPECT_FALSE(c->isViewLoaded());
    auto v = c->view();
    EXPECT_EQ(c->view(), v);
    EXPECT_EQ(journal, (Journal{"a:load"}));
    EXPECT_EQ(v->viewController(), c);
    // The controller is in no window, yet its view already has the full 320 by 568 size.
    EXPECT_EQ(v->frame(), Rect::make(0, 0, 320, 568));
}

TEST_F(ViewControllerTest, RootAppearsWithTheWindowAndFillsIt) {
    auto hidden = Window::create();
    auto root = make("root");
    hidden->setRootViewController(root);
    // Setting the root loads its view, but the appear callbacks wait because the window is not
    // visible yet.
    EXPECT_EQ(journal, (Journal{"root:load"}));
    hidden->makeKeyAndVisible();
    EXPECT_EQ(journal, (Journal{"root:load", "root:willAppear", "root:didAppear"}));
    EXPECT_EQ(root->view()->superview(), hidden);
    EXPECT_TRUE(hidden->isKeyWindow());
    EXPECT_FALSE(window()->isKeyWindow());
    journal.clear();
    hidden->setRootViewController(make("other"));
    // The old root goes through both disappear callbacks before the new one is even loaded. A
    // presentation differs: there the new view loads first.
    EXPECT_EQ(journal, (Journal{"root:willDisappear", "root:didDisappear", "other:load", "other:willAppear",
                                "other:didAppear"}));
    EXPECT_EQ(root->view()->superview(), nullptr);
}

TEST_F(ViewControllerTest, PresentationCompletesOnALaterTurnAndDismissalRestoresThePresenter) {
    auto root = make("root");
    window()->setRootViewController(root);
    auto modal = make("modal");
    // Drops what installing the root wrote, so the journal below holds only the presentation.
    journal.clear();
    int presented = 0;
    root->presentViewController(modal, true, [&] { ++presented; });
    // At once: the new view is on top, will-callbacks ran, the completion waits.
    EXPECT_EQ(presented, 0);
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root);
    EXPECT_EQ(window()->subviews().back(), modal->view());
    EXPECT_EQ(journal, (Journal{"modal:load", "root:willDisappear", "modal:willAppear"}));
    runUntilIdle();
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(journal, (Journal{"modal:load", "root:willDisappear", "modal:willAppear", "root:didDisappear",
                                "modal:didAppear"}));
    // The presenter's view leaves the window once the transition is over, which is why
    // root:didDisappear comes only then.
    EXPECT_EQ(root->view()->superview(), nullptr);

    journal.clear();
    int dismissed = 0;
    modal->dismissViewControllerAnimated(true, [&] { ++dismissed; });
    // The presenter's view is put back at once, before the modal has gone, so it is in place for
    // the rest of the transition.
    EXPECT_EQ(root->view()->superview(), window());
    EXPECT_EQ(dismissed, 0);
    runUntilIdle();
    EXPECT_EQ(dismissed, 1);
    // The two controllers interleave: both will-callbacks run before either did-callback, and the
    // one leaving comes first in each pair.
    EXPECT_EQ(journal,
              (Journal{"modal:willDisappear", "root:willAppear", "modal:didDisappear", "root:didAppear"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(modal->presentingViewController(), nullptr);
    EXPECT_EQ(modal->view()->superview(), nullptr);
    EXPECT_EQ(window()->subviews(), (std::vector<std::shared_ptr<View>>{root->view()}));
}

TEST_F(ViewControllerTest, PresentingTwiceOrDuringATransitionIsRefused) {
    auto root = make("root");
    window()->setRootViewController(root);
    int completions = 0;
    root->presentViewController(make("first"), false, [&] { ++completions; });
    // Refused because root is already presenting. The dismissal below is refused too, since the
    // first transition is still running. A refused call drops its completion instead of running
    // it, so the count ends at 1, not 3.
    root->presentViewController(make("second"), false, [&] { ++completions; });
    root->dismissViewControllerAnimated(false, [&] { ++completions; });
    runUntilIdle();
    EXPECT_EQ(completions, 1);
    // A child asks on behalf of its root-most ancestor.
    auto nav = NavigationController::create(make("child"));
    auto host = make("host");
    window()->setRootViewController(host);
    EXPECT_EQ(nav->viewControllers().front()->navigationController(), nav);
}

TEST_F(ViewControllerTest, DismissingFromThePresenterTakesTheWholeChain) {
    auto root = make("root");
    window()->setRootViewController(root);
    auto first = make("first");
    auto second = make("second");
    root->presentViewController(first, false);
    // Each presentation has to finish before the next one starts, as a request during a transition
    // is refused.
    runUntilIdle();
    first->presentViewController(second, false);
    runUntilIdle();
    EXPECT_EQ(first->presentedViewController(), second);
    journal.clear();
    root->dismissViewControllerAnimated(false);
    runUntilIdle();
    // The controller in the middle gets no callbacks: it went off screen when second covered it
    // and never comes back. Only the visible top and the uncovered root are told.
    EXPECT_EQ(journal,
              (Journal{"second:willDisappear", "root:willAppear", "second:didDisappear", "root:didAppear"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(second->presentingViewController(), nullptr);
    EXPECT_EQ(window()->subviews(), (std::vector<std::shared_ptr<View>>{root->view()}));
}

TEST_F(ViewControllerTest, AFormSheetOnATabletLeavesThePresenterShown) {
    // Set before the window is made, so that the window gets the tablet's size.
    DeviceProfile::setCurrent(DeviceProfile(DeviceProfile::Kind::Pad));
    auto pad = Window::create();
    pad->makeKeyAndVisible();
    auto root = make("root");
    pad->setRootViewController(root);
    auto sheet = make("sheet");
    sheet->setModalPresentationStyle(ModalPresentationStyle::formSheet);
    sheet->setModalTransitionStyle(ModalTransitionStyle::crossDissolve);
    journal.clear();
    root->presentViewController(sheet, true);
    runUntilIdle();
    // The sheet covers only part of the screen, so root stays visible and gets no disappear
    // callbacks.
    EXPECT_EQ(journal, (Journal{"sheet:load", "sheet:willAppear", "sheet:didAppear"}));
    // Centred in a window of 768 by 1024: (768 - 540) / 2 = 114 and (1024 - 620) / 2 = 202.
    EXPECT_EQ(sheet->view()->frame(), Rect::make(114, 202, 540, 620));
    EXPECT_EQ(root->view()->superview(), pad);
    EXPECT_EQ(sheet->modalTransitionStyle(), ModalTransitionStyle::crossDissolve);
}

// Logs controllers by title, where the journal uses names, and ignores the animated flag.
class Shown : public NavigationControllerDelegate {
public:
    void willShowViewController(NavigationController&, ViewController& c, bool) override {
        log.push_back("willShow:" + c.title());
    }
    void didShowViewController(NavigationController&, ViewController& c, bool) override {
        log.push_back("didShow:" + c.title());
    }
    std::vector<std::string> log;
};

TEST_F(ViewControllerTest, NavigationPushesAndPopsWithCallbacksAndABackButton) {
    auto first = make("first");
    first->setTitle("First");
    auto nav = NavigationController::create(first);
    auto shown = std::make_shared<Shown>();
    nav->setDelegate(shown);
    window()->setRootViewController(nav);
    EXPECT_EQ(shown->log, (std::vector<std::string>{"willShow:First", "didShow:First"}));
    // The bar takes the top 44 points, leaving 568 - 44 = 524 for the content.
    EXPECT_EQ(first->view()->frame(), Rect::make(0, 44, 320, 524));

    auto second = make("second");
    second->setTitle("Second");
    journal.clear();
    nav->pushViewController(second, false);
    // The pushed view is loaded only during the push, after the old top has been told it will
    // disappear. Without animation the did-callbacks follow before the call returns.
    EXPECT_EQ(journal, (Journal{"first:willDisappear", "second:load", "second:willAppear",
                                "first:didDisappear", "second:didAppear"}));
    EXPECT_EQ(nav->topViewController(), second);
    EXPECT_EQ(second->navigationController(), nav);
    ASSERT_NE(nav->navigationBar()->leftButton(), nullptr);
    // The back button carries the title of the controller beneath the top, not that of the top
    // itself.
    EXPECT_EQ(nav->navigationBar()->leftButton()->currentTitle(), "First");

    // The back button pops, animated: did-callbacks on the next turn.
    journal.clear();
    // The push has just given the bar this button, so layout has to run before its frame can be
    // used to aim the tap.
    window()->layoutIfNeeded();
    const Rect back = nav->navigationBar()->leftButton()->frame();
    tapAt(window(), back.center());
    EXPECT_EQ(nav->topViewController(), first);
    EXPECT_EQ(journal, (Journal{"second:willDisappear", "first:willAppear", "second:didDisappear",
                                "first:didAppear"}));
    EXPECT_EQ(second->parentViewController(), nullptr);
    // Only the root is left, and it cannot be popped, so the call returns null.
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);

    nav->setNavigationBarHidden(true);
    window()->layoutIfNeeded();
    // With the bar hidden the content grows from 524 back to the full 568 points, but only once
    // layout has run.
    EXPECT_EQ(first->view()->frame(), Rect::make(0, 0, 320, 568));
    EXPECT_TRUE(nav->navigationBar()->isHidden());
}

TEST_F(ViewControllerTest, BarButtonItemsBecomeButtonsThatRunTheirActions) {
    auto first = make("first");
    auto nav = NavigationController::create(first);
    window()->setRootViewController(nav);
    int saved = 0;
    // The item is set while the controller is already showing, so the bar has to pick up the
    // change and make its button without another push.
    first->navigationItem()->setRightBarButtonItem(
        BarButtonItem::createSystem(BarButtonSystemItem::save, [&] { ++saved; }));
    const auto right = nav->navigationBar()->rightButton();
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->currentTitle(), "Save");
    window()->layoutIfNeeded();
    // The button's centre is in its own coordinates. A null target converts it to the window's,
    // which tapAt expects.
    tapAt(window(), right->convertPointToView(right->bounds().center(), nullptr));
    EXPECT_EQ(saved, 1);
}

TEST_F(ViewControllerTest, PopToRootReturnsWhatLeft) {
    auto nav = NavigationController::create(make("a"));
    window()->setRootViewController(nav);
    auto b = make("b");
    auto c = make("c");
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    nav->pushViewController(b, false); // already on the stack: refused
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    // The popped controllers come back from the bottom of the stack upwards, without the root.
    EXPECT_EQ(nav->popToRootViewControllerAnimated(false),
              (std::vector<std::shared_ptr<ViewController>>{b, c}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(ViewControllerTest, EachChangeOfTheTopSlidesOneWay) {
    using Slide = NavigationController::Slide;
    auto a = make("a");
    auto b = make("b");
    auto c = make("c");
    auto nav = NavigationController::create(a);
    window()->setRootViewController(nav);
    // Installing the root counts as a push without animation, which is the value the steps start
    // from.
    EXPECT_EQ(nav->lastTransition(), (NavigationController::Transition{Slide::Push, false})) << "the root";
    // The steps share one navigation controller and build on each other, so their order matters.
    // The stack runs [a], [a, b], [a], [c], [b, c], [b], [b, a], [b], [b]. A new top that was not
    // on the stack before gives Push, one that already was gives Pop, and an unchanged top leaves
    // the last transition as it is.
    const struct {
        const char* name;
        std::function<void()> change;
        NavigationController::Transition expected;
    } steps[] = {
        {"push", [&] { nav->pushViewController(b, true); }, {Slide::Push, true}},
        {"pop", [&] { nav->popViewControllerAnimated(false); }, {Slide::Pop, false}},
        {"a new top replaces the stack", [&] { nav->setViewControllers({c}, true); }, {Slide::Push, true}},
        {"one slipped under the top",
         [&] {
             // c is on top before and after, so nothing slides. The expected value is left over
             // from the step before, and stays animated although false is passed here.
             nav->setViewControllers({b, c}, false);
         },
         {Slide::Push, true}},
        {"pop to the root", [&] { nav->popToRootViewControllerAnimated(true); }, {Slide::Pop, true}},
        {"a new top over an old one",
         [&] {
             // The stack is just [b] at this point. a counts as new, although it was the root
             // earlier on, so this is a push.
             nav->setViewControllers({b, a}, true);
         },
         {Slide::Push, true}},
        {"an old one uncovered", [&] { nav->setViewControllers({b}, false); }, {Slide::Pop, false}},
        {"the same top stays", [&] { nav->setViewControllers({b}, true); }, {Slide::Pop, false}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        runFor(0.1);
        EXPECT_EQ(nav->lastTransition(), step.expected);
    }
}

} // namespace
