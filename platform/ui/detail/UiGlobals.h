#pragma once

// The UI library's process-wide state (see UiState.h). Main thread only.

#include "platform/ui/detail/ViewAnimations.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace platform {

class Application;
class Responder;
class TextMeasurer;

namespace detail {

struct UiGlobals {
    std::shared_ptr<Application> application;
    std::weak_ptr<Responder> firstResponder;
    const TextMeasurer* textMeasurer = nullptr;
    // Open animation blocks, the innermost last.
    std::vector<AnimationBlock> animationBlocks;
    double animationsEnd = -std::numeric_limits<double>::infinity();
    // The keyboard: up or down, its form, text-input handoffs under way, and a counter that
    // lets a late did-show or did-hide see that the keyboard moved again since.
    bool keyboardShown = false;
    bool keyboardTall = false;
    int keyboardHandoffs = 0;
    std::uint64_t keyboardChanges = 0;
};

UiGlobals& uiGlobals();

} // namespace detail
} // namespace platform
