/*
 * Creates windows already registered with the application, and makes them key before showing them.
 */
#include "shell/QZUIWindow.h"

std::shared_ptr<QZUIWindow> QZUIWindow::create(const platform::Rect& frame) {
    auto window = std::make_shared<QZUIWindow>(frame);
    registerWithApplication(window);
    return window;
}

void QZUIWindow::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
}
