#pragma once

// UiTest: a fixture for view and controller tests. On top of ManualClockTest it installs a
// device profile (the 4-inch retina phone unless deviceKind() says otherwise) and a key, visible
// window of the screen's size; TearDown resets the UI state and the profile.
//
//   class MyScreenTest : public platform::UiTest {};
//   TEST_F(MyScreenTest, ButtonCloses) { window()->setRootViewController(screen); tapAt(window(), {20, 20});
//   }

#include "platform/testing/ManualClockTest.h"

#include "platform/device/DeviceProfile.h"
#include "platform/graphics/FixedTextMeasurer.h"

#include <memory>

namespace platform {

class Window;

class UiTest : public ManualClockTest {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual DeviceProfile::Kind deviceKind() const { return DeviceProfile::Kind::RetinaPhone4Inch; }

    const std::shared_ptr<Window>& window() const { return window_; }
    // Label and control sizes from FixedTextMeasurer, independent of the machine's fonts.
    void useFixedTextMeasurer();

private:
    std::shared_ptr<Window> window_;
    FixedTextMeasurer fixedMeasurer_;
};

} // namespace platform
