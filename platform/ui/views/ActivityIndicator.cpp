/*
 * Draws a ring of twelve fading strokes and turns it with a repeating timer on the main run loop.
 * A held timer_ means the spinner is running: startAnimating creates it, each tick advances step_
 * and asks for a redraw, and stopAnimating invalidates and clears it.
 */
#include "platform/ui/views/ActivityIndicator.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/graphics/Context.h"

#include <cmath>
#include <numbers>

namespace platform {

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style)
    : View(Rect::make(0, 0, style == ActivityIndicatorStyle::whiteLarge ? 37 : 20,
                      style == ActivityIndicatorStyle::whiteLarge ? 37 : 20)),
      style_(style), color_(style == ActivityIndicatorStyle::gray ? Color::grey(0.5) : Color::white()) {
    setUserInteractionEnabled(false);
    // Stays hidden until startAnimating, or until setHidesWhenStopped(false) shows it standing
    // still.
    View::setHidden(true);
}

ActivityIndicator::~ActivityIndicator() {
    if (timer_)
        timer_->invalidate();
}

std::shared_ptr<ActivityIndicator> ActivityIndicator::create(ActivityIndicatorStyle style) {
    return std::make_shared<ActivityIndicator>(style);
}

void ActivityIndicator::setColor(Color color) {
    color_ = color;
    setNeedsDisplay();
}

void ActivityIndicator::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // While it runs, the new setting waits for stopAnimating.
    if (!isAnimating())
        setHidden(hides);
}

void ActivityIndicator::startAnimating() {
    setHidden(false);
    // A second start keeps the running timer and the current position.
    if (timer_)
        return;
    // Twelve ticks a second over twelve positions make one turn a second. The weak capture keeps
    // the timer from holding the spinner alive.
    timer_ = RunLoop::main().scheduleTimer(1.0 / 12, Timer::Repeats::Yes,
                                           [weak = weakAs<ActivityIndicator>()](Timer& timer) {
                                               auto self = weak.lock();
                                               if (!self) {
                                                   timer.invalidate();
                                                   return;
                                               }
                                               self->step_ = (self->step_ + 1) % 12;
                                               self->setNeedsDisplay();
                                           });
}

void ActivityIndicator::stopAnimating() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    if (hidesWhenStopped_)
        setHidden(true);
}

void ActivityIndicator::draw(Context& context, const Rect& rect) {
    const Point c = rect.center();
    const double radius = std::min(rect.size.width, rect.size.height) / 2;
    // Strokes end at 0.9 of the radius and the round cap adds half the width, 0.1, so they just
    // reach the edge.
    context.setLineWidth(radius * 0.2);
    context.setLineCap(LineCap::round);
    for (int i = 0; i < 12; ++i) {
        // Steps of 30 degrees; subtracting 3 puts stroke 0 at the top.
        const double angle = (i - 3) * std::numbers::pi / 6;
        // Age counts back from the newest stroke, and adding 12 keeps it from going negative:
        // step_ 2 and i 11 give 3.
        const int age = (step_ - i + 12) % 12;
        // Dividing by 13 leaves the oldest stroke, age 11, at 2/13 of the color's alpha, so it
        // still shows.
        context.setStrokeColor(color_.withAlpha(color_.alpha * (1.0 - age / 13.0)));
        context.beginPath();
        context.moveTo({c.x + std::cos(angle) * radius * 0.45, c.y + std::sin(angle) * radius * 0.45});
        context.lineTo({c.x + std::cos(angle) * radius * 0.9, c.y + std::sin(angle) * radius * 0.9});
        context.strokePath();
    }
}

} // namespace platform
