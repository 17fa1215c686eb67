/*
 * Narrows the text area at both sides and uses the same rectangle for editing, so the text does
 * not shift when editing starts.
 */
#include "shell/widgets/QZTextField.h"

#include <algorithm>

QZTextField::QZTextField(const platform::Rect& frame) : TextField(frame) {
    setContentVerticalAlignment(platform::ContentVerticalAlignment::center);
}

std::shared_ptr<QZTextField> QZTextField::create(const platform::Rect& frame) {
    return std::make_shared<QZTextField>(frame);
}

platform::Rect QZTextField::textRectForBounds(const platform::Rect& bounds) const {
    // Bounds 100 wide leave 84 for text; bounds 10 wide leave 0 instead of -6.
    return platform::Rect::make(kSideInset, 0, std::max(bounds.size.width - 2 * kSideInset, 0.0),
                                bounds.size.height);
}

platform::Rect QZTextField::editingRectForBounds(const platform::Rect& bounds) const {
    return textRectForBounds(bounds);
}
