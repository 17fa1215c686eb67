#pragma once

// QZNiceButton: ready-made text buttons on the app's button art ("niceButton.png",
// "niceButtonResizable.png", with "Ipad" names on a tablet), and link-style underlined labels.
// Sizes and fonts are larger on a tablet.

#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Button;
class Label;
} // namespace platform

class QZNiceButton {
public:
    // A button at the point with the size of the button art, the icon (a bundle image name, empty
    // for none) at the left, centred vertically, and a bold black title shrinking to its width.
    static std::shared_ptr<platform::Button> buttonWithText(const std::string& text,
                                                            std::string_view iconName, platform::Point point);
    // The image top-aligned with the text below it in white; as wide as the wider of the two.
    static std::shared_ptr<platform::Button> buttonWithTextAndBigIcon(const std::string& text,
                                                                      std::string_view imageName);
    // The frame's position and width, the resizable art's height, the art stretched; a bold black
    // label 10 points in from each side.
    static std::shared_ptr<platform::Button> buttonWithExpandableText(const std::string& text,
                                                                      const platform::Rect& frame);
    // The frame, no art; an underlined bold white label 10 points in from each side.
    static std::shared_ptr<platform::Button> buttonLinkWithExpandableText(const std::string& text,
                                                                          const platform::Rect& frame);
    // Adds a line 1 point high in the text colour under the label's text, 5% wider than the text
    // and centred on it; returns the label.
    static std::shared_ptr<platform::Label> setLabelUnderline(const std::shared_ptr<platform::Label>& label);
};
