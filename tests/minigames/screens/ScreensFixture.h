#pragma once

// The mini-game screens' fixture: a window on the manual clock whose root is a navigation
// controller, a temporary home, and a character status installed on the application delegate.

#include "character/TuftinCharacterStatus.h"
#include "minigames/MinigamesGlobals.h"
#include "minigames/QZPuzzleManager.h"
#include "minigames/TuftinToiletViewController.h"
#include "minigames/toilet/OpenGLView.h"
#include "minigames/toilet/RollRenderer.h"
#include "shell/QZViewController.h"
#include "shell/ShellGlobals.h"
#include "app/TuftinAppDelegate.h"
#include "store/StoreGlobals.h"

#include "scene/SceneGlobals.h"
#include "scene/animation/SoundAnimation.h"
#include "tests/tools/common/ToiletKittenFrames.h"

#include "platform/core/Random.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/Services.h"
#include "platform/testing/TouchTesting.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace minigames_test {

class ScreensFixture : public platform::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        home_.emplace();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        platform::Services::install<RollRendererFactory>(std::make_shared<NullRollRenderer::Factory>());
        platform::Random::setShared(std::make_shared<platform::DefaultRandom>(5));
        root_ = QZViewController::create();
        navigation_ = platform::NavigationController::create(root_);
        window()->setRootViewController(navigation_);
        status_ = std::make_shared<TuftinCharacterStatus>();
        manager_ = std::make_shared<QZPuzzleManager>();
        manager_->setData(status_);
        status_->setPuzzleManager(manager_);
        app_ = TuftinAppDelegate::create();
        app_->setCharacterStatus(status_);
        platform::Application::shared().setDelegate(app_);
        runFor(0.5);
    }
    void TearDown() override {
        platform::Application::shared().setDelegate(nullptr);
        runUntilIdle();
        app_.reset();
        MinigamesGlobals::resetForTesting();
        StoreGlobals::resetForTesting();
        ShellGlobals::resetForTesting();
        platform::Random::resetShared();
        platform::Services::reset();
        SceneGlobals::resetForTesting();
        platform::Bundle::resetMain();
        home_.reset();
        UiTest::TearDown();
    }

    // The generated toilet kitten folders of this device's archive, extracted into the home as
    // the start-up preparation would, so the screen's animations draw real frames.
    void extractToiletKitten() {
        const bool tablet =
            platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
        ASSERT_TRUE(tools::extractToiletKitten(TUFTIN_BUNDLE_DIR, platform::Sandbox::home() + "/kitten-animations", tablet));
    }

    // One fling down the paper: 400 points in 0.05 s at x (left of the paper line).
    void fling(double x = 100) { platform::dragAlong(window(), {{x, 60}, {x, 460}}, 0.05); }
    // Flings every 0.8 s until the roll is empty; true when the game was won.
    bool winToilet(const std::shared_ptr<TuftinToiletViewController>& toilet) {
        for (int i = 0; i < 30 && !toilet->glView()->paperUnrolledInTime(); ++i) {
            fling();
            runFor(0.75);
        }
        runFor(0.2);
        return toilet->glView()->paperUnrolledInTime();
    }
    // One fling, then the 30 s clock runs out.
    bool loseToilet(const std::shared_ptr<TuftinToiletViewController>& toilet) {
        fling();
        runFor(31);
        return toilet->glView()->paperNotUnrolledInTime();
    }

    std::shared_ptr<platform::ViewController> top() const { return navigation_->topViewController(); }
    static bool statusSaved() { return platform::FileSystem::exists(TuftinCharacterStatus::statusFilePath()); }

    std::optional<platform::testing::TemporaryHome> home_;
    std::shared_ptr<QZViewController> root_;
    std::shared_ptr<platform::NavigationController> navigation_;
    std::shared_ptr<TuftinCharacterStatus> status_;
    std::shared_ptr<QZPuzzleManager> manager_;
    std::shared_ptr<VessioAppDelegate> app_;
};

} // namespace minigames_test
