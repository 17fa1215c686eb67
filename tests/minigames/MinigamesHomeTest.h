#pragma once

// A temporary home on the manual clock with an application delegate installed (child mode and
// the character status are read through it); every piece of process-wide state is put back.

#include "minigames/MinigamesGlobals.h"
#include "shell/ShellGlobals.h"
#include "app/TuftinAppDelegate.h"
#include "store/StoreGlobals.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/ui/app/Application.h"

#include <optional>

class MinigamesHomeTest : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        home_.emplace();
        app_ = TuftinAppDelegate::create();
        platform::Application::shared().setDelegate(app_);
    }
    void TearDown() override {
        platform::Application::shared().setDelegate(nullptr);
        app_.reset();
        MinigamesGlobals::resetForTesting();
        StoreGlobals::resetForTesting();
        ShellGlobals::resetForTesting();
        home_.reset();
        platform::resetCoreStateForTesting();
        ManualClockTest::TearDown();
    }

    std::optional<platform::testing::TemporaryHome> home_;
    std::shared_ptr<VessioAppDelegate> app_;
};
