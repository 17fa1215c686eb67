#pragma once

// Where a label's text lands on the picture under it, as a user sees it: the view holding the
// picture and the label is drawn with the label and without it, and the pixels that change are
// the text's ink. Each inked pixel must lie on the ground the picture shows at the label's middle
// (a bubble's inside), not on its border, its tail or the clear outside; and the text laid out in
// the label must fit the label, so none of it is cut off. Main thread (it draws views).
//
//   forEachDeviceAndLanguage({Kind::RetinaPhone, Kind::Pad}, [&] {
//       auto bubble = QZChildModeBubble::create({});
//       expectTextInside(*bubble, *bubble->label());
//   });

#include "platform/device/DeviceProfile.h"

#include <functional>
#include <initializer_list>

namespace platform {
class Label;
class View;
} // namespace platform

namespace platform::testing {

struct TextInk {
    int inked = 0;     // pixels the text changes
    int offGround = 0; // of them, pixels over anything but the ground at the label's middle
    bool fits = false; // the laid-out text is no taller than the label
};

// `canvas` holds the label in its subtree; it is drawn at `scale` pixels a point.
TextInk textInkOn(View& canvas, Label& label, double scale = 2);

// GoogleTest expectations: the label shows some text, all of it on the ground at its middle, whole.
void expectTextInside(View& canvas, Label& label);

// Runs `check` on each device kind in English and in German, that device current with that
// language, measuring text with the machine's own fonts (the fitting is what is looked at); a
// trace names the device and the language.
void forEachDeviceAndLanguage(std::initializer_list<DeviceProfile::Kind> kinds, const std::function<void()>& check);

} // namespace platform::testing
