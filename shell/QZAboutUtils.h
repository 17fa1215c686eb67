#pragma once

// QZAboutUtils: presents and closes the about screen over the main scene. Class operations,
// main thread only.

#include <memory>
#include <optional>
#include <string>

namespace platform {
class ViewController;
} // namespace platform

class QZAboutUtils {
public:
    // The about screen over the parent, opening the item ("shop", "web", "howtoplay") once it
    // has appeared; the parent is its delegate.
    static void showAboutViewOnController(const std::shared_ptr<platform::ViewController>& parent,
                                          const std::optional<std::string>& itemId = std::nullopt);
};
