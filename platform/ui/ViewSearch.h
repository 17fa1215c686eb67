#pragma once

// Finding views as a person sees them: for scripts and tests that must press what the screen
// shows ("tap the button titled OK").

#include <memory>
#include <string_view>

namespace platform {

class Button;
class View;
class Window;

// The view and all its ancestors are shown (not hidden, alpha of 0.01 or more) and it sits in a
// visible window.
bool isVisibleOnScreen(const View& view);

// The frontmost enabled button showing the title whose centre a touch reaches (the hit test at
// its centre answers the button or something inside it); else the frontmost visible enabled one
// with the title; null when there is none.
std::shared_ptr<Button> findVisibleButtonWithTitle(Window& window, std::string_view title);

} // namespace platform
