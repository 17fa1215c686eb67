/*
 * Shows and edits wrapped text inside a scroll view. A change of text or font asks for layout,
 * where layoutSubviews measures the wrapped text and sets the content size. Keyboard input goes
 * through replace, which asks the text delegate, changes the text and then reports it; setText
 * does neither of the two delegate calls. Starting and ending an edit place delegate calls around
 * the scroll view's responder change and finish with Keyboard::update.
 */
#include "platform/ui/text/TextView.h"

#include "platform/ui/input/Keyboard.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/UiState.h"

#include "platform/core/Utf16.h"
#include "platform/graphics/Context.h"

namespace platform {

TextView::TextView(const Rect& frame) : ScrollView(frame) {
    setBackgroundColor(Color::white());
}

std::shared_ptr<TextView> TextView::create(const Rect& frame) {
    return std::make_shared<TextView>(frame);
}

void TextView::setText(std::string text) {
    text_ = std::move(text);
    setNeedsLayout();
}

void TextView::setFont(const Font& font) {
    font_ = font;
    setNeedsLayout();
}

void TextView::setTextColor(Color color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
    // Cleared before resigning, so canBecomeFirstResponder already says no while the
    // end-of-editing calls run.
    editable_ = editable;
    if (!editable_)
        resignFirstResponder();
}

void TextView::setTextDelegate(const std::shared_ptr<TextViewDelegate>& delegate) {
    textDelegate_ = delegate;
    // The scroll view keeps its own reference to the same object, so scrolling and editing calls
    // reach one delegate.
    setDelegate(delegate);
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    const auto self = shared_from_this();
    if (auto d = textDelegate(); d && !d->textViewShouldBeginEditing(*this).value_or(true))
        return false;
    bool began = false;
    {
        // Covers the resigning of the previous responder, whose own Keyboard::update falls inside
        // this scope when it is a text control.
        Keyboard::Handoff handoff;
        began = ScrollView::becomeFirstResponder();
    }
    if (began)
        if (auto d = textDelegate())
            d->textViewDidBeginEditing(*this);
    Keyboard::update();
    return began;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder())
        return true;
    const auto self = shared_from_this();
    // There is no delegate question before the end, unlike TextField; only the base class can
    // refuse.
    if (!ScrollView::resignFirstResponder())
        return false;
    if (auto d = textDelegate())
        d->textViewDidEndEditing(*this);
    Keyboard::update();
    return true;
}

void TextView::didMoveToWindow() {
    ScrollView::didMoveToWindow();
    if (!window() && isFirstResponder())
        resignFirstResponder();
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
    // Only the first touch is tested. A lift that starts editing is not passed to the scroll
    // view's handler.
    if (editable_ && !touches.empty() && bounds().contains(touches.front()->locationInView(this)))
        becomeFirstResponder();
    else
        ScrollView::touchesEnded(touches, event);
}

void TextView::replace(TextRange range, const std::string& replacement) {
    if (!isEditing())
        return;
    const auto self = shared_from_this();
    if (auto d = textDelegate(); d && !d->shouldChangeTextInRange(*this, range, replacement).value_or(true))
        return;
    replaceUtf16Range(text_, range, replacement);
    // Layout and not just a redraw, because the edit may change the number of lines and so the
    // content height.
    setNeedsLayout();
    if (auto d = textDelegate())
        d->textViewDidChange(*this);
}

void TextView::insertText(const std::string& text) {
    replace({utf16Length(text_), 0}, text);
}

void TextView::returnKey() {
    // The delegate sees the return key as a plain newline insertion and can refuse it.
    insertText("\n");
}

void TextView::deleteBackward() {
    const TextRange last = lastCharacterRange(text_);
    if (last.length > 0)
        replace(last, "");
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // The inset is taken from both sides: bounds 320 wide leave 304 for text, and a text 100 high
    // gives a content height of 116.
    const double width = bounds().size.width - 2 * kInset;
    const Size text = TextLayout::measure(text_, font_, {width, TextLayoutOptions::kUnlimited},
                                          LineBreakMode::wordWrap, uiTextMeasurer());
    setContentSize({bounds().size.width, text.height + 2 * kInset});
}

void TextView::draw(Context& context, const Rect& rect) {
    TextStyle style;
    style.font = font_;
    style.color = textColor_;
    style.alignment = alignment_;
    style.lineBreakMode = LineBreakMode::wordWrap;
    // Takes the same insets off the width as layoutSubviews, so with rect as wide as the bounds
    // the lines break where they were measured. The height is at least that of rect, even for a
    // short text.
    const Rect area = Rect::make(kInset, kInset, rect.size.width - 2 * kInset,
                                 std::max(contentSize().height, rect.size.height));
    context.drawText(text_, area, style);
}

} // namespace platform
