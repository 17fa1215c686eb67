/*
 * Keeps the process-wide map from key to settings item and creates it on demand. The static
 * methods go through sharedController, which stores the product's controller in ShellGlobals and
 * has it register its items; lookups and group building then work on that one map.
 */
#include "shell/settings/QZSettingsController.h"

#include "shell/settings/QZSettingsItemBool.h"
#include "shell/settings/QZTuftinSettingsController.h"
#include "shell/ShellConstants.h"
#include "shell/ShellGlobals.h"

#include "platform/foundation/files/UserDefaults.h"

std::shared_ptr<QZSettingsController> QZSettingsController::sharedController() {
    auto& shared = ShellGlobals::shared().settingsController;
    if (!shared) {
        // Stored before createSettings runs, so a lookup made while items are being registered
        // gets this same controller and does not start a second one.
        shared = std::make_shared<QZTuftinSettingsController>();
        shared->createSettings();
    }
    return shared;
}

std::shared_ptr<QZSettingsItem> QZSettingsController::settingForKey(const std::string& key) {
    return sharedController()->itemForKey(key);
}

std::shared_ptr<QZSettingsItemBool> QZSettingsController::settingChildMode() {
    // Null when the key is not registered or its item is not a Boolean one.
    return std::dynamic_pointer_cast<QZSettingsItemBool>(settingForKey(kSettingChildMode));
}

std::vector<std::shared_ptr<QZSettingsGroup>> QZSettingsController::getSettingsViewGroups() {
    std::vector<std::shared_ptr<QZSettingsGroup>> groups;
    groups.reserve(10);
    sharedController()->createCustomGroups(groups);
    return groups;
}

void QZSettingsController::flush() {
    platform::UserDefaults::standard().synchronize();
}

void QZSettingsController::addSetting(std::shared_ptr<QZSettingsItem> item) {
    if (!item)
        return;
    if (!settings_)
        settings_.emplace();
    const std::string key = item->settingKey();
    (*settings_)[key] = std::move(item);
}

void QZSettingsController::createSettings() {
    // An existing map counts as already set up, so createSettings has to run before the first
    // addSetting; otherwise createCustomSettings is not called.
    if (settings_)
        return;
    settings_.emplace();
    createCustomSettings();
}

std::shared_ptr<QZSettingsItem> QZSettingsController::itemForKey(const std::string& key) const {
    if (!settings_)
        return nullptr;
    const auto found = settings_->find(key);
    return found == settings_->end() ? nullptr : found->second;
}
