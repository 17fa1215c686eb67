/*
 * Draws a label's text in two passes over one box. The constructor sets the look through the
 * inherited setters, and drawTextInRect reads it back with textStyle, while the border's size and
 * colour are kept here and their setters ask for a redraw.
 */
#include "shell/widgets/QZBorderLabel.h"

#include "shell/detail/WidgetSupport.h"

#include "platform/graphics/Context.h"

#include <cmath>

using shell::detail::byFamily;

QZBorderLabel::QZBorderLabel(const platform::Rect& frame) : QZLabel(frame) {
    setBackgroundColor(platform::Color::clear());
    setTextColor(platform::Color::white());
    setTextAlignment(platform::TextAlignment::center);
    setFont(platform::Font::boldSystemFont(byFamily(40.0, 32.0)));
    setShadowOffset({0, 0});
    borderSize_ = byFamily(10.0, 5.0);
}

std::shared_ptr<QZBorderLabel> QZBorderLabel::create(const platform::Rect& frame) {
    return std::make_shared<QZBorderLabel>(frame);
}

void QZBorderLabel::setBorderSize(double size) {
    borderSize_ = size;
    setNeedsDisplay();
}

void QZBorderLabel::setBorderColor(platform::Color color) {
    borderColor_ = color;
    setNeedsDisplay();
}

void QZBorderLabel::drawTextInRect(platform::Context& context, const platform::Rect& rect) {
    if (text().empty())
        return;
    platform::TextStyle style = textStyle();
    // Centred vertically as the plain label draws, measured as drawn.
    platform::TextLayoutOptions options;
    options.constraint = rect.size;
    options.lineBreakMode = style.lineBreakMode;
    options.maxLines = style.numberOfLines;
    const double height = platform::TextLayout::make(text(), style.font, options).size().height;
    // The floor keeps the offset whole: text 38 high in a rect 61 high starts floor(11.5) = 11
    // points below the rect's top.
    const platform::Rect box = platform::Rect::make(
        rect.origin.x, rect.origin.y + std::floor((rect.size.height - height) / 2), rect.size.width, height);
    // The save and restore pair keeps the line width, join and stroke colour from leaking into
    // whatever is drawn next on this context.
    context.save();
    context.setLineWidth(borderSize_);
    context.setLineJoin(platform::LineJoin::round);
    context.setStrokeColor(borderColor_);
    style.drawingMode = platform::TextDrawingMode::stroke;
    context.drawText(text(), box, style);
    style.drawingMode = platform::TextDrawingMode::fill;
    context.drawText(text(), box, style);
    context.restore();
}
