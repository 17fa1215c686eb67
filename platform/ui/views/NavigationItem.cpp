/*
 * Each setter stores its value before running the change handler, because the handler may read the
 * item straight back. The handler runs even when the value is unchanged.
 */
#include "platform/ui/views/NavigationItem.h"

#include "platform/ui/views/BarButtonItem.h"

namespace platform {

void NavigationItem::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    left_ = std::move(item);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    right_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides) {
    hidesBackButton_ = hides;
    changed();
}

} // namespace platform
