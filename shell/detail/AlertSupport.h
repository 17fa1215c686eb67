#pragma once

// Alerts with a block in place of a delegate: the alert is its own delegate and keeps the block
// while it is shown (an alert keeps itself alive until dismissed).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class AlertView;
} // namespace platform

namespace shell::detail {

// Shows the alert; onClick gets the tapped button's index (the cancel button, when given, is 0).
std::shared_ptr<platform::AlertView> showAlert(const std::string& title, const std::string& message,
                                               const std::optional<std::string>& cancelButtonTitle,
                                               const std::vector<std::string>& otherButtonTitles = {},
                                               std::function<void(int index)> onClick = {});

// The localized text, falling back to the text itself.
std::string localized(const std::string& text);

} // namespace shell::detail

namespace shell::detail {

// Makes the settings button items ask their questions with an alert (cancel: questionTextNo,
// other: questionTextYes), unless a confirmation hook is already installed.
void installAlertConfirmationHook();

} // namespace shell::detail
