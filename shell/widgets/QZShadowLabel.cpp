/*
 * Sets a label's look once in the constructor and adds the shadow at draw time, by putting it on
 * the context around the base class's text drawing.
 */
#include "shell/widgets/QZShadowLabel.h"

#include "platform/graphics/Context.h"

QZShadowLabel::QZShadowLabel(const platform::Rect& frame, int fontSize) : Label(frame) {
    setTextColor(platform::Color::white());
    setBackgroundColor(platform::Color::clear());
    setFont(platform::Font::boldSystemFont(fontSize));
    setAdjustsFontSizeToFitWidth(true);
}

std::shared_ptr<QZShadowLabel> QZShadowLabel::create(const platform::Rect& frame, int fontSize) {
    return std::make_shared<QZShadowLabel>(frame, fontSize);
}

void QZShadowLabel::drawTextInRect(platform::Context& context, const platform::Rect& rect) {
    // Save and restore bracket the shadow, so it does not carry over to whatever is drawn next in
    // the same context.
    context.save();
    // The label's own shadow colour is clear, so the plain drawing keeps this one.
    context.setShadow({0, 1}, 3, platform::Color::black().withAlpha(0.8));
    Label::drawTextInRect(context, rect);
    context.restore();
}
