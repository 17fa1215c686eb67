/*
 * Matches platform touches to per-finger records through a weak link, and alternates the steps of
 * a drag between asking for an animation and moving its start point.
 */
#include "scene/gestures/TouchS.h"

#include "platform/ui/input/Touch.h"

bool TouchS::follows(const std::shared_ptr<platform::Touch>& touch) const {
    auto followed = origTouch_.lock();
    // An expired link locks to null, so without the first test a null touch would match it.
    return followed && followed == touch;
}

std::shared_ptr<TouchS> TouchS::recordFor(const std::vector<std::shared_ptr<TouchS>>& records,
                                          const std::shared_ptr<platform::Touch>& touch) {
    for (const auto& record : records)
        if (record->follows(touch) && !record->removeFlag())
            return record;
    return nullptr;
}

// Erasing shifts the remaining records, so don't call this while iterating over the same vector.
void TouchS::removeFlagged(std::vector<std::shared_ptr<TouchS>>& records) {
    std::erase_if(records, [](const std::shared_ptr<TouchS>& record) { return record->removeFlag(); });
}

float TouchS::distanceSquared(platform::Point a, platform::Point b) {
    const auto dx = static_cast<float>(a.x - b.x);
    const auto dy = static_cast<float>(a.y - b.y);
    return dx * dx + dy * dy;
}

bool TouchS::takeAnimationStep(platform::Point currentPos) {
    if (resetStartPositionOnMove_) {
        startPoint_ = currentPos;
        resetStartPositionOnMove_ = false;
        return false;
    }
    // A new record has the flag clear, so its first step asks for the animation.
    resetStartPositionOnMove_ = true;
    return true;
}
