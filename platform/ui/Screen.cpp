/*
 * Answers screen geometry from the current device profile and the application's status bar,
 * working it out afresh on each call.
 */
#include "platform/ui/Screen.h"

#include "platform/ui/app/Application.h"

#include "platform/device/DeviceProfile.h"

#include <cmath>

namespace platform {

Screen& Screen::mainScreen() {
    static Screen screen;
    return screen;
}

Rect Screen::bounds() const {
    const auto size = DeviceProfile::current().screenSize();
    return Rect::make(0, 0, size.width, size.height);
}

double Screen::scale() const {
    return DeviceProfile::current().scale();
}

Rect Screen::applicationFrame() const {
    const Rect all = bounds();
    const Rect bar = Application::shared().statusBarFrame();
    // The shorter side is the bar's thickness whichever way its frame is turned: 320 by 20 and 20
    // by 320 both give 20.
    const double height = std::min(bar.size.width, bar.size.height);
    return Rect::make(0, height, all.size.width, all.size.height - height);
}

int Screen::pixelWidth() const {
    return static_cast<int>(std::ceil(bounds().size.width * scale()));
}

int Screen::pixelHeight() const {
    return static_cast<int>(std::ceil(bounds().size.height * scale()));
}

} // namespace platform
