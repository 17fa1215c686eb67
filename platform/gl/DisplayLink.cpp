/*
 * Turns a repeating run-loop timer into a frame callback. Adding a link to a loop makes the timer,
 * each tick goes through fire() to the target, and removing or invalidating ends it; after
 * invalidate() a later add does nothing.
 */
#include "platform/gl/DisplayLink.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"

#include <algorithm>

namespace platform {

struct DisplayLink::Private {};

std::shared_ptr<DisplayLink> DisplayLink::create(std::function<void(DisplayLink&)> target) {
    return std::make_shared<DisplayLink>(Private{}, std::move(target));
}

DisplayLink::DisplayLink(const Private&, std::function<void(DisplayLink&)> target) : target_(std::move(target)) {}

DisplayLink::~DisplayLink() {
    if (timer_)
        timer_->invalidate();
}

void DisplayLink::setFrameInterval(int interval) {
    frameInterval_ = std::max(1, interval);
}

void DisplayLink::addToRunLoop(RunLoop& loop) {
    // One loop at a time: a second add is ignored until the link is removed.
    if (!valid_ || timer_)
        return;
    loop_ = &loop;
    std::weak_ptr<Object> weak = shared_from_this();
    // The interval is read once, here: 2 gives a timer of 2/60 s.
    timer_ = loop.scheduleTimer(frameInterval_ * kRefreshPeriod, Timer::Repeats::Yes, [weak](Timer&) {
        if (auto self = weak.lock())
            static_cast<DisplayLink&>(*self).fire();
    });
}

void DisplayLink::removeFromRunLoop(RunLoop& loop) {
    if (loop_ != &loop || !timer_)
        return;
    timer_->invalidate();
    timer_.reset();
    loop_ = nullptr;
}

void DisplayLink::invalidate() {
    valid_ = false;
    if (timer_)
        timer_->invalidate();
    timer_.reset();
    loop_ = nullptr;
}

bool DisplayLink::isScheduled() const {
    return timer_ && timer_->isValid();
}

void DisplayLink::fire() {
    if (paused_ || !valid_)
        return;
    timestamp_ = Clock::shared().monotonic();
    // Keeps the link alive while the target runs, even if the target drops its owner's reference.
    auto keep = shared_from_this();
    if (target_)
        target_(*this);
}

} // namespace platform
