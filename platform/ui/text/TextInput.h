#pragma once

// TextInput: a view that takes typed text while it is the first responder (TextField, TextView).
// The front ends reach it through Keyboard: the SDL window's text and key events, a script's
// `type` and `key` commands, tests. Main thread.

#include <string>

namespace platform {

class TextInput {
public:
    virtual ~TextInput() = default;
    // UTF-8 text at the end of the text, through the delegate's should-change answer.
    virtual void insertText(const std::string& text) = 0;
    // Takes away the last user-perceived character (an emoji with its modifiers, a letter with
    // its accents, a flag).
    virtual void deleteBackward() = 0;
    // The Return key.
    virtual void returnKey() = 0;
};

} // namespace platform
