/*
 * Keeps the UI library's shared state in one object built on first use, and serves the text
 * measurer and the test reset from it.
 */
#include "platform/ui/UiState.h"

#include "platform/ui/detail/UiGlobals.h"

#include "platform/graphics/TextMeasurer.h"

namespace platform {

namespace detail {

UiGlobals& uiGlobals() {
    static UiGlobals globals;
    return globals;
}

} // namespace detail

const TextMeasurer& uiTextMeasurer() {
    const TextMeasurer* measurer = detail::uiGlobals().textMeasurer;
    return measurer ? *measurer : TextMeasurer::standard();
}

void setUiTextMeasurer(const TextMeasurer* measurer) {
    detail::uiGlobals().textMeasurer = measurer;
}

void resetUiStateForTesting() {
    auto& globals = detail::uiGlobals();
    // Replaced rather than cleared: a test may still hold the old application.
    globals.application.reset();
    globals.firstResponder.reset();
    globals.textMeasurer = nullptr;
    globals.animationBlocks.clear();
    // At minus infinity, every finite clock time already lies past the end of the last animation.
    globals.animationsEnd = -std::numeric_limits<double>::infinity();
    globals.keyboardShown = false;
    globals.keyboardTall = false;
    globals.keyboardHandoffs = 0;
    // Counted up rather than zeroed, so the count differs from the one just before the reset.
    ++globals.keyboardChanges;
}

} // namespace platform
