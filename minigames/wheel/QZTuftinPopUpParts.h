#pragma once

// The pieces both wheel result popups are made of: the device family, pictures placed by their
// centre, the message label and the popup's sound. Main thread only.

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>

class QZLabel;
namespace platform {
class ImageView;
}

namespace wheel_popup {

bool isTablet();
// The bundle picture named `name` in a view of its size centred on `center`.
std::shared_ptr<platform::ImageView> pictureAt(const std::string& name, platform::Point center);

struct MessageStyle {
    platform::Rect frame;
    platform::Color text;
    platform::Color shadow;
    double westernSize = 0; // "GROBOLD"
    double otherSize = 0;   // the bold system font, for the languages "GROBOLD" lacks
};
// A centred, wrapping label holding the message, fitted to its frame.
std::shared_ptr<QZLabel> messageLabel(const std::string& msg, const MessageStyle& style);

// Plays the named sound at pitch 1, pan 0, gain 1.
void playSound(const std::string& name);

} // namespace wheel_popup
