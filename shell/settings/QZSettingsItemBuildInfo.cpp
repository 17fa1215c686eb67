/*
 * Builds the item that pairs a source revision with a build name; both are fixed texts handed in
 * by the caller, and nothing is read from or written to the user defaults.
 */
#include "shell/settings/QZSettingsItemBuildInfo.h"

QZSettingsItemBuildInfo::QZSettingsItemBuildInfo(std::string key, std::string revision, std::string name)
    : QZSettingsItem(std::move(key), QZSettingType::BuildInfo, std::move(name)),
      revision_(std::move(revision)) {}

std::shared_ptr<QZSettingsItemBuildInfo> QZSettingsItemBuildInfo::settingWithKey(const std::string& key,
                                                                                 const std::string& revision,
                                                                                 const std::string& name) {
    return std::make_shared<QZSettingsItemBuildInfo>(key, revision, name);
}
