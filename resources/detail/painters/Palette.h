#pragma once

// The colours the kitten, its room and the interface share.

#include "resources/detail/painters/Canvas.h"

namespace resgen::palette {

constexpr Colour kInk = Colour::hex(0x5A3A22);        // outlines and text
constexpr Colour kFurDry = Colour::hex(0xF2A65A);     // apricot
constexpr Colour kFurWet = Colour::hex(0xB4703A);     // darker, soaked
constexpr Colour kFurFluffy = Colour::hex(0xFFD29A);  // lighter, blown dry
constexpr Colour kCream = Colour::hex(0xFFF1DC);      // muzzle, chest, tuft tips
constexpr Colour kPink = Colour::hex(0xF7A1B5);       // nose, inner ears, tongue
constexpr Colour kMouth = Colour::hex(0x7A2E3A);
constexpr Colour kEye = Colour::hex(0x2B2233);
constexpr Colour kEyeIris = Colour::hex(0x3FA7A0);
constexpr Colour kWater = Colour::hex(0x6EC6FF);
constexpr Colour kWaterDeep = Colour::hex(0x2E86DE);
constexpr Colour kDryer = Colour::hex(0xA66DD4);      // the hair dryer's body
constexpr Colour kBrushHead = Colour::hex(0x00B3A4);  // the toothbrush head
constexpr Colour kBrushHandle = Colour::hex(0xFF7A59);
constexpr Colour kFoam = Colour::hex(0xFFFFFF);

} // namespace resgen::palette
