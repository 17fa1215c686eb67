/*
 * Moves a label's text vertically by shifting the rectangle the base class computes. Drawing asks
 * textRectForBounds for that rectangle, so layout and drawing follow the same alignment.
 */
#include "shell/widgets/VerticallyAlignedLabel.h"

VerticallyAlignedLabel::VerticallyAlignedLabel(const platform::Rect& frame) : Label(frame) {}

std::shared_ptr<VerticallyAlignedLabel> VerticallyAlignedLabel::create(const platform::Rect& frame) {
    return std::make_shared<VerticallyAlignedLabel>(frame);
}

void VerticallyAlignedLabel::setVerticalAlignment(VerticalAlignment alignment) {
    verticalAlignment_ = alignment;
    // The alignment takes effect when the text is drawn, so a change needs a redraw to show.
    setNeedsDisplay();
}

platform::Rect VerticallyAlignedLabel::textRectForBounds(const platform::Rect& bounds,
                                                         int numberOfLines) const {
    platform::Rect rect = Label::textRectForBounds(bounds, numberOfLines);
    // Only y changes. Text 20 high in bounds 100 high at y 0 lands at 0, 40 or 80; text 120 high
    // would start at 0, -10 or -20.
    switch (verticalAlignment_) {
    case VerticalAlignment::top:
        rect.origin.y = bounds.origin.y;
        break;
    case VerticalAlignment::middle:
        rect.origin.y = bounds.origin.y + (bounds.size.height - rect.size.height) / 2;
        break;
    case VerticalAlignment::bottom:
        rect.origin.y = bounds.origin.y + bounds.size.height - rect.size.height;
        break;
    }
    return rect;
}

void VerticallyAlignedLabel::drawTextInRect(platform::Context& context, const platform::Rect& rect) {
    const platform::Rect text = textRectForBounds(rect, numberOfLines());
    Label::drawTextInRect(
        context, platform::Rect::make(rect.origin.x, text.origin.y, rect.size.width, text.size.height));
}
