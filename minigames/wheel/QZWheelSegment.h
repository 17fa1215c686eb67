#pragma once

// QZWheelSegment: the angular range of one wheel slot: the rotation angles of the wheel (radians,
// clockwise positive on screen) for which the slot is under the marker, and its centre. The slot
// that straddles ±pi has min > 0 and max < 0. A value type; any thread.

#include <string>

class QZWheelSegment {
public:
    float minValue = 0;
    float maxValue = 0;
    float midValue = 0;
    int value = 0; // the slot number

    // "value | min, mid, max".
    std::string description() const;
    // True when the angle lies in the range (for the straddling slot: beyond either end).
    bool holds(float angle) const;
    bool straddles() const { return minValue > 0 && maxValue < 0; }
};
