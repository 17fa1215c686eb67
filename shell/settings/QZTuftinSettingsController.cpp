/*
 * Defines which settings the product has and how they are laid out on screen. createCustomSettings
 * registers the items with their defaults and texts, and createCustomGroups later fetches them by
 * key to fill the sections. The registration therefore has to come first, and a key listed in a
 * group needs an item registered under it.
 */
#include "shell/settings/QZTuftinSettingsController.h"

#include "shell/settings/QZCommonSettings.h"
#include "shell/settings/QZSettingsItemTimeInMinutes.h"
#include "shell/ShellConstants.h"

#include "platform/foundation/files/Bundle.h"

namespace {

// The English text is itself the lookup key, so rewording a string here also changes which
// translation is found.
std::string localized(const std::string& key) {
    return platform::Bundle::main().localizedString(key);
}

} // namespace

void QZTuftinSettingsController::createCustomSettings() {
    auto reminder =
        QZSettingsItemBool::settingWithKey(kSettingDailyReminderEnabled, false, localized("Daily reminder"));
    reminder->setQuestionText(
        localized("Do you want a reminder to brush your teeth + 1 FREE daily toothpaste?"));
    reminder->setQuestionTextNo(localized("Don't Allow"));
    reminder->setQuestionTextYes(localized("OK"));
    addSetting(reminder);

    auto reminderTime = QZSettingsItemTime::settingWithKey(kSettingDailyReminderTime, 68400,
                                                           localized("Daily reminder time"));
    reminderTime->setSubViewTitle(localized("Daily reminder time"));
    addSetting(reminderTime);

    auto toothbrush = QZSettingsItemTimeInMinutes::settingWithKey(kSettingToothbrushTimer, 90,
                                                                  localized("Toothbrush timer interval"));
    // The default of 90 is one of the options, which run from 45 to 120 in steps of 15. In the
    // picker's minutes-and-seconds form, 90 reads 01:30.
    toothbrush->setOptionItems({45, 60, 75, 90, 105, 120});
    toothbrush->setSubViewTitle(localized("Toothbrush timer interval"));
    addSetting(toothbrush);

    addSetting(QZCommonSettings::createLongerListenSetting());
    addSetting(QZCommonSettings::createUseRecordedVideosSetting());
    addSetting(QZCommonSettings::createChildModeSetting());
    addSetting(QZCommonSettings::createSharingResetLoginSetting());
    addSetting(QZCommonSettings::createGlendorToysSetting());
    addDevelSettings();
}

// Sections appear in the order they are pushed, after whatever the vector already holds. The two
// groups built here have no name, so their sections get no header title.
void QZTuftinSettingsController::createCustomGroups(std::vector<std::shared_ptr<QZSettingsGroup>>& groups) {
    auto reminder = QZSettingsGroup::groupWithName(std::nullopt);
    // The order of the keys is the order of the rows.
    for (const char* key : {kSettingDailyReminderEnabled, kSettingDailyReminderTime, kSettingToothbrushTimer})
        reminder->addItem(itemForKey(key));
    groups.push_back(reminder);

    auto listening = QZSettingsGroup::groupWithName(std::nullopt);
    for (const char* key : {kSettingLongerListen, kSettingUserRecordedVideos, kSettingGlendorToys})
        listening->addItem(itemForKey(key));
    groups.push_back(listening);

    groups.push_back(QZCommonSettings::createSharingResetViewGroup(true));
    addDevelGroupView(groups);
}
