/*
 * Keeps one on/off state that a touch lifted inside flips and announces, and paints it as a
 * rounded track with a knob at one end.
 */
#include "platform/ui/views/Switch.h"

#include "platform/ui/input/Touch.h"

#include "platform/graphics/Context.h"

namespace platform {

Switch::Switch(const Rect& frame) : Control(Rect{frame.origin, kSize}) {}

std::shared_ptr<Switch> Switch::create(const Rect& frame) {
    return std::make_shared<Switch>(frame);
}

void Switch::setFrame(const Rect& frame) {
    Control::setFrame(Rect{frame.origin, kSize});
}

void Switch::setOn(bool on, bool) {
    on_ = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(Color color) {
    onTint_ = color;
    setNeedsDisplay();
}

void Switch::endTracking(const Touch* touch, const Event*) {
    if (!touch || !isInsideForTracking(touch->locationInView(this)))
        return;
    // Holds the switch while actions run, as a handler may release it. The state flips first, so
    // handlers read the new value.
    const auto self = shared_from_this();
    setOn(!on_, true);
    sendActionsForControlEvents(ControlEvent::valueChanged);
}

void Switch::draw(Context& context, const Rect& rect) {
    const Rect track = rect.insetBy(0.5, 0.5);
    context.setFillColor(on_ ? onTint_ : Color::grey(0.9));
    context.beginPath();
    context.addRoundedRect(track, track.size.height / 2);
    context.fillPath();
    // At 51 x 31 the knob is 27 wide and starts at x = 2 when off or 51 - 2 - 27 = 22 when on.
    const double d = rect.size.height - 4;
    const Rect knob = Rect::make(on_ ? rect.maxX() - 2 - d : rect.minX() + 2, rect.minY() + 2, d, d);
    // Saving and restoring confines the shadow to the knob.
    context.save();
    context.setShadow({0, 1}, 2, Color::black().withAlpha(0.3));
    context.setFillColor(Color::white());
    context.fillEllipse(knob);
    context.restore();
}

} // namespace platform
