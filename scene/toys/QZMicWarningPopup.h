#pragma once

// QZMicWarningPopup: the small panel that asks for the microphone. State 0 is shown on the first
// start, before the platform's record-permission question; it stays until its "OK" button is
// used. State 1 warns that access is denied; its "FIX IT" button leads to the help page, and it
// closes by itself after 3 s or at any touch on it.
//
// The view covers the whole screen (clear), with the panel centred. Its button acts on
// touch-down. Main thread; the delegate is not retained. A pending 3 s close keeps the popup
// alive until it fires or is cancelled.

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
} // namespace platform

class QZLabel;

// Both messages are optional: the popup sends them only when the delegate implements them (an
// implementation answers true).
class QZMicWarningPopupDelegate {
public:
    virtual ~QZMicWarningPopupDelegate() = default;
    // The button was touched.
    virtual bool micPopupButtonPressed() { return false; }
    // The popup should go away.
    virtual bool closeMicPopup() { return false; }
};

class QZMicWarningPopup : public platform::View {
public:
    static constexpr double kAutoCloseDelay = 3.0;
    static constexpr const char* kFirstStartMessage = "I need microphone access to hear you!";
    static constexpr const char* kDeniedMessage = "I can\u2019t hear you! I need microphone access.";

    static std::shared_ptr<QZMicWarningPopup> initWithState(int state);

    // Sends micPopupButtonPressed when the delegate implements it; the pending close is cancelled.
    void buttonPressed();
    // Only in state 1, and only when the delegate implements closeMicPopup.
    void closePopup();
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;

    std::shared_ptr<QZMicWarningPopupDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZMicWarningPopupDelegate> delegate) { delegate_ = std::move(delegate); }
    int currentState() const { return currentState_; }
    void setCurrentState(int state) { currentState_ = state; }

    // The parts, for layout checks.
    const std::shared_ptr<platform::ImageView>& backgroundView() const { return background_; }
    const std::shared_ptr<platform::Button>& button() const { return button_; }
    const std::shared_ptr<QZLabel>& messageLabel() const { return label_; }
    const std::shared_ptr<platform::ImageView>& crossView() const { return cross_; }

    std::string className() const override { return "QZMicWarningPopup"; }

private:
    void build(int state);

    std::weak_ptr<QZMicWarningPopupDelegate> delegate_;
    int currentState_ = 0;
    std::shared_ptr<platform::ImageView> background_;
    std::shared_ptr<platform::Button> button_;
    std::shared_ptr<QZLabel> label_;
    std::shared_ptr<platform::ImageView> cross_;
};
