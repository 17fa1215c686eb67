#pragma once

// QZUIWindow: a window whose makeKeyAndVisible is done in two explicit steps: it becomes the key
// window, then it is shown.
//
// The platform registers only windows it makes itself in the application's window list, so a
// QZUIWindow is not listed in Application::windows(); it works as the key window all the same.

#include "platform/ui/Window.h"

#include <memory>

class QZUIWindow : public platform::Window {
public:
    explicit QZUIWindow(const platform::Rect& frame = {}) : Window(frame) {}
    static std::shared_ptr<QZUIWindow> create(const platform::Rect& frame = {});

    void makeKeyAndVisible();
};
