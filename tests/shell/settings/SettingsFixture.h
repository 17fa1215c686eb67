#pragma once

// A temporary home with an empty defaults store, a manual clock, a device in a known zone and
// locale, and the shell's shared state put back afterwards.

#include "shell/ShellGlobals.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/TemporaryHome.h"

#include <optional>
#include <string>

class SettingsFixture : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        home_.emplace();
        setDevice("de_DE", "Europe/Berlin");
        // 2014-03-05 10:00:00 UTC.
        clock().setNow(415706400);
    }
    void TearDown() override {
        ShellGlobals::resetForTesting();
        home_.reset();
        platform::DeviceProfile::resetCurrent();
        platform::resetCoreStateForTesting();
        ManualClockTest::TearDown();
    }

    static void setDevice(const std::string& locale, const std::string& zone) {
        platform::DeviceProfile profile;
        profile.setLocaleIdentifier(locale);
        ASSERT_TRUE(profile.setTimeZoneName(zone));
        platform::DeviceProfile::setCurrent(profile);
    }
    // As after a restart: the defaults store is read again from its file.
    static void reopenDefaults() { platform::UserDefaults::resetStandard(); }

    std::optional<platform::testing::TemporaryHome> home_;
};
