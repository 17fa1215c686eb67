#pragma once

// QZSettingsController: the settings registry, from setting key to item. There is one per
// process, made on first use as the product's QZTuftinSettingsController, which registers the
// product's items (createCustomSettings) and builds the settings screen's sections
// (createCustomGroups). Main thread only.
//
//   auto reminder = std::dynamic_pointer_cast<QZSettingsItemTime>(
//       QZSettingsController::settingForKey(kSettingDailyReminderTime));
//   if (reminder) schedule(reminder->valueAsDate());

#include "shell/settings/QZSettingsGroup.h"
#include "shell/settings/QZSettingsItem.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZSettingsItemBool;

class QZSettingsController : public platform::Object {
public:
    QZSettingsController() = default;

    std::string className() const override { return "QZSettingsController"; }

    // The shared registry: made on the first call (always a QZTuftinSettingsController), then
    // sent createSettings. ShellGlobals::resetForTesting forgets it.
    static std::shared_ptr<QZSettingsController> sharedController();
    // The item registered under key in the shared registry; null when none has that key.
    static std::shared_ptr<QZSettingsItem> settingForKey(const std::string& key);
    // The child-mode item ("child_mode").
    static std::shared_ptr<QZSettingsItemBool> settingChildMode();
    // New groups (around the same registered items) on every call, in screen order.
    static std::vector<std::shared_ptr<QZSettingsGroup>> getSettingsViewGroups();
    // Writes the user-defaults store to disk now.
    static void flush();

    // Registers the item under its key, replacing an item registered there before.
    void addSetting(std::shared_ptr<QZSettingsItem> item);
    // Makes the registry and sends createCustomSettings, once.
    void createSettings();
    std::shared_ptr<QZSettingsItem> itemForKey(const std::string& key) const;

    // Hooks of the product subclass; empty here.
    virtual void createCustomSettings() {}
    virtual void createCustomGroups(std::vector<std::shared_ptr<QZSettingsGroup>>& /*groups*/) {}
    virtual void addDevelSettings() {}
    virtual void addDevelGroupView(std::vector<std::shared_ptr<QZSettingsGroup>>& /*groups*/) {}

private:
    std::optional<std::map<std::string, std::shared_ptr<QZSettingsItem>>> settings_;
};
