/*
 * Keeps one line of UTF-8 text, edits it while the field is first responder, and draws it with
 * border, placeholder and caret. Keyboard input goes through replace, which asks the delegate
 * before it touches the text; setText writes directly, with no question and no event. Beginning
 * and ending an edit keep one order: the delegate's permission, the responder change, the
 * delegate's notice, the control event, then Keyboard::update. A missing delegate or an unset
 * answer counts as yes.
 */
#include "platform/ui/text/TextField.h"

#include "platform/ui/input/Keyboard.h"
#include "platform/ui/input/Touch.h"

#include "platform/core/Utf16.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/PangoTextMeasurer.h"

namespace platform {

TextRange lastCharacterRange(std::string_view text) {
    const std::size_t units = utf16Length(text);
    if (units == 0)
        return {};
    // The measurer gives a byte offset, so the text before it is counted again in UTF-16 units.
    // For the letter a followed by U+1F600 there are 3 units, the emoji starts at byte 1, and the
    // result is {1, 2}.
    const std::size_t start = utf16Length(text.substr(0, PangoTextMeasurer::lastCharacterOffset(text)));
    return {start, units - start};
}

void replaceUtf16Range(std::string& text, TextRange range, std::string_view replacement) {
    // Both ends are converted before the text changes, as UTF-16 indexes and bytes differ: after
    // one é, index 1 is byte 2.
    const std::size_t begin = utf8OffsetForUtf16Index(text, range.location);
    const std::size_t end = utf8OffsetForUtf16Index(text, range.location + range.length);
    text.replace(begin, end - begin, replacement);
}

TextField::TextField(const Rect& frame) : Control(frame) {}

std::shared_ptr<TextField> TextField::create(const Rect& frame) {
    return std::make_shared<TextField>(frame);
}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void TextField::setTextColor(Color color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    borderStyle_ = style;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    setNeedsDisplay();
}

bool TextField::canBecomeFirstResponder() const {
    return isEnabled();
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    // Keeps the field alive while delegate and action code runs, since that code may drop the last
    // other reference. The other editing methods do the same.
    const auto self = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this).value_or(true))
        return false;
    bool began = false;
    {
        // The previous first responder resigns inside this scope, and a text field or text view
        // then calls Keyboard::update itself. The scope closes before the delegate hears that
        // editing began.
        Keyboard::Handoff handoff;
        began = Control::becomeFirstResponder();
    }
    if (began) {
        // The delegate is looked up again because it is held weakly and may have gone or been
        // replaced during the calls above.
        if (auto d = delegate())
            d->textFieldDidBeginEditing(*this);
        sendActionsForControlEvents(ControlEvent::editingDidBegin);
        setNeedsDisplay();
    }
    Keyboard::update();
    return began;
}

bool TextField::resignFirstResponder() {
    // Not editing counts as success, so a repeated call sends no second set of notices.
    if (!isFirstResponder())
        return true;
    const auto self = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this).value_or(true))
        return false;
    // The base class can still refuse after the delegate agreed; then no end of editing is
    // reported.
    if (!Control::resignFirstResponder())
        return false;
    if (auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvent::editingDidEnd);
    setNeedsDisplay();
    Keyboard::update();
    return true;
}

void TextField::replace(TextRange range, const std::string& replacement) {
    if (!isEditing())
        return;
    const auto self = shared_from_this();
    // The delegate is asked while text_ still holds the old text, and the range refers to that
    // text. A no leaves the text unchanged and sends no event.
    if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, replacement).value_or(true))
        return;
    replaceUtf16Range(text_, range, replacement);
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::editingChanged);
}

void TextField::insertText(const std::string& text) {
    // An empty range at the end makes this an append: for a text of 3 units it is {3, 0}.
    replace({utf16Length(text_), 0}, text);
}

void TextField::deleteBackward() {
    const TextRange last = lastCharacterRange(text_);
    // With no text there is nothing to remove, and the delegate is not asked.
    if (last.length > 0)
        replace(last, "");
}

// Return itself neither adds text nor ends the editing; a handler that wants the editing to end
// has to resign the first responder.
void TextField::returnKey() {
    if (!isEditing())
        return;
    const auto self = shared_from_this();
    if (auto d = delegate())
        d->textFieldShouldReturn(*this);
    sendActionsForControlEvents(ControlEvent::editingDidEndOnExit);
}

Rect TextField::textRectForBounds(const Rect& bounds) const {
    // Only the left and right sides are inset; draw places the line vertically.
    const double inset = borderStyle_ == TextBorderStyle::none ? 0 : 7;
    return bounds.insetBy(inset, 0);
}

// This and the placeholder area default to textRectForBounds, so a subclass that overrides only
// that one moves all three.
Rect TextField::editingRectForBounds(const Rect& bounds) const {
    return textRectForBounds(bounds);
}

Rect TextField::placeholderRectForBounds(const Rect& bounds) const {
    return textRectForBounds(bounds);
}

void TextField::didMoveToWindow() {
    Control::didMoveToWindow();
    if (!window() && isFirstResponder())
        resignFirstResponder();
}

void TextField::endTracking(const Touch* touch, const Event*) {
    // The finger has to lift inside the field; a touch dragged out starts no editing.
    if (touch && bounds().contains(touch->locationInView(this)))
        becomeFirstResponder();
}

void TextField::draw(Context& context, const Rect& rect) {
    if (borderStyle_ != TextBorderStyle::none) {
        context.setFillColor(Color::white());
        context.setStrokeColor(Color::grey(0.75));
        context.setLineWidth(1);
        context.beginPath();
        // The half-point inset keeps the 1-point line inside rect, since a stroke lies half on
        // each side of its path.
        if (borderStyle_ == TextBorderStyle::roundedRect)
            context.addRoundedRect(rect.insetBy(0.5, 0.5), 5);
        else
            context.addRect(rect.insetBy(0.5, 0.5));
        context.fillPath();
        context.beginPath();
        if (borderStyle_ == TextBorderStyle::roundedRect)
            context.addRoundedRect(rect.insetBy(0.5, 0.5), 5);
        else
            context.addRect(rect.insetBy(0.5, 0.5));
        context.strokePath();
    }
    const bool empty = text_.empty();
    // Being empty comes before editing here, so an empty field uses the placeholder area even
    // while it is edited.
    const Rect area = empty         ? placeholderRectForBounds(rect)
                      : isEditing() ? editingRectForBounds(rect)
                                    : textRectForBounds(rect);
    std::string shown = text_;
    if (secure_ && !empty) {
        shown.clear();
        // One bullet stands for each UTF-16 unit, and the caret below is placed by the bullets'
        // width.
        for (std::size_t i = 0; i < utf16Length(text_); ++i)
            shown += "\u2022";
    }
    TextStyle style;
    style.font = font_;
    style.color = empty ? Color::grey(0.7) : textColor_;
    style.alignment = alignment_;
    style.numberOfLines = 1;
    style.lineBreakMode = LineBreakMode::clip;
    const std::string& drawn = empty ? placeholder_ : shown;
    // With neither text nor placeholder, a sample letter supplies the line height, so the caret
    // still has a size.
    const double height = TextLayout::measureLine(drawn.empty() ? "X" : drawn, font_).height;
    double y = area.midY() - height / 2;
    if (contentVerticalAlignment() == ContentVerticalAlignment::top)
        y = area.minY();
    else if (contentVerticalAlignment() == ContentVerticalAlignment::bottom)
        y = area.maxY() - height;
    context.save();
    context.clipToRect(area);
    context.drawText(drawn, Rect::make(area.minX(), y, area.size.width, height), style);
    if (isEditing()) {
        // Measures the shown text and not the placeholder, so the caret of an empty field stays at
        // the left edge.
        const double x = area.minX() + TextLayout::measureLine(shown, font_).width + 1;
        context.setFillColor(Color::rgba(0, 0.478, 1));
        // Stops the 2-point caret at the right edge when the text is wider: in an area from 0 to
        // 100, text 150 wide puts it at 98.
        context.fillRect(Rect::make(std::min(x, area.maxX() - 2), y, 2, height));
    }
    context.restore();
}

} // namespace platform
