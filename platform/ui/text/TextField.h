#pragma once

// TextField: one line of editable text. A tap makes it the first responder (editing) and brings
// up the keyboard (Keyboard); text comes from the keyboard model: insertText, deleteBackward and
// returnKey, which the front ends (through Keyboard) and tests call. Each change asks the delegate first (ranges count UTF-16 units, as the
// platform's) and sends editing-changed; return asks textFieldShouldReturn and sends
// editing-did-end-on-exit. Subclasses move the text with textRectForBounds and
// editingRectForBounds.

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/views/Control.h"
#include "platform/ui/text/TextInput.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class TextField;

enum class TextBorderStyle { none = 0, line = 1, bezel = 2, roundedRect = 3 };
enum class KeyboardType {
    standard = 0,
    asciiCapable = 1,
    numbersAndPunctuation = 2,
    url = 3,
    numberPad = 4,
    phonePad = 5,
    namePhonePad = 6,
    emailAddress = 7
};
enum class ReturnKeyType {
    standard = 0,
    go = 1,
    google = 2,
    join = 3,
    next = 4,
    route = 5,
    search = 6,
    send = 7,
    yahoo = 8,
    done = 9
};

// A range of UTF-16 units.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
};

// The UTF-16 range of the text's last user-perceived character (an emoji with its modifiers is
// all of its units); empty for "".
TextRange lastCharacterRange(std::string_view text);
// Replaces the UTF-16 range of the UTF-8 text (clamped to the text).
void replaceUtf16Range(std::string& text, TextRange range, std::string_view replacement);

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual std::optional<bool> textFieldShouldBeginEditing(TextField& field) {
        (void)field;
        return std::nullopt;
    }
    virtual void textFieldDidBeginEditing(TextField& field) { (void)field; }
    virtual std::optional<bool> textFieldShouldEndEditing(TextField& field) {
        (void)field;
        return std::nullopt;
    }
    virtual void textFieldDidEndEditing(TextField& field) { (void)field; }
    virtual std::optional<bool> shouldChangeCharactersInRange(TextField& field, TextRange range,
                                                              const std::string& replacement) {
        (void)field, (void)range, (void)replacement;
        return std::nullopt;
    }
    virtual std::optional<bool> textFieldShouldReturn(TextField& field) {
        (void)field;
        return std::nullopt;
    }
};

class TextField : public Control, public TextInput {
public:
    explicit TextField(const Rect& frame = {});
    static std::shared_ptr<TextField> create(const Rect& frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    bool isEditing() const { return isFirstResponder(); }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    // ---- keyboard model (while editing; ignored otherwise)
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void returnKey() override;

    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect editingRectForBounds(const Rect& bounds) const;
    virtual Rect placeholderRectForBounds(const Rect& bounds) const;

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void draw(Context& context, const Rect& rect) override;

protected:
    void endTracking(const Touch* touch, const Event* event) override;
    // Taken out of the window while editing: the editing ends (and the keyboard goes down).
    void didMoveToWindow() override;

private:
    void replace(TextRange range, const std::string& replacement);

    std::string text_;
    std::string placeholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::left;
    TextBorderStyle borderStyle_ = TextBorderStyle::none;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::standard;
    ReturnKeyType returnKeyType_ = ReturnKeyType::standard;
    std::weak_ptr<TextFieldDelegate> delegate_;
};

} // namespace platform
