#pragma once

// Interface orientations and masks with the platform's numbers: an orientation is 1..4 and a
// mask has bit n set for orientation n, so stored or compared values keep their meaning.

#include <cstdint>

namespace platform {

enum class InterfaceOrientation : int {
    portrait = 1,
    portraitUpsideDown = 2,
    landscapeRight = 3,
    landscapeLeft = 4,
};

using InterfaceOrientationMask = std::uint32_t;

inline constexpr InterfaceOrientationMask kOrientationMaskPortrait = 1u << 1;
inline constexpr InterfaceOrientationMask kOrientationMaskPortraitUpsideDown = 1u << 2;
inline constexpr InterfaceOrientationMask kOrientationMaskLandscapeRight = 1u << 3;
inline constexpr InterfaceOrientationMask kOrientationMaskLandscapeLeft = 1u << 4;
inline constexpr InterfaceOrientationMask kOrientationMaskLandscape =
    kOrientationMaskLandscapeRight | kOrientationMaskLandscapeLeft;
inline constexpr InterfaceOrientationMask kOrientationMaskAll =
    kOrientationMaskPortrait | kOrientationMaskPortraitUpsideDown | kOrientationMaskLandscape;
inline constexpr InterfaceOrientationMask kOrientationMaskAllButUpsideDown =
    kOrientationMaskPortrait | kOrientationMaskLandscape;

constexpr InterfaceOrientationMask orientationMaskBit(InterfaceOrientation orientation) {
    return 1u << static_cast<int>(orientation);
}

constexpr bool isLandscape(InterfaceOrientation orientation) {
    return orientation == InterfaceOrientation::landscapeLeft ||
           orientation == InterfaceOrientation::landscapeRight;
}

} // namespace platform
