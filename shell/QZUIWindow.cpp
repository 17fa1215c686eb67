#include "shell/QZUIWindow.h"

std::shared_ptr<QZUIWindow> QZUIWindow::create(const platform::Rect& frame) {
    return std::make_shared<QZUIWindow>(frame);
}

void QZUIWindow::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
}
