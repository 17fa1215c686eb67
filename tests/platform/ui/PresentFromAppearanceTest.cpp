// A controller may present or dismiss from its did-appear: the transition that called it is over.

#include "platform/ui/controllers/ViewController.h"

#include "platform/ui/Window.h"

#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

// Runs a stored action from inside the did-appear callback, which lets a test act at exactly that
// moment. With no action stored the callback does nothing.
class OnAppear : public ViewController {
public:
    void viewDidAppear(bool) override {
        // The action is taken out before it runs, so a later appearance does not repeat it, and
        // the action could store a new one without having it wiped afterwards.
        if (auto action = std::exchange(action_, {}))
            action();
    }
    std::function<void()> action_;
};

class PresentFromAppearanceTest : public UiTest {};

TEST_F(PresentFromAppearanceTest, APresentedControllerPresentsFromItsDidAppear) {
    auto root = ViewController::create();
    window()->setRootViewController(root);
    runUntilIdle();
    auto first = std::make_shared<OnAppear>();
    auto second = ViewController::create();
    // The lambda refers to locals of the test, so it has to run before the test returns; the
    // runUntilIdle below gives it the time.
    first->action_ = [&] { first->presentViewController(second, true); };
    root->presentViewController(first, true);
    runUntilIdle();
    EXPECT_EQ(first->presentedViewController(), second);
    EXPECT_TRUE(second->isViewVisible());
}

TEST_F(PresentFromAppearanceTest, ThePresenterPresentsAgainFromTheDidAppearThatADismissalBrings) {
    auto root = std::make_shared<OnAppear>();
    window()->setRootViewController(root);
    runUntilIdle();
    auto first = ViewController::create();
    auto second = ViewController::create();
    root->presentViewController(first, false);
    runUntilIdle();
    // Stored after root has already appeared once, so it waits for the appearance that follows the
    // dismissal.
    root->action_ = [&] { root->presentViewController(second, false); };
    root->dismissViewControllerAnimated(false);
    runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), second);
}

TEST_F(PresentFromAppearanceTest, AControllerPresentedBeforeItsPresenterReachedTheWindowShowsOnceItHas) {
    // As at a launch that opens a screen while the root controller is being set up.
    auto root = ViewController::create();
    auto shown = std::make_shared<OnAppear>();
    bool appeared = false;
    shown->action_ = [&] { appeared = true; };
    // Root has no window yet, so the presentation has to be kept until setRootViewController
    // brings one.
    root->presentViewController(shown, false);
    window()->setRootViewController(root);
    runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), shown);
    EXPECT_EQ(shown->view()->window(), window());
    EXPECT_TRUE(shown->isViewVisible());
    EXPECT_TRUE(appeared);

    // Never given a window: it stays out of sight and does not appear.
    auto alone = ViewController::create();
    auto hidden = std::make_shared<OnAppear>();
    bool hiddenAppeared = false;
    hidden->action_ = [&] { hiddenAppeared = true; };
    // The presenter is never made a root controller, so even idling must not complete this
    // presentation.
    alone->presentViewController(hidden, false);
    runUntilIdle();
    EXPECT_FALSE(hidden->view()->window());
    EXPECT_FALSE(hiddenAppeared);
}

} // namespace
