#pragma once

// The screens' tests: a key window on the chosen device, a temporary home, the manual clock, the
// generated bundle, and the shell's shared state put back afterwards.

#include "shell/ShellGlobals.h"
#include "shell/ShellState.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Bundle.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"

#include <optional>
#include <string>

class ScreensFixture : public platform::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        home_.emplace();
        platform::Bundle::setMainPath(TUFTIN_TEST_BUNDLE_DIR);
    }
    void TearDown() override {
        ShellGlobals::resetForTesting();
        resetShellStateForTesting();
        home_.reset();
        platform::Bundle::resetMain();
        platform::resetCoreStateForTesting();
        UiTest::TearDown();
    }

    // The device of the fixture with another time zone.
    void setTimeZone(const std::string& zone) {
        auto profile = platform::DeviceProfile::current();
        ASSERT_TRUE(profile.setTimeZoneName(zone));
        platform::DeviceProfile::setCurrent(profile);
    }

    std::optional<platform::testing::TemporaryHome> home_;
};
