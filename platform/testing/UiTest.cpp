#include "platform/testing/UiTest.h"

#include "platform/ui/UiState.h"
#include "platform/ui/Window.h"
#include "platform/ui/views/WebView.h"

#include "platform/foundation/Services.h"

#include <chrono>
#include <thread>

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
    // Web pages are worked on and taken apart on detached threads: none may run into the next test,
    // or past the end of the program's static objects.
    const auto start = std::chrono::steady_clock::now();
    while (WebView::pageWorkRunning() && std::chrono::steady_clock::now() - start < std::chrono::minutes(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Services::reset();
    DeviceProfile::resetCurrent();
    ManualClockTest::TearDown();
}

void UiTest::useFixedTextMeasurer() {
    setUiTextMeasurer(&fixedMeasurer_);
}

} // namespace platform
