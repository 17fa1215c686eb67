#pragma once

// The UI library's process-wide state (see UiState.h). Main thread only.

#include <functional>
#include <memory>

namespace platform {

class Application;
class Responder;
class TextMeasurer;

namespace detail {

struct UiGlobals {
    std::shared_ptr<Application> application;
    std::weak_ptr<Responder> firstResponder;
    const TextMeasurer* textMeasurer = nullptr;
};

UiGlobals& uiGlobals();

} // namespace detail
} // namespace platform
