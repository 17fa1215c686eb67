#pragma once

// Keyboard: the on-screen keyboard the platform shows while a text field or text view is the first
// responder, and the way typed text reaches that view.
//
// When a text input begins editing and the keyboard is down, the default notification centre gets
// kKeyboardWillShowNotification at once and kKeyboardDidShowNotification after the animation
// (kKeyboardAnimationDuration on the clock); when editing ends with no other text input taking
// over, kKeyboardWillHideNotification and, after the animation, kKeyboardDidHideNotification.
// Moving from one text input to another keeps the keyboard up. Each notification's user info
// holds kKeyboardBoundsUserInfoKey (the keyboard's bounds as the text "{{0, 0}, {320, 216}}",
// read back with boundsFromUserInfo) and kKeyboardAnimationDurationUserInfoKey (seconds).
// The keyboard is as wide as the screen, 216 points high on phones and 264 on tablets; with the
// status bar in a landscape orientation it is as wide as the screen's long side, 162 points high
// on phones and 352 on tablets. The tall form (a suggestion bar, switched on by tests) adds
// kTallFormExtraHeight.
//
// Main thread; the state sits in the UI state (reset with it).

#include "platform/core/Value.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class Responder;
class TextInput;

inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* kKeyboardBoundsUserInfoKey = "UIKeyboardBoundsUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";

class Keyboard {
public:
    static constexpr double kAnimationDuration = 0.25;
    static constexpr double kPhoneHeight = 216;
    static constexpr double kTabletHeight = 264;
    static constexpr double kPhoneLandscapeHeight = 162;
    static constexpr double kTabletLandscapeHeight = 352;
    static constexpr double kTallFormExtraHeight = 36;

    enum class Key { returnKey, backspace, escape };

    // For the current device and form.
    static Rect bounds();
    static bool isTallForm();
    static void setTallForm(bool tall);
    // Whether the keyboard is up (from its will-show to its will-hide).
    static bool isShown();
    static std::optional<Rect> boundsFromUserInfo(const Dictionary& userInfo);

    // The first responder when it takes text, else null.
    static std::shared_ptr<Responder> activeResponder();
    static TextInput* activeInput();
    // Typed text (UTF-8) and keys for the text input being edited; false when there is none.
    // Escape makes it resign; with nothing being edited it cancels the frontmost compose sheet
    // (false when there is none either).
    static bool type(const std::string& text);
    static bool press(Key key);

    // Text inputs call this after they began or ended editing: the keyboard follows whether a
    // text input is the first responder. Within a Handoff it waits for the handoff's end.
    static void update();
    // Held while one text input takes over from another, so the keyboard does not go down in
    // between.
    class Handoff {
    public:
        Handoff();
        ~Handoff();
        Handoff(const Handoff&) = delete;
        Handoff& operator=(const Handoff&) = delete;
    };
};

} // namespace platform
