#pragma once

// The mini-game screens' fixture: a window on the manual clock whose root is a navigation
// controller, a temporary home, and a character status installed on the application delegate.

#include "character/TuftinCharacterStatus.h"
#include "minigames/MinigamesGlobals.h"
#include "minigames/QZPuzzleManager.h"
#include "shell/QZViewController.h"
#include "shell/ShellGlobals.h"
#include "shell/VessioAppDelegate.h"
#include "store/StoreGlobals.h"

#include "platform/core/Random.h"
#include "platform/foundation/FileSystem.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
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
        platform::Random::setShared(std::make_shared<platform::DefaultRandom>(5));
        root_ = QZViewController::create();
        navigation_ = platform::NavigationController::create(root_);
        window()->setRootViewController(navigation_);
        status_ = std::make_shared<TuftinCharacterStatus>();
        manager_ = std::make_shared<QZPuzzleManager>();
        manager_->setData(status_);
        status_->setPuzzleManager(manager_);
        app_ = VessioAppDelegate::create();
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
        home_.reset();
        UiTest::TearDown();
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
