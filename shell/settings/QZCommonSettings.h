#pragma once

// QZCommonSettings: the settings items and groups that the maker's apps share. The create...Setting
// factories make new items; the ...ViewItem methods answer the registered item of their key (null
// when it is not registered).

#include "shell/settings/QZSettingsGroup.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/settings/QZSettingsItemBuildInfo.h"
#include "shell/settings/QZSettingsItemButton.h"

#include <memory>
#include <string>

class QZCommonSettings {
public:
    static std::shared_ptr<QZSettingsItemBool> createViolenceEnabledSetting();
    static std::shared_ptr<QZSettingsItemBool> createLongerListenSetting();
    static std::shared_ptr<QZSettingsItemBool> createUseRecordedVideosSetting();
    static std::shared_ptr<QZSettingsItemBool> createChildModeSetting();
    static std::shared_ptr<QZSettingsItemBool> createGlendorToysSetting();
    static std::shared_ptr<QZSettingsItemButton> createSharingResetLoginSetting();
    static std::shared_ptr<QZSettingsItemBool> createUseDevelGaeSetting();
    static std::shared_ptr<QZSettingsItemBuildInfo> createBuildInfoSetting();
    static std::shared_ptr<QZSettingsItemButton> createSendLogSetting();
    // The target is not retained.
    static std::shared_ptr<QZSettingsItemButton>
    createClickableButtonWithName(const std::string& name, std::weak_ptr<platform::Object> target,
                                  QZSettingsItemButton::Action action);

    static std::shared_ptr<QZSettingsItem> createViolenceEnabledViewItem();
    static std::shared_ptr<QZSettingsItem> createLongerListenViewItem();
    static std::shared_ptr<QZSettingsItem> createGlendorToysViewItem();
    static std::shared_ptr<QZSettingsItem> createUseRecorderVideosViewItem();
    static std::shared_ptr<QZSettingsItem> createSharingResetLoginViewItem();
    // "Facebook & YouTube" (with YouTube) or "Facebook Login", holding the clear-login item.
    static std::shared_ptr<QZSettingsGroup> createSharingResetViewGroup(bool withYouTube);
    // "Build Info": the registered development items.
    static std::shared_ptr<QZSettingsGroup> createDevelViewGroup();
};
