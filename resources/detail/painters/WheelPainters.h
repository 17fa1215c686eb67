#pragma once

// Painters of the wheel of fortune: the room behind it, the face, the 30-degree prize slices
// (param = the slot value; 0 loses, 6666 a prize that is not a number), the rim shadow, the
// pointer hub and its glow, the result popups, the digits and the plus sign.

#include "resources/ResourceTables.h"

namespace resgen {

// The face's radius in points: a slice is that tall, its apex at the face's centre.
constexpr double kWheelRadiusPhone = 150;
constexpr double kWheelRadiusTablet = 300;

void paintWheelRoom(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
void paintWheelFace(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
void paintWheelSlice(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
void paintWheelShadow(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// param 0 the pointer hub, 1 its glow.
void paintWheelPointer(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// param 0 the losing popup, 1 the winning one.
void paintWheelPopup(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// The row's text (a digit or "+") in bold outlined figures.
void paintWheelFigure(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);

} // namespace resgen
