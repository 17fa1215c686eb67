/*
 * Tests a wheel angle against one slot's range and formats that range as text.
 */
#include "minigames/wheel/QZWheelSegment.h"

#include "platform/core/Format.h"

std::string QZWheelSegment::description() const {
    return platform::format("%i | %f, %f, %f", value, static_cast<double>(minValue), static_cast<double>(midValue),
                            static_cast<double>(maxValue));
}

// Both ends are exclusive: an angle exactly on a border is in neither neighbour. For a straddling
// slot with min 2.88 and max -2.88, both 3 and -3 are inside and 0 is not.
bool QZWheelSegment::holds(float angle) const {
    if (straddles())
        return angle < maxValue || angle > minValue;
    return minValue < angle && angle < maxValue;
}
