/*
 * Toggles an image on touch, with a time guard against repeats. Touches go through setOn, which
 * checks the clock and hands over to setOnWithNotification, which stores the state, tells the
 * listeners and picks the image. Calling setOnWithNotification directly skips the guard and leaves
 * its timestamp alone.
 */
#include "shell/widgets/QZSwitchButton.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/foundation/time/Clock.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

using platform::Rect;

std::shared_ptr<QZSwitchButton> QZSwitchButton::create(bool smallButton) {
    auto button = std::make_shared<QZSwitchButton>();
    button->setUp(smallButton);
    return button;
}

void QZSwitchButton::setUp(bool smallButton) {
    smallButton_ = smallButton;
    on_ = false;
    // smallButton_ and on_ must be set by now, as the image name is chosen from them. A missing
    // image counts as 0 x 0 and leaves a 20 x 20 control.
    img_ = platform::ImageView::createWithImage(getImageForStateOn());
    const platform::Size size = img_->image() ? img_->image()->size() : platform::Size{};
    img_->setFrame(Rect::make(10, 10, size.width, size.height));
    addSubview(img_);
    setFrame(Rect::make(0, 0, size.width + 20, size.height + 20));
    setMultipleTouchEnabled(false);
    lastSwitchTouch_ = platform::Clock::shared().now();
}

void QZSwitchButton::setOn(bool on) {
    const double now = platform::Clock::shared().now();
    // With the last toggle at 10.0, a call at 10.5 is still ignored and one at 10.6 passes.
    if (!(now - lastSwitchTouch_ > kMinimumToggleInterval))
        return;
    // Stamped even when on equals the current state, so such a call also restarts the wait.
    lastSwitchTouch_ = now;
    setOnWithNotification(on, true);
}

void QZSwitchButton::setOnWithNotification(bool on, bool notify) {
    // Keeps the switch alive if a listener drops the last other reference, since img_ is used
    // after the actions. The switch must therefore be owned by a shared_ptr.
    const auto self = shared_from_this();
    if (on != on_) {
        on_ = on;
        if (notify)
            sendActionsForControlEvents(platform::ControlEvent::valueChanged);
    }
    // Chosen from on_ after the actions, so a listener that changes the state again still ends
    // with the matching image.
    img_->setImage(getImageForStateOn());
}

std::shared_ptr<platform::Image> QZSwitchButton::getImageForStateOn() const {
    const char* name = nullptr;
    if (shell::detail::isTablet())
        name = smallButton_ ? (on_ ? "select_ON_iPad.png" : "select_OFF_iPad.png")
                            : (on_ ? "item_ON_iPad.png" : "item_OFF_iPad.png");
    else
        name = smallButton_ ? (on_ ? "select_ON.png" : "select_OFF.png")
                            : (on_ ? "item_ON.png" : "item_OFF.png");
    return imageNamed(name);
}

// A touch toggles at once and is not tracked further, so no touch-up actions follow.
void QZSwitchButton::touchesBegan(const platform::TouchSet&, const platform::Event&) {
    setOn(!on_);
}

void QZSwitchButton::touchesMoved(const platform::TouchSet&, const platform::Event&) {
    setOn(!on_);
}

void QZSwitchButton::touchesEnded(const platform::TouchSet&, const platform::Event&) {}

void QZSwitchButton::touchesCancelled(const platform::TouchSet&, const platform::Event&) {}
