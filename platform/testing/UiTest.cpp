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
    // A page's helper answers on threads of the program: no answer to a page of this test may come
    // in during the next.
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
