/*
 * Remembers the scale each window was last presented at, in one function-local list that the
 * setter writes and the getter searches.
 */
#include "platform/ui/ScaledContents.h"

#include "platform/ui/Window.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Few windows ever present: a short list, its dead entries dropped as it is written.
std::vector<std::pair<std::weak_ptr<Window>, double>>& scales() {
    static std::vector<std::pair<std::weak_ptr<Window>, double>> list;
    return list;
}

} // namespace

double ScaledContents::presentationScale(const Window& window) {
    // An expired entry locks to null, so it cannot match a new window that happens to sit at a
    // dead one's address.
    for (const auto& [weak, scale] : scales())
        if (auto shown = weak.lock(); shown.get() == &window)
            return scale;
    return 0;
}

void ScaledContents::setPresentationScale(const std::shared_ptr<Window>& window, double scale) {
    auto& list = scales();
    std::erase_if(list, [](const auto& entry) { return entry.first.expired(); });
    for (auto& [weak, kept] : list)
        if (weak.lock() == window) {
            kept = scale;
            return;
        }
    list.emplace_back(window, scale);
}

} // namespace platform
