/*
 * Filters an event's touches by view identity, so a touch on a subview is not matched.
 */
#include "platform/ui/input/Event.h"

#include "platform/ui/input/Touch.h"

namespace platform {

TouchSet Event::touchesForView(const View* view) const {
    TouchSet list;
    for (const auto& touch : allTouches_) {
        if (touch->view().get() == view)
            list.push_back(touch);
    }
    return list;
}

} // namespace platform
