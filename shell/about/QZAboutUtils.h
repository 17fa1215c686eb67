#pragma once

// QZAboutUtils: presents and closes the about screen over the main scene, covers the scene with
// the child-mode bubble, and shows the child-mode instruction. Class operations, main thread
// only. The parent given is the about screen's (and the bubble's) delegate when it implements
// their protocols.

#include "platform/graphics/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class View;
class ViewController;
} // namespace platform

class QZAboutUtils {
public:
    static constexpr const char* kChildModeInstruction =
        "To switch Child Mode to OFF, press the button \xC3\x9C in the app.";

    // A new about screen opening the item ("shop", "web", "howtoplay") once it has appeared, as
    // the root of a bar-hidden navigation controller (a form sheet with a flip on tablets),
    // presented by the parent, animated.
    static void showAboutViewOnController(const std::shared_ptr<platform::ViewController>& parent,
                                          const std::optional<std::string>& itemId = std::nullopt);
    // The parent dismisses the about screen, animated (cross-dissolving on tablets).
    static void closeAboutViewController(const std::shared_ptr<platform::ViewController>& parent);
    // A cover over the parent's whole view holding the child-mode bubble level with the button;
    // touching the cover sends the parent closeAboutBubble and removes it.
    static std::shared_ptr<platform::Button>
    showAboutChildModeBubbleOnController(const std::shared_ptr<platform::ViewController>& parent,
                                         const platform::Rect& aboutButtonFrame);
    static void showInfoInstructionAlertOnView(const std::shared_ptr<platform::View>& view);
};
