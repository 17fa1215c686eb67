/*
 * Builds a TouchInjector on the window for each gesture and runs the main run loop for as long as
 * the gesture takes. Taps and drags get that length from the injector, while a press runs the loop
 * itself between down and up. The button helper goes through tapAt, and the screenshot helper only
 * draws and writes.
 */
#include "platform/testing/TouchTesting.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/ViewSearch.h"
#include "platform/ui/Window.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Image.h"

namespace platform {

void tapAt(const std::shared_ptr<Window>& window, Point point) {
    TouchInjector fingers(window);
    RunLoop::main().runFor(fingers.tap(point));
}

void dragAlong(const std::shared_ptr<Window>& window, const std::vector<Point>& path, double seconds) {
    TouchInjector fingers(window);
    RunLoop::main().runFor(fingers.drag(path, seconds));
}

void pressAt(const std::shared_ptr<Window>& window, Point point, double seconds) {
    TouchInjector fingers(window);
    const auto id = fingers.nextFingerId();
    fingers.touchDown(id, point);
    RunLoop::main().runFor(seconds);
    // The same finger id as the touch down, so that this lifts that finger.
    fingers.touchUp(id, point);
}

bool tapButtonTitled(const std::shared_ptr<Window>& window, std::string_view title) {
    const auto button = window ? findVisibleButtonWithTitle(*window, title) : nullptr;
    if (!button)
        return false;
    // tapAt takes window coordinates, so the button's centre is converted from its own.
    tapAt(window, button->convertPointToView(button->bounds().center(), window.get()));
    return true;
}

bool renderWindowToPng(const std::shared_ptr<Window>& window, const std::string& path, double scale) {
    if (!window)
        return false;
    const auto image = Compositor::renderView(*window, scale);
    return image && FileSystem::writeFileAtomically(path, image->encodePng());
}

} // namespace platform
