/*
 * Shows alerts that answer through a function instead of a separate delegate object. showAlert
 * fills an alert that serves as its own delegate and passes the tapped index to the stored
 * function; the settings confirmation hook is built on it and turns that index into yes or no.
 */
#include "shell/detail/AlertSupport.h"

#include "shell/settings/QZSettingsItemButton.h"
#include "shell/ShellGlobals.h"

#include "platform/foundation/files/Bundle.h"

#include "platform/ui/views/AlertView.h"
#include <utility>

namespace shell::detail {

namespace {

class BlockAlertView final : public platform::AlertView, public platform::AlertViewDelegate {
public:
    void clickedButtonAtIndex(platform::AlertView&, int index) override {
        // Emptying the member first means the function runs at most once, and what it captured is
        // released when the call ends.
        if (auto onClick = std::exchange(onClick_, {}))
            onClick(index);
    }
    std::function<void(int)> onClick_;
};

} // namespace

std::shared_ptr<platform::AlertView> showAlert(const std::string& title, const std::string& message,
                                               const std::optional<std::string>& cancelButtonTitle,
                                               const std::vector<std::string>& otherButtonTitles,
                                               std::function<void(int index)> onClick) {
    auto alert = std::make_shared<BlockAlertView>();
    alert->setTitle(title);
    alert->setMessage(message);
    // Added before the others so that it takes index 0: "No" with "Yes" gives 0 and 1. Without a
    // cancel title the other buttons start at 0.
    if (cancelButtonTitle)
        alert->setCancelButtonIndex(alert->addButtonWithTitle(*cancelButtonTitle));
    for (const auto& other : otherButtonTitles)
        alert->addButtonWithTitle(other);
    alert->onClick_ = std::move(onClick);
    alert->setDelegate(std::static_pointer_cast<BlockAlertView>(alert));
    alert->show();
    return alert;
}

std::string localized(const std::string& text) {
    return platform::Bundle::main().localizedString(text);
}

} // namespace shell::detail

namespace shell::detail {

void installAlertConfirmationHook() {
    if (ShellGlobals::shared().settingsConfirmationHook)
        return;
    QZSettingsItemButton::setConfirmationHook([](const QZSettingsItemButton::Confirmation& question,
                                                 std::function<void(bool)> answer) {
        // Index 0 is the cancel button and answers false; the other button, index 1, answers true.
        showAlert(question.title, question.message, question.cancelButtonTitle, {question.otherButtonTitle},
                  [answer = std::move(answer)](int index) { answer(index != 0); });
    });
}

} // namespace shell::detail
