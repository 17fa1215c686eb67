/*
 * Compares a touch with the weakly held one; an expired or null touch matches nothing.
 */
#include "scene/TouchS.h"

#include "platform/ui/Touch.h"

bool TouchS::follows(const std::shared_ptr<platform::Touch>& touch) const {
    auto followed = origTouch_.lock();
    return followed && followed == touch;
}
