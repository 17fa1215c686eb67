/*
 * Holds the texts and key common to the setting kinds and announces changes. Subclasses store
 * their value first and then call invokeChangeEvent, so observers can read the new state from the
 * item they receive.
 */
#include "shell/settings/QZSettingsItem.h"

#include "shell/ShellConstants.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/NotificationCenter.h"

QZSettingsItem::QZSettingsItem(std::string key, QZSettingType type, std::string name)
    : settName_(std::move(name)), settKey_(std::move(key)), settType_(type) {}

std::shared_ptr<QZSettingsItem> QZSettingsItem::settingWithKey(const std::string& key, QZSettingType type,
                                                               const std::string& name) {
    return std::make_shared<QZSettingsItem>(key, type, name);
}

std::string QZSettingsItem::questionTextYes() const {
    // Looked up on each call and not cached. A text set to an empty string still counts as set.
    return questionTextYes_ ? *questionTextYes_ : platform::Bundle::main().localizedString("YES");
}

std::string QZSettingsItem::questionTextNo() const {
    return questionTextNo_ ? *questionTextNo_ : platform::Bundle::main().localizedString("NO");
}

void QZSettingsItem::invokeChangeEvent() {
    // shared_from_this requires the item to be owned by a shared_ptr, as the factories ensure.
    platform::NotificationCenter::defaultCenter().post(kQZSettingChangedNotification, shared_from_this());
}
