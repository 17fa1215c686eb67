#pragma once

// TextView: scrollable, wrapped text, editable by default through the same keyboard model as
// TextField (insertText, deleteBackward, returnKey adds a line); editing brings up the keyboard. Its content size follows the text's height.

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/text/TextField.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<bool> textViewShouldBeginEditing(TextView& view) {
        (void)view;
        return std::nullopt;
    }
    virtual void textViewDidBeginEditing(TextView& view) { (void)view; }
    virtual void textViewDidEndEditing(TextView& view) { (void)view; }
    virtual std::optional<bool> shouldChangeTextInRange(TextView& view, TextRange range,
                                                        const std::string& text) {
        (void)view, (void)range, (void)text;
        return std::nullopt;
    }
    virtual void textViewDidChange(TextView& view) { (void)view; }
};

class TextView : public ScrollView, public TextInput {
public:
    static constexpr double kInset = 8;

    explicit TextView(const Rect& frame = {});
    static std::shared_ptr<TextView> create(const Rect& frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isEditing() const { return isFirstResponder(); }

    std::shared_ptr<TextViewDelegate> textDelegate() const { return textDelegate_.lock(); }
    // Also the scroll view's delegate.
    void setTextDelegate(const std::shared_ptr<TextViewDelegate>& delegate);

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    // A new line, through the delegate's should-change answer.
    void returnKey() override;

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void layoutSubviews() override;
    void draw(Context& context, const Rect& rect) override;

protected:
    // Taken out of the window while editing: the editing ends (and the keyboard goes down).
    void didMoveToWindow() override;

private:
    void replace(TextRange range, const std::string& replacement);

    std::string text_;
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::left;
    bool editable_ = true;
    std::weak_ptr<TextViewDelegate> textDelegate_;
};

} // namespace platform
