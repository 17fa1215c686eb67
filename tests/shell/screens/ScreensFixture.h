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
#include "platform/testing/TouchTesting.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewSearch.h"
#include "platform/ui/Window.h"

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

    // Lets presentations, pushes and animations finish.
    void settle() { runFor(1.0); }

    // A finger on the centre of the view, then the loop settles.
    void tapView(const std::shared_ptr<platform::View>& view) {
        ASSERT_NE(view, nullptr);
        const auto centre = view->convertPointToView(view->bounds().center(), window().get());
        platform::tapAt(window(), centre);
        settle();
    }
    // Taps the frontmost visible button with the title; false when there is none.
    bool tapButton(const std::string& title) {
        auto button = platform::findVisibleButtonWithTitle(*window(), title);
        if (!button)
            return false;
        tapView(button);
        return true;
    }
    // The alert shown on top, if any.
    std::shared_ptr<platform::AlertView> visibleAlert() const {
        const auto& subviews = window()->subviews();
        for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
            if (auto alert = std::dynamic_pointer_cast<platform::AlertView>(*it); alert && alert->isVisible())
                return alert;
        }
        return nullptr;
    }

    std::optional<platform::testing::TemporaryHome> home_;
};
