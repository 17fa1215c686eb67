// A controller may present or dismiss from its did-appear: the transition that called it is over.

#include "platform/ui/ViewController.h"

#include "platform/ui/Window.h"

#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

class OnAppear : public ViewController {
public:
    void viewDidAppear(bool) override {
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
    root->action_ = [&] { root->presentViewController(second, false); };
    root->dismissViewControllerAnimated(false);
    runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), second);
}

} // namespace
