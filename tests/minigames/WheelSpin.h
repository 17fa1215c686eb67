#pragma once

// Spins a daily wheel as a user does: a tap on its ring above the centre, then the spin run out
// on the manual clock. True when the wheel stopped on a slot.

#include "minigames/wheel/QZWheelViewController.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/Window.h"

#include <memory>

namespace minigames_testing {

inline platform::Point onWindow(const QZWheelView& wheel, platform::Point point) {
    return wheel.convertPointToView(point, nullptr);
}

// The point on the ring `radius` above the wheel's centre, in window coordinates.
inline platform::Point ringPoint(const QZWheelView& wheel, double radius = 100) {
    const platform::Point c = wheel.bounds().center();
    return onWindow(wheel, {c.x, c.y - radius});
}

inline bool spinWheelByTap(const std::shared_ptr<platform::Window>& window,
                           const std::shared_ptr<QZWheelViewController>& screen) {
    auto wheel = screen->wheel();
    platform::tapAt(window, ringPoint(*wheel));
    for (int i = 0; i < 600 && wheel->isSpinning(); ++i)
        platform::RunLoop::main().runFor(0.1);
    return wheel->wheelState() == QZWheelView::kStopped || wheel->wheelState() == QZWheelView::kPopupFinished;
}

} // namespace minigames_testing
