/*
 * Holds a text and its style, and lays the text out again whenever it is measured or drawn. The
 * setters store their value and ask for a redraw. Drawing goes from draw() through
 * drawTextInRect() to textStyle(), which takes its font from fittedFont(), where the shrink-to-fit
 * size is computed and cached. sizeThatFits() stays outside that path and measures with the
 * full-size font.
 */
#include "platform/ui/views/Label.h"

#include "platform/ui/UiState.h"

#include "platform/graphics/Context.h"

#include <cmath>

namespace platform {

Label::Label(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

std::shared_ptr<Label> Label::create(const Rect& frame) {
    return std::make_shared<Label>(frame);
}

void Label::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void Label::setTextColor(Color color) {
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    // Negative counts become 0, which means any number of lines.
    numberOfLines_ = std::max(lines, 0);
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    adjustsFontSize_ = adjusts;
    setNeedsDisplay();
}

void Label::setMinimumFontSize(double size) {
    // NaN and infinities become 0, so the comparisons and the size search in fittedFont() work
    // with a finite number.
    minimumFontSize_ = std::isfinite(size) ? std::max(size, 0.0) : 0;
    setNeedsDisplay();
}

void Label::setShadowColor(Color color) {
    shadowColor_ = color;
    setNeedsDisplay();
}

void Label::setShadowOffset(Size offset) {
    shadowOffset_ = offset;
    setNeedsDisplay();
}

// Returns font_ untouched unless shrinking is on and there is text. Otherwise it searches for the
// size once and reuses the result while the cached key still matches, since each drawing and
// measuring pass may ask for it.
Font Label::fittedFont() const {
    if (!adjustsFontSize_ || text_.empty())
        return font_;
    // The measurer's address is part of the cache key, so installing a different measurer forces a
    // new search.
    const TextMeasurer& measurer = uiTextMeasurer();
    // A one-line label is limited by its width alone, so a low frame does not shrink the text;
    // with other line counts the height limits it too.
    const Size box =
        numberOfLines_ == 1 ? Size{bounds().size.width, TextLayoutOptions::kUnlimited} : bounds().size;
    FitCache& c = fitCache_;
    if (!c.valid || c.text != text_ || c.font != font_ || c.size != box || c.lines != numberOfLines_ ||
        c.minimum != minimumFontSize_ || c.measurer != &measurer) {
        c.text = text_;
        c.font = font_;
        c.size = box;
        c.lines = numberOfLines_;
        c.minimum = minimumFontSize_;
        c.measurer = &measurer;
        // A minimum of 0 is raised to 1 point here, so the search never goes down to an empty
        // size.
        c.fitted = TextLayout::fitFontSize(text_, font_, box, lineBreakMode_, numberOfLines_, measurer,
                                           std::max(minimumFontSize_, 1.0));
        c.valid = true;
    }
    return font_.withSize(c.fitted);
}

// The arguments steer the layout, while the font comes from fittedFont(), which works from the
// label's own bounds and line count. The alignment does not move the result.
Rect Label::textRectForBounds(const Rect& bounds, int numberOfLines) const {
    TextLayoutOptions options;
    options.constraint = bounds.size;
    options.lineBreakMode = lineBreakMode_;
    options.maxLines = numberOfLines;
    const Size size = TextLayout::make(text_, fittedFont(), options, uiTextMeasurer()).size();
    return Rect{bounds.origin, size};
}

TextStyle Label::textStyle() const {
    TextStyle style;
    style.font = fittedFont();
    style.color = textColor_;
    style.alignment = alignment_;
    style.lineBreakMode = lineBreakMode_;
    style.numberOfLines = numberOfLines_;
    return style;
}

void Label::drawTextInRect(Context& context, const Rect& rect) {
    if (text_.empty())
        return;
    const TextStyle style = textStyle();
    // Centred with the measurer drawing uses, so the drawn lines sit where they are measured.
    TextLayoutOptions options;
    options.constraint = rect.size;
    options.lineBreakMode = style.lineBreakMode;
    options.maxLines = style.numberOfLines;
    const double height = TextLayout::make(text_, style.font, options).size().height;
    // Text 21 high in a rect 44 high starts floor(23 / 2) = 11 below the top; flooring keeps the
    // offset whole. Text taller than the rect gets a negative offset and spills over both edges.
    const Rect box = Rect::make(rect.origin.x, rect.origin.y + std::floor((rect.size.height - height) / 2),
                                rect.size.width, height);
    // Saved and restored around the text so the shadow does not carry over to later drawing in
    // this context.
    context.save();
    if (shadowColor_.alpha > 0)
        context.setShadow(shadowOffset_, 0, shadowColor_);
    context.drawText(text_, box, style);
    context.restore();
}

void Label::draw(Context& context, const Rect& rect) {
    drawTextInRect(context, rect);
}

Size Label::sizeThatFits(Size size) const {
    TextLayoutOptions options;
    // Only a label that may wrap is held to the offered width; a one-line label reports its
    // natural width. The offered height is not used.
    if (numberOfLines_ != 1 && size.width > 0)
        options.constraint.width = size.width;
    options.lineBreakMode = lineBreakMode_;
    options.maxLines = numberOfLines_;
    // Uses font_ and not fittedFont(), whose size depends on the current bounds: a label once
    // shrunk would otherwise keep asking for the smaller size.
    const Size fitted = TextLayout::make(text_, font_, options, uiTextMeasurer()).size();
    // Rounded up so that a frame of this size is not a fraction too narrow: 50.2 becomes 51.
    return {std::ceil(fitted.width), std::ceil(fitted.height)};
}

} // namespace platform
