/*
 * Implements settings rows that act instead of storing a value. An item with a question goes
 * through showConfirmationDialog, and a confirmed answer posts the change notification; an item
 * with a target and action is run by sendAction, without a question. The dialog itself is supplied
 * through a hook in ShellGlobals, shared by all button items.
 */
#include "shell/settings/QZSettingsItemButton.h"

#include "shell/ShellGlobals.h"

#include "platform/core/Log.h"

QZSettingsItemButton::QZSettingsItemButton(std::string key, std::string name)
    : QZSettingsItem(std::move(key), QZSettingType::Button, std::move(name)) {}

std::shared_ptr<QZSettingsItemButton> QZSettingsItemButton::settingWithKey(const std::string& key,
                                                                           const std::string& question,
                                                                           const std::string& name) {
    auto item = std::make_shared<QZSettingsItemButton>(key, name);
    item->setQuestionText(question);
    return item;
}

std::shared_ptr<QZSettingsItemButton> QZSettingsItemButton::settingWithKey(const std::string& key,
                                                                           const std::string& name) {
    return std::make_shared<QZSettingsItemButton>(key, name);
}

std::shared_ptr<QZSettingsItemButton>
QZSettingsItemButton::settingWithKey(const std::string& key, const std::string& name,
                                     std::weak_ptr<platform::Object> target, Action action) {
    auto item = std::make_shared<QZSettingsItemButton>(key, name);
    item->setTarget(std::move(target));
    item->setAction(std::move(action));
    return item;
}

void QZSettingsItemButton::showConfirmationDialog() {
    const auto& hook = ShellGlobals::shared().settingsConfirmationHook;
    // Without a hook nothing is asked and nothing is posted, so the button has no effect beyond
    // the warning.
    if (!hook) {
        platform::Log::warning("settings: no confirmation available for " + settingKey());
        return;
    }
    const Confirmation question{"", questionText().value_or(""), questionTextNo(), questionTextYes()};
    // The item is held weakly because the answer may come after it is gone, and is then ignored.
    // Confirming maps to index 1, which posts the change; declining maps to 0, which does nothing.
    hook(question, [weak = weakAs<QZSettingsItemButton>()](bool confirmed) {
        if (auto self = weak.lock())
            self->alertViewClickedButtonAtIndex(confirmed ? 1 : 0);
    });
}

void QZSettingsItemButton::alertViewClickedButtonAtIndex(int buttonIndex) {
    if (buttonIndex != 0)
        invokeChangeEvent();
}

void QZSettingsItemButton::sendAction() const {
    // Needs both an action and a living target, so an action set without a target does not run.
    if (action_ && target_.lock())
        action_();
}

void QZSettingsItemButton::setConfirmationHook(ConfirmationHook hook) {
    ShellGlobals::shared().settingsConfirmationHook = std::move(hook);
}
