#pragma once

// shownAlerts: the alert views a window shows now, in the order they were added; the one with a
// tag; and answering it as a person would, by tapping its button at an index.
//
//   EXPECT_EQ(shownAlerts(*window()).size(), 1u);
//   ASSERT_TRUE(answerAlert(window(), 766, 1));

#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/Window.h"

#include <cstdint>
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

// The latest shown alert with the tag, or null.
inline std::shared_ptr<AlertView> shownAlertWithTag(const Window& window, std::int64_t tag) {
    std::shared_ptr<AlertView> found;
    for (const auto& alert : shownAlerts(window))
        if (alert->tag() == tag)
            found = alert;
    return found;
}

// Taps the button at the index of the latest shown alert with the tag; false when there is none.
inline bool answerAlert(const std::shared_ptr<Window>& window, std::int64_t tag, int index) {
    const auto alert = window ? shownAlertWithTag(*window, tag) : nullptr;
    if (alert)
        window->layoutIfNeeded();
    const auto button = alert ? alert->buttonAtIndex(index) : nullptr;
    if (!button)
        return false;
    tapAt(window, button->convertPointToView(button->bounds().center(), nullptr));
    return true;
}

} // namespace platform::testing
