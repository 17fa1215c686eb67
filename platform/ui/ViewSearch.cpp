/*
 * Searches a window's view tree for an enabled button by its title, as a user would find it.
 * Layout is brought up to date first, then matching buttons are gathered from front to back, and a
 * hit test at each one's centre picks the first that a touch would reach. Visibility is decided by
 * climbing from the view to its root, which must be a window.
 */
#include "platform/ui/ViewSearch.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/Window.h"

#include <vector>

namespace platform {

bool isVisibleOnScreen(const View& view) {
    const View* v = &view;
    while (true) {
        // Each alpha is tested alone, not multiplied: a view at 0.05 inside another at 0.05
        // passes.
        if (v->isHidden() || v->alpha() < 0.01)
            return false;
        auto parent = v->superview();
        if (!parent)
            return dynamic_cast<const Window*>(v) != nullptr;
        v = parent.get();
    }
}

namespace {

// Front to back: later subviews first, a view's subviews before the view.
void collectButtons(const std::shared_ptr<View>& view, std::string_view title,
                    std::vector<std::shared_ptr<Button>>& found) {
    const auto& subviews = view->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        collectButtons(*it, title, found);
    if (auto button = std::dynamic_pointer_cast<Button>(view)) {
        if (button->isEnabled() && button->currentTitle() == title && isVisibleOnScreen(*button))
            found.push_back(button);
    }
}

} // namespace

std::shared_ptr<Button> findVisibleButtonWithTitle(Window& window, std::string_view title) {
    window.layoutIfNeeded();
    std::vector<std::shared_ptr<Button>> found;
    collectButtons(std::static_pointer_cast<View>(window.shared_from_this()), title, found);
    for (const auto& button : found) {
        const Point centre = button->convertPointToView(button->bounds().center(), &window);
        const auto hit = window.hitTest(centre, nullptr);
        // The hit may be a view inside the button, or the button itself.
        if (hit && hit->isDescendantOf(*button))
            return button;
    }
    return found.empty() ? nullptr : found.front();
}

} // namespace platform
