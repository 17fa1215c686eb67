/*
 * Describes the shared settings in two steps that meet at the setting key. The Setting factories
 * fix each item's key, default and texts, but neither register it nor write a value; that takes a
 * later addSetting on the registry. The view methods then look the same keys up through
 * QZSettingsController, so a settings screen shows the registered objects and not fresh ones. An
 * item has to be registered before its view method can find it.
 */
#include "shell/settings/QZCommonSettings.h"

#include "shell/settings/QZSettingsController.h"
#include "shell/ShellConstants.h"

#include "platform/foundation/files/Bundle.h"

#ifndef TUFTIN_SOURCE_REVISION
// Used only when the build does not define the revision itself; the guard lets a definition from
// the compiler's command line win.
#define TUFTIN_SOURCE_REVISION "0000000000000000000000000000000000000000"
#endif

namespace {

// The English text doubles as the lookup key, so rewording a text here also changes which
// translation is looked up.
std::string localized(const std::string& key) {
    return platform::Bundle::main().localizedString(key);
}

} // namespace

// The Boolean is the default, which value() answers until something is stored under the key;
// changing it leaves users with a stored choice unaffected.
std::shared_ptr<QZSettingsItemBool> QZCommonSettings::createViolenceEnabledSetting() {
    return QZSettingsItemBool::settingWithKey(kSettingViolenceEnabled, true, localized("Violence"));
}

std::shared_ptr<QZSettingsItemBool> QZCommonSettings::createLongerListenSetting() {
    return QZSettingsItemBool::settingWithKey(kSettingLongerListen, false,
                                              localized("Longer listening time"));
}

std::shared_ptr<QZSettingsItemBool> QZCommonSettings::createUseRecordedVideosSetting() {
    return QZSettingsItemBool::settingWithKey(kSettingUserRecordedVideos, true,
                                              localized("User recorded videos"));
}

std::shared_ptr<QZSettingsItemBool> QZCommonSettings::createChildModeSetting() {
    return QZSettingsItemBool::settingWithKey(kSettingChildMode, false, localized("Child friendly mode"));
}

std::shared_ptr<QZSettingsItemBool> QZCommonSettings::createGlendorToysSetting() {
    return QZSettingsItemBool::settingWithKey(kSettingGlendorToys, false, localized("Glendor toys"));
}

std::shared_ptr<QZSettingsItemButton> QZCommonSettings::createSharingResetLoginSetting() {
    // This overload takes the question before the name. Both are strings, so swapping them still
    // compiles but puts the question in the row's name.
    return QZSettingsItemButton::settingWithKey(kSettingClearLoginData,
                                                localized("Are you sure you want to clear login data?"),
                                                localized("Clear login data"));
}

std::shared_ptr<QZSettingsItemBool> QZCommonSettings::createUseDevelGaeSetting() {
    return QZSettingsItemBool::settingWithKey(kSettingDevelGae, false, "Use Devel GAE");
}

std::shared_ptr<QZSettingsItemBuildInfo> QZCommonSettings::createBuildInfoSetting() {
    // The item's name is the date and time at which this source file was compiled, so an
    // incremental build that skips this file keeps the earlier time.
    return QZSettingsItemBuildInfo::settingWithKey(kSettingBuildInfo, TUFTIN_SOURCE_REVISION,
                                                   __DATE__ " " __TIME__);
}

std::shared_ptr<QZSettingsItemButton> QZCommonSettings::createSendLogSetting() {
    return QZSettingsItemButton::settingWithKey(kSettingSendDevelLogs, "Do you want to send logs?",
                                                "Send Devel Logs");
}

std::shared_ptr<QZSettingsItemButton> QZCommonSettings::createClickableButtonWithName(
    const std::string& name, std::weak_ptr<platform::Object> target, QZSettingsItemButton::Action action) {
    // Every button made here has the same key. The registry holds one item per key, so registering
    // a second one replaces the first.
    return QZSettingsItemButton::settingWithKey(kSettingClickableButton, name, std::move(target),
                                                std::move(action));
}

std::shared_ptr<QZSettingsItem> QZCommonSettings::createViolenceEnabledViewItem() {
    // The lookup creates and fills the shared registry if this is its first use.
    return QZSettingsController::settingForKey(kSettingViolenceEnabled);
}

std::shared_ptr<QZSettingsItem> QZCommonSettings::createLongerListenViewItem() {
    return QZSettingsController::settingForKey(kSettingLongerListen);
}

std::shared_ptr<QZSettingsItem> QZCommonSettings::createGlendorToysViewItem() {
    return QZSettingsController::settingForKey(kSettingGlendorToys);
}

std::shared_ptr<QZSettingsItem> QZCommonSettings::createUseRecorderVideosViewItem() {
    return QZSettingsController::settingForKey(kSettingUserRecordedVideos);
}

std::shared_ptr<QZSettingsItem> QZCommonSettings::createSharingResetLoginViewItem() {
    return QZSettingsController::settingForKey(kSettingClearLoginData);
}

std::shared_ptr<QZSettingsGroup> QZCommonSettings::createSharingResetViewGroup(bool withYouTube) {
    // The flag changes only the title; the item is the same. If that item is not registered,
    // addItem drops the null and the group comes back empty.
    auto group =
        QZSettingsGroup::groupWithName(localized(withYouTube ? "Facebook & YouTube" : "Facebook Login"));
    group->addItem(createSharingResetLoginViewItem());
    return group;
}

std::shared_ptr<QZSettingsGroup> QZCommonSettings::createDevelViewGroup() {
    auto group = QZSettingsGroup::groupWithName(std::string("Build Info"));
    // The array sets the row order. Keys that are not registered yield null and are skipped: with
    // only the build info registered, the group has one row.
    for (const char* key : {kSettingDevelGae, kSettingBuildInfo, kSettingSendDevelLogs})
        group->addItem(QZSettingsController::settingForKey(key));
    return group;
}
