#pragma once

// Small helpers the shell's widgets share.

#include "platform/ui/View.h"

#include <memory>

namespace shell::detail {

// The device is a tablet (the pad idiom); widgets pick their art and sizes by it.
bool isTablet();

// On a tablet the first value, else the second.
template <class T> T byFamily(T tablet, T phone) {
    return isTablet() ? tablet : phone;
}

// Puts view in slot, as a subview of parent in place of the view the slot held before.
template <class T>
void replaceSubview(platform::View& parent, std::shared_ptr<T>& slot, std::shared_ptr<T> view) {
    if (slot == view)
        return;
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(view);
    if (slot)
        parent.addSubview(slot);
}

} // namespace shell::detail
