/*
 * Keeps the on-screen keyboard in step with the first responder and routes typed text and keys to
 * it. Text inputs call update, which compares the wanted state with the shown one and, on a
 * difference, posts the will notification at once and the did one from a main run loop timer.
 * Typing looks up the active input afresh on each call. The shown flag, form, handoff count and
 * change counter sit in the shared UI globals.
 */
#include "platform/ui/input/Keyboard.h"

#include "platform/ui/app/Application.h"
#include "platform/ui/views/ComposeSheetView.h"
#include "platform/ui/input/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/text/TextInput.h"
#include "platform/ui/detail/UiGlobals.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

std::string rectText(const Rect& r) {
    char text[128];
    // Must match the sscanf pattern in boundsFromUserInfo. %g drops trailing zeros, so a height of
    // 216.0 is written as 216.
    std::snprintf(text, sizeof text, "{{%g, %g}, {%g, %g}}", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return text;
}

Dictionary userInfo() {
    Dictionary info;
    info.set(kKeyboardBoundsUserInfoKey, rectText(Keyboard::bounds()));
    info.set(kKeyboardAnimationDurationUserInfoKey, Keyboard::kAnimationDuration);
    return info;
}

// will-... at once, did-... once the keyboard's animation is over, unless it moved again since.
void post(const char* will, const char* did) {
    auto& globals = detail::uiGlobals();
    // Counted before posting, so an observer that moves the keyboard again also outdates this did.
    // With a show numbered 1 and a hide numbered 2 within 0.25 seconds, the first timer finds 2
    // and posts nothing.
    const std::uint64_t change = ++globals.keyboardChanges;
    // Taken once, so did reports the same bounds as will even if the form or orientation changes
    // during the animation.
    const Dictionary info = userInfo();
    NotificationCenter::defaultCenter().post(will, nullptr, info);
    RunLoop::main().scheduleTimer(Keyboard::kAnimationDuration, Timer::Repeats::No, [change, did, info](Timer&) {
        if (detail::uiGlobals().keyboardChanges == change)
            NotificationCenter::defaultCenter().post(did, nullptr, info);
    });
}

} // namespace

Rect Keyboard::bounds() {
    const bool tablet = DeviceProfile::current().userInterfaceIdiom() == DeviceProfile::Idiom::Pad;
    const bool landscape = isLandscape(Application::shared().statusBarOrientation());
    const double form = landscape ? (tablet ? kTabletLandscapeHeight : kPhoneLandscapeHeight)
                                  : (tablet ? kTabletHeight : kPhoneHeight);
    const double height = form + (detail::uiGlobals().keyboardTall ? kTallFormExtraHeight : 0);
    const Size screen = Screen::mainScreen().bounds().size;
    // In landscape a 320 by 480 screen gives width 480 whichever way round its size is reported; a
    // phone in tall form is then 162 + 36 = 198 high.
    return Rect::make(0, 0, landscape ? std::max(screen.width, screen.height) : screen.width, height);
}

bool Keyboard::isTallForm() {
    return detail::uiGlobals().keyboardTall;
}

void Keyboard::setTallForm(bool tall) {
    detail::uiGlobals().keyboardTall = tall;
}

bool Keyboard::isShown() {
    return detail::uiGlobals().keyboardShown;
}

std::optional<Rect> Keyboard::boundsFromUserInfo(const Dictionary& info) {
    const auto* value = info.find(kKeyboardBoundsUserInfoKey);
    if (!value || !value->isString())
        return std::nullopt;
    double x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(value->asString().c_str(), "{{%lf, %lf}, {%lf, %lf}}", &x, &y, &w, &h) != 4)
        return std::nullopt;
    return Rect::make(x, y, w, h);
}

std::shared_ptr<Responder> Keyboard::activeResponder() {
    auto responder = Responder::currentFirstResponder();
    return dynamic_cast<TextInput*>(responder.get()) ? responder : nullptr;
}

TextInput* Keyboard::activeInput() {
    return dynamic_cast<TextInput*>(Responder::currentFirstResponder().get());
}

bool Keyboard::type(const std::string& text) {
    // Owning the responder here keeps the input alive through insertText, as the globals hold it
    // only weakly.
    const auto responder = activeResponder();
    if (!responder)
        return false;
    dynamic_cast<TextInput&>(*responder).insertText(text);
    return true;
}

bool Keyboard::press(Key key) {
    const auto responder = activeResponder();
    if (!responder) {
        // With nothing being edited, Escape cancels a compose sheet, as its Cancel button does.
        const auto window = key == Key::escape ? Application::shared().keyWindow() : nullptr;
        const auto sheet = window ? ComposeSheetView::frontmostIn(*window) : nullptr;
        if (!sheet)
            return false;
        sheet->cancel();
        return true;
    }
    auto& input = dynamic_cast<TextInput&>(*responder);
    switch (key) {
    case Key::returnKey:
        input.returnKey();
        break;
    case Key::backspace:
        input.deleteBackward();
        break;
    case Key::escape:
        responder->resignFirstResponder();
        break;
    }
    return true;
}

void Keyboard::update() {
    auto& globals = detail::uiGlobals();
    // While a handoff is held the call changes nothing; the keyboard follows at the next update
    // after the count reaches zero.
    if (globals.keyboardHandoffs > 0)
        return;
    const bool wanted = activeResponder() != nullptr;
    if (wanted == globals.keyboardShown)
        return;
    // Set before posting, so observers see the new isShown and a nested update that wants the same
    // state returns early.
    globals.keyboardShown = wanted;
    if (wanted)
        post(kKeyboardWillShowNotification, kKeyboardDidShowNotification);
    else
        post(kKeyboardWillHideNotification, kKeyboardDidHideNotification);
}

Keyboard::Handoff::Handoff() {
    // A count rather than a flag, so handoffs can nest and the keyboard stays put until the last
    // is gone.
    ++detail::uiGlobals().keyboardHandoffs;
}

Keyboard::Handoff::~Handoff() {
    --detail::uiGlobals().keyboardHandoffs;
}

} // namespace platform
