#pragma once

// QZUIWindow: a window whose makeKeyAndVisible is done in two explicit steps: it becomes the key
// window, then it is shown. create() lists it in Application::windows() like a plain window.

#include "platform/ui/Window.h"

#include <memory>

class QZUIWindow : public platform::Window {
public:
    explicit QZUIWindow(const platform::Rect& frame = {}) : Window(frame) {}
    // Registered with the application. Framed at the screen's bounds when frame is empty.
    static std::shared_ptr<QZUIWindow> create(const platform::Rect& frame = {});

    void makeKeyAndVisible();
};
