/*
 * Drives the settings screen through taps on the fixture's window and compares three views of each
 * step: what the row shows, what the item holds and which change notifications went out.
 * showSettings puts a fresh screen on a navigation stack, cellAt and tapRow reach its rows by
 * index path, and ChangeCounter collects the key of each posted change. The picker tests build
 * their controllers directly, and the developer test puts another registry into ShellGlobals
 * first, because the screen takes its sections from there. Counts start at zero in each test,
 * since the counter is made anew in SetUp.
 */
#include "ScreensFixture.h"

#include "shell/settings/QZCommonSettings.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsGroup.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/settings/QZSettingsItemBuildInfo.h"
#include "shell/settings/QZSettingsItemButton.h"
#include "shell/settings/QZSettingsItemString.h"
#include "shell/settings/QZSettingsItemTimeInMinutes.h"
#include "shell/settings/QZSettingsTableCellBool.h"
#include "shell/settings/QZSettingsTableCellBuildInfo.h"
#include "shell/settings/QZSettingsTableCellButton.h"
#include "shell/settings/QZSettingsTableCellTime.h"
#include "shell/settings/QZSettingsTimePickerViewController.h"
#include "shell/settings/QZSettingsTimePickerWithOptionsVC.h"
#include "shell/settings/QZSettingsViewController.h"
#include "shell/settings/QZTuftinSettingsController.h"
#include "shell/QZUINavigationController.h"
#include "shell/ShellConstants.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/ui/views/BarButtonItem.h"
#include "platform/ui/views/DatePicker.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/NavigationBar.h"
#include "platform/ui/views/NavigationItem.h"
#include "platform/ui/views/Switch.h"

#include <gmock/gmock.h>

namespace {

using platform::IndexPath;

// Counts "qzsettingchanged" by key.
class ChangeCounter {
public:
    // The observer lambda keeps this, so a counter has to stay at one address while it is
    // registered; building it in place with emplace does that, and a copied or moved counter would
    // leave the lambda pointing at the old object.
    ChangeCounter() {
        token_ = platform::NotificationCenter::defaultCenter().addObserver(
            kQZSettingChangedNotification, nullptr, [this](const platform::Notification& n) {
                // The changed item travels as the notification's object. A post whose object is
                // not a settings item fails the cast and is left out of the counts.
                if (auto item = std::dynamic_pointer_cast<QZSettingsItem>(n.object))
                    keys_.push_back(item->settingKey());
            });
    }
    // Without this the centre would go on calling a lambda whose this is gone.
    ~ChangeCounter() { platform::NotificationCenter::defaultCenter().removeObserver(token_); }
    // A key that was never posted gives 0, so a test can also assert that a step stayed silent.
    int count(const std::string& key) const {
        return static_cast<int>(std::count(keys_.begin(), keys_.end(), key));
    }
    const std::vector<std::string>& keys() const { return keys_; }

private:
    platform::NotificationCenter::Token token_ = 0;
    // One entry per notification in order of arrival, with repeats kept, because count works on
    // the repeats.
    std::vector<std::string> keys_;
};

// The base fixture's set-up and tear-down enclose the counter's life: it is made after the one and
// destroyed before the other.
class SettingsScreenTest : public ScreensFixture {
protected:
    // The manual clock's scope starts the notification centre empty: observe after it.
    void SetUp() override {
        ScreensFixture::SetUp();
        counter_.emplace();
    }
    void TearDown() override {
        // The counter goes first, so that its token is handed back before the base resets the
        // shared state.
        counter_.reset();
        ScreensFixture::TearDown();
    }

    // The settings screen on a navigation stack, shown.
    std::shared_ptr<QZSettingsViewController> showSettings() {
        auto screen = QZSettingsViewController::create();
        navigation_ = QZUINavigationController::create(screen);
        window()->setRootViewController(navigation_);
        settle();
        // The rows must be laid out before a test asks the table for cells or counts on their
        // frames for a tap.
        screen->tableView()->layoutIfNeeded();
        return screen;
    }
    // Scrolls the row into view without animation and lays the table out again, because a row
    // outside the visible part may have no cell yet. The result can be null, so tests check it or
    // the cast made from it.
    std::shared_ptr<platform::TableViewCell> cellAt(QZSettingsViewController& screen, IndexPath path) {
        auto table = screen.tableView();
        table->scrollToRowAtIndexPath(path, false);
        table->layoutIfNeeded();
        return table->cellForRowAtIndexPath(path);
    }
    // A null cell fails the assertion inside tapView, but that only leaves tapView: the calling
    // test carries on with its next line.
    void tapRow(QZSettingsViewController& screen, IndexPath path) { tapView(cellAt(screen, path)); }
    // Tells whether the defaults hold anything under the key, whatever its type or value. A stored
    // false therefore gives true, and the reminder time is checked with it as well as the flags.
    static bool storedBool(const std::string& key) {
        return platform::UserDefaults::standard().objectForKey(key).has_value();
    }

    // Filled by showSettings only; tests that build their own stack leave it null.
    std::shared_ptr<QZUINavigationController> navigation_;
    // Optional so that construction can wait for SetUp and destruction can happen inside TearDown,
    // instead of following the fixture object's own life.
    std::optional<ChangeCounter> counter_;
    ChangeCounter& changes() { return *counter_; }
};

TEST_F(SettingsScreenTest, ShowsTheRegistryGroupsWithACellClassPerKind) {
    auto screen = showSettings();
    auto table = screen->tableView();
    EXPECT_EQ(table->style(), platform::TableViewStyle::grouped);
    ASSERT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);
    EXPECT_EQ(table->numberOfRowsInSection(2), 1);
    // A group without a header gives no value at all, which is different from an empty title.
    EXPECT_EQ(screen->titleForHeaderInSection(*table, 0), std::nullopt);
    EXPECT_EQ(screen->titleForHeaderInSection(*table, 2), "Facebook & YouTube");

    struct Row {
        IndexPath path;
        const char* reuse;
        platform::TableViewCellStyle style;
        const char* title;
        const char* detail;
    };
    // Five of the seven rows, with at least one for each reuse identifier expected here. The
    // details come from stored seconds: 7:00 PM is 68400, or 19 x 3600, and 01:30 is 90 written as
    // minutes and seconds.
    const Row rows[] = {
        {{0, 0}, "BoolCell", platform::TableViewCellStyle::value1, "Daily reminder", nullptr},
        {{0, 1}, "TimeCell", platform::TableViewCellStyle::subtitle, "Daily reminder time", "7:00 PM"},
        {{0, 2},
         "TimeInMinutesCell",
         platform::TableViewCellStyle::subtitle,
         "Toothbrush timer interval",
         "01:30"},
        {{1, 1}, "BoolCell", platform::TableViewCellStyle::value1, "User recorded videos", nullptr},
        {{2, 0}, "ButtonCell", platform::TableViewCellStyle::defaultStyle, "Clear login data", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        auto cell = cellAt(*screen, row.path);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->reuseIdentifier(), row.reuse);
        EXPECT_EQ(cell->style(), row.style);
        EXPECT_EQ(cell->textLabel()->text(), row.title);
        // A null detail means that the row makes no claim about its detail label.
        if (row.detail) {
            EXPECT_EQ(cell->detailTextLabel()->text(), row.detail);
        }
    }
    auto videos = std::dynamic_pointer_cast<QZSettingsTableCellBool>(cellAt(*screen, {1, 1}));
    ASSERT_NE(videos, nullptr);
    EXPECT_TRUE(videos->sw()->isOn());
    // The switch itself is the accessory view, and the row shows no selection, so the flag is
    // changed by tapping the switch and not the row.
    EXPECT_EQ(videos->accessoryView(), videos->sw());
    EXPECT_EQ(videos->selectionStyle(), platform::TableViewCellSelectionStyle::none);
    EXPECT_EQ(cellAt(*screen, {0, 1})->accessoryType(),
              platform::TableViewCellAccessoryType::disclosureIndicator);
    EXPECT_EQ(cellAt(*screen, {2, 0})->textLabel()->textAlignment(), platform::TextAlignment::center);
}

// Three flips of one switch cover refusing, accepting and turning off, and the change count goes
// 0, 1, 2. The defaults must have no entry while the question is open.
TEST_F(SettingsScreenTest, ReminderAsksBeforeStoringOnAndStoresOffAtOnce) {
    auto screen = showSettings();
    auto cell = std::dynamic_pointer_cast<QZSettingsTableCellBool>(cellAt(*screen, {0, 0}));
    ASSERT_NE(cell, nullptr);

    tapView(cell->sw());
    auto alert = visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "Do you want a reminder to brush your teeth + 1 FREE daily toothpaste?");
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "Don't Allow");
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->firstOtherButtonIndex()), "OK");
    EXPECT_FALSE(storedBool(kSettingDailyReminderEnabled));

    ASSERT_TRUE(tapButton("Don't Allow"));
    // After a refusal the switch is off again, in line with the value, and nothing is posted, so
    // the next tap starts from the same state and asks once more.
    EXPECT_FALSE(cell->sw()->isOn());
    EXPECT_FALSE(storedBool(kSettingDailyReminderEnabled));
    EXPECT_EQ(changes().count(kSettingDailyReminderEnabled), 0);

    tapView(cell->sw());
    ASSERT_TRUE(tapButton("OK"));
    EXPECT_TRUE(cell->sw()->isOn());
    EXPECT_TRUE(cell->item()->value());
    EXPECT_EQ(changes().count(kSettingDailyReminderEnabled), 1);

    tapView(cell->sw());
    EXPECT_EQ(visibleAlert(), nullptr);
    EXPECT_FALSE(cell->item()->value());
    // This checks presence, not value: turning the reminder off writes an entry under the key and
    // does not remove it.
    EXPECT_TRUE(storedBool(kSettingDailyReminderEnabled));
    EXPECT_EQ(changes().count(kSettingDailyReminderEnabled), 2);
}

TEST_F(SettingsScreenTest, AFlagWithoutQuestionStoresEveryFlip) {
    auto screen = showSettings();
    auto cell = std::dynamic_pointer_cast<QZSettingsTableCellBool>(cellAt(*screen, {1, 0}));
    ASSERT_NE(cell, nullptr);
    tapView(cell->sw());
    EXPECT_TRUE(cell->item()->value());
    tapView(cell->sw());
    EXPECT_FALSE(cell->item()->value());
    // One change per flip, so on and off make 2.
    EXPECT_EQ(changes().count(kSettingLongerListen), 2);
    EXPECT_EQ(visibleAlert(), nullptr);
}

// The posted change is what stands for a confirmed clear here; the test does not look at any login
// data.
TEST_F(SettingsScreenTest, ClearLoginDataPostsOnlyOnYes) {
    auto screen = showSettings();
    tapRow(*screen, {2, 0});
    auto alert = visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "Are you sure you want to clear login data?");
    ASSERT_TRUE(tapButton("NO"));
    EXPECT_EQ(changes().count(kSettingClearLoginData), 0);
    // The row must not stay selected after an answer, and the same row is tapped again next.
    EXPECT_EQ(screen->tableView()->indexPathForSelectedRow(), std::nullopt);

    tapRow(*screen, {2, 0});
    ASSERT_TRUE(tapButton("YES"));
    EXPECT_EQ(changes().count(kSettingClearLoginData), 1);
}

TEST_F(SettingsScreenTest, ToothbrushListStoresTheTappedValueAndTheRowFollows) {
    auto screen = showSettings();
    tapRow(*screen, {0, 2});
    auto options =
        std::dynamic_pointer_cast<QZSettingsTimePickerWithOptionsVC>(navigation_->topViewController());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->title(), "Toothbrush timer interval");
    auto list = options->tableView();
    list->layoutIfNeeded();
    std::vector<std::string> shown;
    for (int row = 0; row < list->numberOfRowsInSection(0); ++row)
        shown.push_back(list->cellForRowAtIndexPath({0, row})->textLabel()->text());
    // The choices run from 45 to 120 seconds in steps of 15; 75, for example, reads 01:15.
    EXPECT_THAT(shown, testing::ElementsAre("00:45", "01:00", "01:15", "01:30", "01:45", "02:00"));
    EXPECT_EQ(list->cellForRowAtIndexPath({0, 1})->reuseIdentifier(), "Cell");

    tapView(list->cellForRowAtIndexPath({0, 1}));
    // Row 1 is the second choice, 45 + 15 = 60 seconds. The tap stores it at once but leaves the
    // list open, so going back is a separate step.
    EXPECT_EQ(options->item()->value(), 60);
    EXPECT_EQ(changes().count(kSettingToothbrushTimer), 1);
    EXPECT_EQ(navigation_->topViewController(), options);

    navigation_->popViewControllerAnimated(true);
    settle();
    // The row is read again after the pop and has to show the new 60 seconds in place of the
    // earlier 01:30.
    EXPECT_EQ(cellAt(*screen, {0, 2})->detailTextLabel()->text(), "01:00");
}

// A pushed picker has no Save button: leaving it is what stores the time. Opening it writes
// nothing, and the pop writes the shown time exactly once even though nobody moved the wheel.
TEST_F(SettingsScreenTest, LeavingAnUntouchedReminderPickerStoresItsTimeOnce) {
    auto screen = showSettings();
    tapRow(*screen, {0, 1});
    auto picker =
        std::dynamic_pointer_cast<QZSettingsTimePickerViewController>(navigation_->topViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title(), "Daily reminder time");
    EXPECT_EQ(picker->picker()->datePickerMode(), platform::DatePickerMode::time);
    EXPECT_EQ(picker->picker()->frame(), (platform::Rect{0, 0, 320, 380}));
    EXPECT_EQ(picker->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_FALSE(storedBool(kSettingDailyReminderTime));

    navigation_->popViewControllerAnimated(true);
    settle();
    EXPECT_EQ(changes().count(kSettingDailyReminderTime), 1);
    EXPECT_TRUE(storedBool(kSettingDailyReminderTime));
    // 19 x 3600, the 7:00 PM that the row showed before.
    EXPECT_EQ(picker->item()->value(), 68400);
}

// Keeps the picker's reports in order, so a test can check both which button was reported and that
// each was reported once.
class PickerDelegate : public QZSettingsTimePickerDelegate {
public:
    bool dailyReminderTimeDialogSave() override {
        calls.push_back("save");
        return true;
    }
    bool dailyReminderTimeDialogCancel() override {
        calls.push_back("cancel");
        return true;
    }
    std::vector<std::string> calls;
};

TEST_F(SettingsScreenTest, ModalPickerSavesOrCancelsThroughItsDelegate) {
    auto item = std::dynamic_pointer_cast<QZSettingsItemTime>(
        QZSettingsController::settingForKey(kSettingDailyReminderTime));
    auto picker = QZSettingsTimePickerViewController::create(item);
    picker->setIsModalMode(true);
    auto delegate = std::make_shared<PickerDelegate>();
    picker->setDelegate(delegate);
    auto root = QZUINavigationController::create(picker);
    window()->setRootViewController(root);
    settle();
    ASSERT_NE(picker->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_EQ(picker->navigationItem()->leftBarButtonItem()->systemItem(),
              platform::BarButtonSystemItem::cancel);
    EXPECT_EQ(picker->navigationItem()->rightBarButtonItem()->systemItem(),
              platform::BarButtonSystemItem::save);

    // Moves the wheel one hour on, from 7:00 PM to 8:00 PM. Cancel must then report to the
    // delegate without touching the item.
    picker->picker()->setDate(platform::Date{picker->picker()->date().seconds + 3600});
    ASSERT_TRUE(tapButton("Cancel"));
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"cancel"});
    EXPECT_EQ(changes().count(kSettingDailyReminderTime), 0);

    // Cancel neither closed the picker nor put the wheel back, so Save stores the moved time:
    // 68400 + 3600 = 72000.
    ASSERT_TRUE(tapButton("Save"));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"cancel", "save"}));
    EXPECT_EQ(changes().count(kSettingDailyReminderTime), 1);
    EXPECT_EQ(item->value(), 68400 + 3600);

    // The picker never dismisses itself, also when its delegate is gone.
    delegate.reset();
    ASSERT_TRUE(tapButton("Save"));
    ASSERT_TRUE(tapButton("Cancel"));
    EXPECT_EQ(window()->rootViewController(), root);
    EXPECT_EQ(root->topViewController(), picker);
    // Save posts a second change although the value is the same and no delegate is left; Cancel
    // adds none.
    EXPECT_EQ(changes().count(kSettingDailyReminderTime), 2);
}

// Bar buttons need modal mode and a navigation stack together. A pushed picker lacks the first and
// shows no Save, while this one lacks the second.
TEST_F(SettingsScreenTest, AModalPickerOutsideANavigationStackHasNoBarButtons) {
    auto item = std::dynamic_pointer_cast<QZSettingsItemTime>(
        QZSettingsController::settingForKey(kSettingDailyReminderTime));
    auto picker = QZSettingsTimePickerViewController::create(item);
    picker->setIsModalMode(true);
    window()->setRootViewController(picker);
    settle();
    EXPECT_EQ(picker->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_EQ(picker->navigationItem()->rightBarButtonItem(), nullptr);
}

// Each screen builds its own group objects, but the items inside are the registry's, so a value
// set through one screen is the value the other reads.
TEST_F(SettingsScreenTest, TwoScreensHoldTheirOwnGroupsAroundTheSameValues) {
    auto first = QZSettingsViewController::create();
    auto second = QZSettingsViewController::create();
    ASSERT_EQ(first->settingsGroups().size(), second->settingsGroups().size());
    EXPECT_NE(first->settingsGroups()[0], second->settingsGroups()[0]);
    EXPECT_EQ(first->getSettingAtIndexPath({1, 0}), second->getSettingAtIndexPath({1, 0}));
    // There are three sections with at most three rows, so both paths are out of range and must
    // give null.
    EXPECT_EQ(first->getSettingAtIndexPath({5, 0}), nullptr);
    EXPECT_EQ(first->getSettingAtIndexPath({0, 9}), nullptr);
}

// The row listens for changes but has to ignore those of other items. The silent write makes this
// visible: had the longer-listen change caused a rebind, the label would already read 00:45.
TEST_F(SettingsScreenTest, ATimeRowRebindsOnlyForItsOwnItem) {
    auto screen = showSettings();
    auto cell = std::dynamic_pointer_cast<QZSettingsTableCellTime>(cellAt(*screen, {0, 2}));
    ASSERT_NE(cell, nullptr);
    auto toothbrush = std::dynamic_pointer_cast<QZSettingsItemTime>(cell->item());
    // A silent write is not seen until the item's own change arrives.
    toothbrush->setValue(45, false);
    std::dynamic_pointer_cast<QZSettingsItemBool>(QZSettingsController::settingForKey(kSettingLongerListen))
        ->setValue(true);
    EXPECT_EQ(cell->detailTextLabel()->text(), "01:30");
    // Posts the item's change without setting a value, which is enough for the row to read the 45
    // stored earlier.
    toothbrush->invokeChangeEvent();
    EXPECT_EQ(cell->detailTextLabel()->text(), "00:45");
}

// The product registry with developer rows, as a debug build shows them.
class DevelSettingsController : public QZTuftinSettingsController {
public:
    // The keys registered here are the ones addDevelGroupView looks up, so the two lists have to
    // be changed together.
    void addDevelSettings() override {
        addSetting(QZCommonSettings::createSendLogSetting());
        addSetting(QZCommonSettings::createBuildInfoSetting());
        addSetting(QZSettingsItemString::settingWithKey("plain", platform::Value("x"), "Plain"));
    }
    // The order of adding fixes the paths used by the test: logs at row 0, build info at 1, the
    // plain item at 2 and the clickable button at 3. The button goes straight into the group and
    // is not looked up by key.
    void addDevelGroupView(std::vector<std::shared_ptr<QZSettingsGroup>>& groups) override {
        auto devel = QZSettingsGroup::groupWithName("Developer");
        for (const char* key : {kSettingSendDevelLogs, kSettingBuildInfo, "plain"})
            devel->addItem(itemForKey(key));
        devel->addItem(clickable);
        groups.push_back(devel);
    }
    // To be set before a screen is built, since the group takes the pointer as it is at that
    // moment.
    std::shared_ptr<QZSettingsItemButton> clickable;
};

TEST_F(SettingsScreenTest, DeveloperRowsMailLogsAndSendTheirAction) {
    auto target = std::make_shared<platform::Object>();
    int clicks = 0;
    auto registry = std::make_shared<DevelSettingsController>();
    registry->clickable = QZCommonSettings::createClickableButtonWithName("Click", target, [&] { ++clicks; });
    // The registry has to be in place before showSettings, because the new screen builds its
    // sections from it.
    ShellGlobals::shared().settingsController = registry;
    registry->createSettings();
    auto mail = std::make_shared<platform::MailComposerSimulator>();
    platform::Services::install<platform::MailComposerBackend>(mail);

    auto screen = showSettings();
    // The three product sections and the developer group after them.
    ASSERT_EQ(screen->tableView()->numberOfSections(), 4);
    auto build = cellAt(*screen, {3, 1});
    ASSERT_NE(std::dynamic_pointer_cast<QZSettingsTableCellBuildInfo>(build), nullptr);
    EXPECT_EQ(build->reuseIdentifier(), "BuildInfoCell");
    EXPECT_TRUE(build->detailTextLabel()->adjustsFontSizeToFitWidth());
    auto plain = cellAt(*screen, {3, 2});
    EXPECT_EQ(plain->reuseIdentifier(), "Cell");
    EXPECT_EQ(plain->style(), platform::TableViewCellStyle::value1);
    // The bare cell used for this kind shows neither of the texts given to the item.
    EXPECT_EQ(plain->textLabel()->text(), "");

    tapRow(*screen, {3, 3});
    EXPECT_EQ(clicks, 1);
    // The button does not keep its target alive. Once the target is released the tap is ignored,
    // and the count stays at 1.
    target.reset();
    tapRow(*screen, {3, 3});
    EXPECT_EQ(clicks, 1);

    // The logs go without the item's own question.
    tapRow(*screen, {3, 0});
    EXPECT_EQ(visibleAlert(), nullptr);
    ASSERT_NE(screen->mail(), nullptr);
    ASSERT_EQ(mail->requests().size(), 1u);
    EXPECT_EQ(mail->requests()[0].subject, "App logs");
    // Mailing the logs goes straight to the composer and posts no change, unlike the clear-login
    // button.
    EXPECT_EQ(changes().count(kSettingSendDevelLogs), 0);

    // Build info and plain rows do nothing.
    mail->answerLast(platform::MailComposeResult::cancelled);
    // The composer has been answered and needs time to go away before the rows below it are
    // tapped.
    settle();
    tapRow(*screen, {3, 1});
    tapRow(*screen, {3, 2});
    EXPECT_EQ(navigation_->topViewController(), screen);
    EXPECT_EQ(mail->requests().size(), 1u);
}

} // namespace
