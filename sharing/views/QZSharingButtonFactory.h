#pragma once

// QZSharingButtonFactory: the share views' buttons: the share button picture sized to itself, a
// bold black title shrinking to fit, and an optional icon on the left that pushes the title
// right. Main thread only.

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class Image;
class View;
} // namespace platform

class QZSharingButtonFactory {
public:
    static std::shared_ptr<platform::Button> buttonWithText(const std::string& text);
    // The icon in an image view 13 (tablet) / 10 (phone) points from the left, centred vertically.
    static std::shared_ptr<platform::Button> buttonWithText(const std::string& text,
                                                            const std::shared_ptr<platform::Image>& icon);
    // No name: no icon.
    static std::shared_ptr<platform::Button> buttonWithTextAndIconName(const std::string& text,
                                                                       const std::optional<std::string>& iconName);
    // The image view showing the icon (nullptr for a button without one).
    static std::shared_ptr<platform::View> iconViewOf(const platform::Button& button);
};
