// The settings record of bought upgrades, Documents/"appSettings.plist".

#include "app/TuftinAppDelegate.h"

#include "shell/foundation/QZFileLib.h"
#include "shell/ShellConstants.h"

#include "marketing/grid/AppsGridOffers.h"
#include "store/Settings.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"
#include "platform/foundation/files/Sandbox.h"

std::string TuftinAppDelegate::settingsFilePath() {
    return platform::Sandbox::documentsPath() + "/" + kSettingsFileName;
}

void TuftinAppDelegate::loadSettings() {
    Settings::registerArchiveClasses();
    const std::string path = settingsFilePath();
    std::shared_ptr<Settings> settings;
    if (const auto data = platform::FileSystem::readFile(path)) {
        bool readable = false;
        if (auto unarchiver = platform::KeyedUnarchiver::create(*data)) {
            settings = unarchiver->decodeObjectOfClass<Settings>(kSettingsRootKey);
            // An archive without a record is a record without upgrades; a record that is there
            // but cannot be read (an unknown class, a wrong type) may hold bought upgrades.
            readable = settings || !unarchiver->containsValueForKey(kSettingsRootKey);
            unarchiver->finishDecoding();
        }
        if (!readable)
            QZFileLib::setAsideUnreadableFile(path, "settings record");
    }
    settings_ = settings ? std::move(settings) : std::make_shared<Settings>();
}

void TuftinAppDelegate::saveSettings() {
    // During resource preparation nothing is loaded yet: a save would write an empty record.
    if (!didLaunchTheAppAfterExtract_)
        return;
    if (settings_) {
        Settings::registerArchiveClasses();
        platform::Error error;
        if (!platform::KeyedArchiver::archiveRootObject(settings_, settingsFilePath(), kSettingsRootKey, &error))
            platform::Log::warning(platform::format("settings record not saved: %s", error.localizedDescription()));
    }
    const auto offers = AppsGridOffers::sharedOffers();
    if (offers->didChange())
        offers->saveInstalledApps();
}
