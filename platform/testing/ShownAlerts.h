#pragma once

// shownAlerts: the alert views a window shows now, in the order they were added.
//
//   EXPECT_EQ(shownAlerts(*window()).size(), 1u);

#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"

#include <memory>
#include <vector>

namespace platform::testing {

inline std::vector<std::shared_ptr<AlertView>> shownAlerts(const Window& window) {
    std::vector<std::shared_ptr<AlertView>> found;
    for (const auto& view : window.subviews())
        if (auto alert = std::dynamic_pointer_cast<AlertView>(view))
            found.push_back(alert);
    return found;
}

} // namespace platform::testing
