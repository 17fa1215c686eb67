#include "platform/testing/UiTest.h"

#include "platform/ui/UiState.h"
#include "platform/ui/Window.h"

#include "platform/foundation/Services.h"

namespace platform {

void UiTest::SetUp() {
    ManualClockTest::SetUp();
    resetUiStateForTesting();
    Services::reset();
    DeviceProfile::setCurrent(DeviceProfile(deviceKind()));
    window_ = Window::create();
    window_->makeKeyAndVisible();
}

void UiTest::TearDown() {
    window_.reset();
    resetUiStateForTesting();
    Services::reset();
    DeviceProfile::resetCurrent();
    ManualClockTest::TearDown();
}

void UiTest::useFixedTextMeasurer() {
    setUiTextMeasurer(&fixedMeasurer_);
}

} // namespace platform
