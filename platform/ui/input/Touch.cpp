/*
 * Converts a touch's stored window points, current and previous, into a view's own coordinates; a
 * null view gets the window point back as it is.
 */
#include "platform/ui/input/Touch.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

Point Touch::locationInView(const View* view) const {
    if (!view)
        return location_;
    auto window = window_.lock();
    return view->convertPointFromView(location_, window.get());
}

Point Touch::previousLocationInView(const View* view) const {
    if (!view)
        return previousLocation_;
    auto window = window_.lock();
    return view->convertPointFromView(previousLocation_, window.get());
}

} // namespace platform
