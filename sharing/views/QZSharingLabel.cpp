/*
 * Fixes the look of the share texts once in the constructor, leaving callers to choose the frame
 * and font size, and adds the shadow each time the text is drawn.
 */
#include "sharing/views/QZSharingLabel.h"

#include "sharing/views/QZSharingCommonView.h"

#include "platform/graphics/Context.h"

QZSharingLabel::QZSharingLabel(const platform::Rect& frame, double fontSize) : QZLabel(frame) {
    setBackgroundColor(platform::Color::clear());
    setTextColor(platform::Color::white());
    setTextAlignment(platform::TextAlignment::center);
    setNumberOfLines(0);
    setLineBreakMode(platform::LineBreakMode::wordWrap);
    setFont(platform::Font::boldSystemFont(fontSize));
}

std::shared_ptr<QZSharingLabel> QZSharingLabel::create(const platform::Rect& frame) {
    return create(frame, QZSharingCommonView::byIdiom(28, 20));
}

std::shared_ptr<QZSharingLabel> QZSharingLabel::create(const platform::Rect& frame, double fontSize) {
    return std::make_shared<QZSharingLabel>(frame, fontSize);
}

void QZSharingLabel::drawTextInRect(platform::Context& context, const platform::Rect& rect) {
    // The shadow is context state, so save and restore confine it to this text; without them
    // whatever is drawn next would cast it too.
    context.save();
    context.setShadow({0, QZSharingCommonView::byIdiom(2, 1)}, QZSharingCommonView::byIdiom(3.0, 1.5),
                      platform::Color::black().withAlpha(0.8));
    QZLabel::drawTextInRect(context, rect);
    context.restore();
}

void QZSharingLabel::updateTextWithFontSizeAdjustment(const std::string& text) {
    // The text goes in first, because the fitting has to measure the new string.
    setText(text);
    adjustFontSizeToFit();
}
