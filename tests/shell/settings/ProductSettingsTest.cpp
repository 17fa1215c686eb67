/*
 * Checks the settings registry as this product fills it: the registered keys, their defaults and
 * texts, and how the settings screen groups them. Static calls on QZSettingsController reach one
 * shared controller, which lives until ShellGlobals is reset. The fixture's teardown does that
 * reset, so a replaced item or a changed value in one test does not reach the next. Items read the
 * defaults store in the temporary home, so a value written there directly shows through the item
 * at once.
 */
#include "SettingsFixture.h"

#include "shell/settings/QZCommonSettings.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/settings/QZSettingsItemButton.h"
#include "shell/settings/QZSettingsItemTimeInMinutes.h"
#include "shell/settings/QZTuftinSettingsController.h"
#include "shell/ShellConstants.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class ProductSettingsTest : public SettingsFixture {};

// Returns the keys in item order, so the ElementsAre checks cover order as well as membership.
// Items are dereferenced unchecked, which relies on addItem dropping null pointers.
std::vector<std::string> keysOf(const QZSettingsGroup& group) {
    std::vector<std::string> keys;
    for (const auto& item : group.items())
        keys.push_back(item->settingKey());
    return keys;
}

TEST_F(ProductSettingsTest, SharedRegistryIsTheProductSubclassUntilReset) {
    auto first = QZSettingsController::sharedController();
    EXPECT_NE(std::dynamic_pointer_cast<QZTuftinSettingsController>(first), nullptr);
    EXPECT_EQ(QZSettingsController::sharedController(), first);
    // Holding the old item keeps it alive across the reset, so its address cannot be reused and
    // the pointer comparison at the end is meaningful. The same goes for `first`.
    auto item = QZSettingsController::settingForKey(kSettingLongerListen);

    ShellGlobals::resetForTesting();
    auto second = QZSettingsController::sharedController();
    EXPECT_NE(second, first);
    EXPECT_NE(std::dynamic_pointer_cast<QZTuftinSettingsController>(second), nullptr);
    EXPECT_NE(QZSettingsController::settingForKey(kSettingLongerListen), item);
}

TEST_F(ProductSettingsTest, FreshInstallationReadsTheDefaultsWithoutWritingThem) {
    struct Case {
        const char* key;
        // "19:00" depends on the fixture's de_DE locale, because a time of day is formatted for
        // the locale. "01:30" is minutes and seconds, that is 90 seconds.
        std::string shown;
    };
    // Bools show their value as "1"/"0" here; the time kinds show their own text.
    const Case cases[] = {
        {kSettingDailyReminderEnabled, "0"},
        {kSettingDailyReminderTime, "19:00"},
        {kSettingToothbrushTimer, "01:30"},
        {kSettingLongerListen, "0"},
        {kSettingUserRecordedVideos, "1"},
        {kSettingGlendorToys, "0"},
        {kSettingChildMode, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto item = QZSettingsController::settingForKey(c.key);
        ASSERT_NE(item, nullptr);
        // Switches are compared through value() and the other items through the text they show, so
        // one table can hold both kinds.
        if (auto flag = std::dynamic_pointer_cast<QZSettingsItemBool>(item))
            EXPECT_EQ(flag->value() ? "1" : "0", c.shown);
        else
            EXPECT_EQ(item->getValueString(), c.shown);
        // Checked after the value was read, so a read that stored its default would be caught. A
        // stored default would hide any later change of the default from that installation.
        EXPECT_FALSE(platform::UserDefaults::standard().hasKey(c.key));
    }
    auto toothbrush = std::dynamic_pointer_cast<QZSettingsItemTimeInMinutes>(
        QZSettingsController::settingForKey(kSettingToothbrushTimer));
    ASSERT_NE(toothbrush, nullptr);
    // The options are seconds, in steps of 15. The default of 90, shown above as "01:30", is one
    // of them.
    EXPECT_THAT(toothbrush->optionItems(), ElementsAre(45, 60, 75, 90, 105, 120));
    EXPECT_FALSE(QZSettingsController::settingChildMode()->value());
}

TEST_F(ProductSettingsTest, StoredKeysKeepTheTextsEarlierRunsWroteUnder) {
    // A changed text would silently drop every user's stored value: each is pinned here once.
    const struct {
        // The constant is what the code uses, the text what is on disk. Both are listed so that
        // editing a constant fails here instead of orphaning stored values.
        const char* constant;
        const char* text;
    } keys[] = {
        {kSettingDailyReminderEnabled, "local_reminder_e"},
        {kSettingDailyReminderTime, "local_reminder"},
        {kSettingToothbrushTimer, "toothbrush_timer"},
        {kSettingLongerListen, "longer_silence_listen"},
        {kSettingUserRecordedVideos, "user_recorded_videos"},
        {kSettingGlendorToys, "glendor_toys"},
        {kSettingChildMode, "child_mode"},
        {kSettingClearLoginData, "clear_login_data"},
        {kSettingViolenceEnabled, "violence_enabled"},
        {kSettingDevelGae, "devel_gae"},
        {kSettingBuildInfo, "build_info"},
        {kSettingSendDevelLogs, "send_devel_logs"},
        {kSettingClickableButton, "clickable_button"},
        {kDefaultsFullScreenAdTime, "fsats"},
        {kDefaultsFBLikePending, "fblp"},
        {kSettingsFileName, "appSettings.plist"},
        {kSettingsRootKey, "settingsKey"},
        {kQZSettingChangedNotification, "qzsettingchanged"},
    };
    auto& defaults = platform::UserDefaults::standard();
    for (const auto& key : keys) {
        SCOPED_TRACE(key.text);
        EXPECT_STREQ(key.constant, key.text);
        // Looks up by the literal text, not the constant, so the item must be registered under
        // exactly the stored spelling.
        auto item = QZSettingsController::settingForKey(key.text);
        // Names without a registered item, such as the file name, the notification name or the
        // unregistered settings, end here with just their text compared.
        if (!item)
            continue;
        EXPECT_EQ(item->settingKey(), key.text);
        // A switch an earlier run turned the other way is read back through its item.
        if (auto flag = std::dynamic_pointer_cast<QZSettingsItemBool>(item)) {
            // The opposite of the current value is written, so an item that ignored the store
            // would fail. For "user_recorded_videos" the default is true, false is stored, and
            // value() must then return false.
            const bool before = flag->value();
            defaults.setBool(key.text, !before);
            EXPECT_EQ(flag->value(), !before);
        }
    }
}

TEST_F(ProductSettingsTest, SettingsTheProductDoesNotRegisterAreAbsent) {
    for (const char* key : {kSettingViolenceEnabled, kSettingDevelGae, kSettingBuildInfo,
                            kSettingSendDevelLogs, kSettingClickableButton})
        EXPECT_EQ(QZSettingsController::settingForKey(key), nullptr) << key;
    // The factory still returns a named group when it has no items, so a caller must look at
    // items() to find out whether there is anything to show.
    EXPECT_TRUE(QZCommonSettings::createDevelViewGroup()->items().empty());
    EXPECT_EQ(QZCommonSettings::createDevelViewGroup()->groupName(), "Build Info");
}

TEST_F(ProductSettingsTest, ScreenHasThreeSectionsOfTheRegisteredItems) {
    const auto groups = QZSettingsController::getSettingsViewGroups();
    ASSERT_EQ(groups.size(), 3u);
    // std::nullopt marks a section without a title.
    EXPECT_EQ(groups[0]->groupName(), std::nullopt);
    EXPECT_THAT(keysOf(*groups[0]), ElementsAre(kSettingDailyReminderEnabled, kSettingDailyReminderTime,
                                                kSettingToothbrushTimer));
    EXPECT_EQ(groups[1]->groupName(), std::nullopt);
    EXPECT_THAT(keysOf(*groups[1]),
                ElementsAre(kSettingLongerListen, kSettingUserRecordedVideos, kSettingGlendorToys));
    EXPECT_EQ(groups[2]->groupName(), "Facebook & YouTube");
    EXPECT_THAT(keysOf(*groups[2]), ElementsAre(kSettingClearLoginData));

    // New groups each time, around the very items of the registry.
    const auto again = QZSettingsController::getSettingsViewGroups();
    // The loop indexes `again` by the size of `groups`, so equal sizes must be certain before it
    // starts.
    ASSERT_EQ(again.size(), 3u);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_NE(again[i], groups[i]);
        ASSERT_EQ(again[i]->items().size(), groups[i]->items().size());
        for (std::size_t j = 0; j < groups[i]->items().size(); ++j) {
            // The same pointers are expected, not equal copies, so a change made through a cell
            // reaches the item that settingForKey hands out.
            EXPECT_EQ(again[i]->items()[j], groups[i]->items()[j]);
            EXPECT_EQ(groups[i]->items()[j],
                      QZSettingsController::settingForKey(groups[i]->items()[j]->settingKey()));
        }
    }
}

TEST_F(ProductSettingsTest, ItemTextsAndCellKinds) {
    auto reminder = QZSettingsController::settingForKey(kSettingDailyReminderEnabled);
    EXPECT_EQ(reminder->getSettingName(), "Daily reminder");
    EXPECT_EQ(reminder->questionText(),
              "Do you want a reminder to brush your teeth + 1 FREE daily toothpaste?");
    EXPECT_EQ(reminder->questionTextNo(), "Don't Allow");
    EXPECT_EQ(reminder->questionTextYes(), "OK");
    EXPECT_EQ(reminder->getCellReuseKey(), "BoolCell");

    auto time = QZSettingsController::settingForKey(kSettingDailyReminderTime);
    EXPECT_EQ(time->subViewTitle(), "Daily reminder time");
    EXPECT_EQ(time->settingType(), QZSettingType::Time);
    EXPECT_EQ(time->getCellReuseKey(), "TimeCell");
    auto toothbrush = QZSettingsController::settingForKey(kSettingToothbrushTimer);
    EXPECT_EQ(toothbrush->settingType(), QZSettingType::Time);
    // The toothbrush timer reports the same settingType as the reminder time, so the reuse key is
    // what tells their cells apart.
    EXPECT_EQ(toothbrush->getCellReuseKey(), "TimeInMinutesCell");

    auto clear = QZSettingsController::settingForKey(kSettingClearLoginData);
    EXPECT_EQ(clear->settingType(), QZSettingType::Button);
    EXPECT_EQ(clear->questionText(), "Are you sure you want to clear login data?");
    EXPECT_EQ(clear->questionTextNo(), "NO");
    EXPECT_EQ(clear->questionTextYes(), "YES");
    EXPECT_EQ(clear->getValueString(), "");
}

TEST_F(ProductSettingsTest, RegistryReplacesAnItemUnderTheSameKey) {
    auto registry = QZSettingsController::sharedController();
    auto replacement = QZSettingsItemBool::settingWithKey(kSettingLongerListen, true, "other");
    // Adding under a key that is already taken replaces the earlier item, so lookups return the
    // last one added.
    registry->addSetting(replacement);
    EXPECT_EQ(QZSettingsController::settingForKey(kSettingLongerListen), replacement);
    // If a second call registered the product's items again, the replacement would be overwritten
    // and the next lookup would return the original kind of item.
    registry->createSettings(); // registers nothing again
    EXPECT_EQ(QZSettingsController::settingForKey(kSettingLongerListen), replacement);
}

TEST_F(ProductSettingsTest, GroupIgnoresMissingItems) {
    auto group = QZSettingsGroup::groupWithName(std::nullopt);
    group->addItem(nullptr);
    EXPECT_TRUE(group->items().empty());
    // A lookup of an unregistered key gives null, so a group can be filled straight from lookups
    // without a check at the call site.
    group->addItem(QZSettingsController::settingForKey(kSettingViolenceEnabled));
    EXPECT_TRUE(group->items().empty());
    EXPECT_EQ(QZCommonSettings::createSharingResetViewGroup(false)->groupName(), "Facebook Login");
}

TEST_F(ProductSettingsTest, CommonFactoriesMakeNewItems) {
    // The factory makes this item although the product does not register it, so making an item and
    // registering it are separate steps.
    auto violence = QZCommonSettings::createViolenceEnabledSetting();
    EXPECT_EQ(violence->settingKey(), kSettingViolenceEnabled);
    EXPECT_TRUE(violence->value());
    // `violence` is still alive during the comparison, so different pointers prove that the second
    // call made another item.
    EXPECT_NE(QZCommonSettings::createViolenceEnabledSetting(), violence);
    EXPECT_EQ(QZCommonSettings::createBuildInfoSetting()->revision().size(), 40u);

    // The test holds the sole owning reference, which lets target.reset() below end the target's
    // life at a known moment.
    auto target = std::make_shared<platform::Object>();
    int sent = 0;
    auto clickable = QZCommonSettings::createClickableButtonWithName("Go", target, [&] { ++sent; });
    EXPECT_EQ(clickable->settingKey(), kSettingClickableButton);
    clickable->sendAction();
    target.reset(); // not retained: a gone target gets nothing
    clickable->sendAction();
    // The count of 1 comes from the first sendAction; the second found its target gone and did not
    // run the callback.
    EXPECT_EQ(sent, 1);
}

} // namespace
