#pragma once

// QZSettingsItemButton: a setting that is an action. It stores nothing: after the user confirms
// its question it posts "qzsettingchanged", and its observer acts. A button row may instead carry
// a target and an action that the settings screen sends.
//
// The question is asked through a confirmation hook that the user interface installs (an alert
// with the cancel button `questionTextNo` and one other button `questionTextYes`); it answers
// later, on the main thread:
//
//   QZSettingsItemButton::setConfirmationHook([](const auto& question, auto answer) {
//       showAlert(question.message, question.cancelButtonTitle, question.otherButtonTitle,
//                 [answer](int index) { answer(index != 0); });
//   });

#include "shell/settings/QZSettingsItem.h"

#include <functional>

class QZSettingsItemButton : public QZSettingsItem {
public:
    struct Confirmation {
        std::string title; // empty
        std::string message;
        std::string cancelButtonTitle;
        std::string otherButtonTitle;
    };
    // Asks the question; `answer` is called once, with true for the affirmative button.
    using ConfirmationHook =
        std::function<void(const Confirmation& question, std::function<void(bool)> answer)>;
    using Action = std::function<void()>;

    QZSettingsItemButton(std::string key, std::string name);

    static std::shared_ptr<QZSettingsItemButton>
    settingWithKey(const std::string& key, const std::string& question, const std::string& name);
    static std::shared_ptr<QZSettingsItemButton> settingWithKey(const std::string& key,
                                                                const std::string& name);
    static std::shared_ptr<QZSettingsItemButton> settingWithKey(const std::string& key,
                                                                const std::string& name,
                                                                std::weak_ptr<platform::Object> target,
                                                                Action action);

    std::string className() const override { return "QZSettingsItemButton"; }
    std::string getCellReuseKey() const override { return "ButtonCell"; }

    // Asks `questionText` through the installed hook; the affirmative answer posts the change.
    // Without a hook (no user interface yet) nothing is asked and nothing posted.
    void showConfirmationDialog();
    // The alert's answer: any button but the cancel button (index 0) posts the change.
    void alertViewClickedButtonAtIndex(int buttonIndex);

    const std::weak_ptr<platform::Object>& target() const { return target_; }
    void setTarget(std::weak_ptr<platform::Object> target) { target_ = std::move(target); }
    const Action& action() const { return action_; }
    void setAction(Action action) { action_ = std::move(action); }
    // Runs the action while its target is alive.
    void sendAction() const;

    // Process-wide; kept in ShellGlobals.
    static void setConfirmationHook(ConfirmationHook hook);

private:
    std::weak_ptr<platform::Object> target_;
    Action action_;
};
