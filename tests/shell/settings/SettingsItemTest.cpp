/*
 * Exercises the setting items themselves: how switches, times, minute timers, strings and buttons
 * store a value, read it back, show it and announce a change. A value lives in the defaults store
 * and the item's default stands in while the key is absent. A write stores first and then posts
 * the change notification, unless the caller asks for silence. ChangeRecorder collects those
 * posts, while ButtonConfirmationTest takes the place of the dialog and holds back the answer
 * until a test gives it. The date helpers are checked against the fixture's clock and zone.
 */
#include "SettingsFixture.h"

#include "shell/foundation/QZDateLib.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/settings/QZSettingsItemButton.h"
#include "shell/settings/QZSettingsItemString.h"
#include "shell/settings/QZSettingsItemTimeInMinutes.h"
#include "shell/ShellConstants.h"

#include "platform/foundation/time/Calendar.h"
#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <limits>

namespace {

// Records every "qzsettingchanged": the item and what it read at that moment.
class ChangeRecorder {
public:
    // `read` runs inside the notification, so it captures what a real observer would see at that
    // moment; without it, empty strings are recorded. The null sender accepts posts from any
    // object. The callback captures `this`, so the recorder must stay at one address while it is
    // registered.
    explicit ChangeRecorder(std::function<std::string(const QZSettingsItem&)> read = nullptr)
        : token_(platform::NotificationCenter::defaultCenter().addObserver(
              kQZSettingChangedNotification, nullptr, [this, read](const platform::Notification& n) {
                  auto item = std::dynamic_pointer_cast<QZSettingsItem>(n.object);
                  // Pushed even when the cast gives null, so the number of entries equals the
                  // number of posts and `items` stays in step with `seen`.
                  items.push_back(item);
                  seen.push_back(item && read ? read(*item) : "");
                  // Once one post carries user info this stays false, so a single check at the end
                  // covers the whole run.
                  userInfoEmpty = userInfoEmpty && n.userInfo.empty();
              })) {}
    // The callback writes to this object's lists, so it has to be unregistered before they are
    // destroyed.
    ~ChangeRecorder() { platform::NotificationCenter::defaultCenter().removeObserver(token_); }

    std::vector<std::shared_ptr<QZSettingsItem>> items;
    std::vector<std::string> seen;
    bool userInfoEmpty = true;

private:
    // Declared last, so the lists and the flag are initialised before the observer is registered.
    platform::NotificationCenter::Token token_;
};

class SettingsItemTest : public SettingsFixture {};

TEST_F(SettingsItemTest, WritesPostAfterStoringAlsoWhenUnchangedAndSilentWritesPostNothing) {
    auto flag = QZSettingsItemBool::settingWithKey("flag", true, "Flag");
    auto time = QZSettingsItemTime::settingWithKey("time", 60, "Time");
    auto text = QZSettingsItemString::settingWithKey("text", "a", "Text");
    ChangeRecorder recorder([](const QZSettingsItem& item) {
        if (auto* b = dynamic_cast<const QZSettingsItemBool*>(&item))
            return std::string(b->value() ? "YES" : "NO");
        // The cast makes to_string print "90"; a double would give "90.000000".
        if (auto* t = dynamic_cast<const QZSettingsItemTime*>(&item))
            return std::to_string(static_cast<long long>(t->value()));
        if (auto* s = dynamic_cast<const QZSettingsItemString*>(&item))
            return s->value().asString();
        return std::string("?");
    });

    struct Case {
        const char* what;
        std::function<void()> write;
        // The item expected as the sender of the post.
        std::shared_ptr<QZSettingsItem> item; // null: nothing posted
        const char* seen;
    };
    // The rows share their items and run in order, each starting from what the one before left.
    // "bool silent" stores true, so "bool with event" is a real change back to false. For the date
    // row, the instant is 11:02:05 in Berlin, which gives 11 * 3600 + 125 = 39725 seconds.
    const Case cases[] = {
        {"bool off", [&] { flag->setValue(false); }, flag, "NO"},
        {"bool off again", [&] { flag->setValue(false); }, flag, "NO"},
        {"bool silent", [&] { flag->setValue(true, false); }, nullptr, ""},
        {"bool with event", [&] { flag->setValue(false, true); }, flag, "NO"},
        {"time", [&] { time->setValue(90.9); }, time, "90"},
        {"time again", [&] { time->setValue(90); }, time, "90"},
        {"time silent", [&] { time->setValue(120, false); }, nullptr, ""},
        {"time from a date", [&] { time->setValueWithDate(platform::Date{415706400 + 125}); }, time, "39725"},
        {"string", [&] { text->setValue("b"); }, text, "b"},
        {"direct", [&] { flag->invokeChangeEvent(); }, flag, "NO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before the write, so the count of 1 below belongs to this row alone.
        recorder.items.clear();
        recorder.seen.clear();
        c.write();
        // A silent row has no entry to index, so it ends once the list is known to be empty.
        if (!c.item) {
            EXPECT_TRUE(recorder.items.empty());
            continue;
        }
        ASSERT_EQ(recorder.items.size(), 1u);
        EXPECT_EQ(recorder.items[0], c.item);
        EXPECT_EQ(recorder.seen[0], c.seen);
    }
    EXPECT_TRUE(recorder.userInfoEmpty);
    // The silent writes were stored all the same.
    time->setValue(120, false);
    // The table left the time at 39725, so reading 120 proves that the silent write reached the
    // store.
    EXPECT_EQ(time->value(), 120);
}

TEST_F(SettingsItemTest, BoolReadsItsDefaultUntilWritten) {
    auto flag = QZSettingsItemBool::settingWithKey("flag", true, "Flag");
    EXPECT_TRUE(flag->value());
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey("flag"));
    flag->setValue(false);
    EXPECT_FALSE(flag->value());
    // The stored false still decides here. Once the key is removed the new default applies, and a
    // result of true would mean the item had kept its first default.
    flag->setDefaultValue(false);
    platform::UserDefaults::standard().removeObject("flag");
    EXPECT_FALSE(flag->value());
}

TEST_F(SettingsItemTest, TimeIsStoredAsWholeSecondsTruncatedTowardZero) {
    auto time = QZSettingsItemTime::settingWithKey("time", 68400, "Time");
    const struct {
        double written;
        // Truncation goes toward zero, so -90.9 becomes -90 where rounding down would give -91.
        // Values beyond the int range are clamped to its ends, because converting such a double to
        // an integer directly is undefined in C++.
        std::int64_t stored;
    } cases[] = {
        {68400.7, 68400},
        {90.9, 90},
        {-90.9, -90},
        {0.4, 0},
        {1e300, std::numeric_limits<int>::max()},
        {-1e300, std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        time->setValue(c.written);
        const auto stored = platform::UserDefaults::standard().objectForKey("time");
        ASSERT_TRUE(stored);
        // The store must hold an integer, not a double that happens to be whole.
        EXPECT_TRUE(stored->isInt());
        EXPECT_EQ(stored->asInt(), c.stored);
        EXPECT_EQ(time->value(), static_cast<double>(c.stored));
    }
}

TEST_F(SettingsItemTest, TimeShowsTheShortTimeOfTheLocale) {
    auto time = QZSettingsItemTime::settingWithKey("time", 68400, "Time");
    // The fraction is dropped on writing: 68400.7 becomes 68400, which is 19 * 3600 and so 19:00.
    time->setValue(68400.7);
    EXPECT_EQ(time->value(), 68400);
    EXPECT_EQ(time->getValueString(), "19:00");
    // The same item follows the new device, so locale and zone are looked up when the text is
    // made. The zone does not shift the result, because the value counts from local midnight.
    setDevice("en_US", "America/New_York");
    EXPECT_EQ(time->getValueString(), "7:00 PM");
}

TEST_F(SettingsItemTest, TimeOfDayWrapsAtTwentyFourHoursOnToday) {
    auto time = QZSettingsItemTime::settingWithKey("time", 0, "Time");
    // 90000 is 86400 + 3600, one hour past a full day, so it shows as 01:00.
    time->setValue(90000);
    EXPECT_EQ(time->getValueString(), "01:00");
    const platform::Calendar calendar;
    const auto now = calendar.components(clock().date());
    const auto shown = calendar.components(time->valueAsDate());
    // The wrap affects the time of day alone; the date must remain the clock's today and not move
    // on to tomorrow.
    EXPECT_EQ(shown.year, now.year);
    EXPECT_EQ(shown.month, now.month);
    EXPECT_EQ(shown.day, now.day);
    EXPECT_EQ(shown.hour, 1);
    EXPECT_EQ(shown.minute, 0);
}

TEST_F(SettingsItemTest, DamagedTimeValuesConvertWithoutOverflow) {
    auto time = QZSettingsItemTime::settingWithKey("time", 0, "Time");
    for (const double damaged : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(damaged);
        // Written straight to the store, because setValue would clamp the number first and the
        // reading side would go untested.
        platform::UserDefaults::standard().setDouble("time", damaged);
        // Defined results: a clamped time of today and a text.
        const auto c = platform::Calendar().components(time->valueAsDate());
        EXPECT_GE(c.hour, 0);
        EXPECT_FALSE(time->getValueString().empty());
        EXPECT_FALSE(QZSettingsItemTimeInMinutes::getStringForValue(damaged).empty());
    }
    // NaN compares false with any bound, so a plain range check would let it through; it needs its
    // own result, which is 0.
    EXPECT_EQ(QZSettingsItemTime::wholeSeconds(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST_F(SettingsItemTest, MinutesAndSecondsText) {
    const struct {
        double seconds;
        // Minutes and seconds, each padded to two digits: 125 is 2 * 60 + 5, so "02:05". Fractions
        // are cut, not rounded, so 90.9 reads as "01:30".
        const char* text;
    } cases[] = {{45, "00:45"}, {120, "02:00"}, {90, "01:30"}, {125, "02:05"}, {90.9, "01:30"}, {0, "00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(QZSettingsItemTimeInMinutes::getStringForValue(c.seconds), c.text) << c.seconds;
    auto timer = QZSettingsItemTimeInMinutes::settingWithKey("timer", 90, "Timer");
    timer->setValue(45);
    EXPECT_EQ(timer->getValueString(), "00:45");
}

TEST_F(SettingsItemTest, StringReadsTheStoredObjectOrItsDefault) {
    auto text = QZSettingsItemString::settingWithKey("text", "fallback", "Text");
    EXPECT_EQ(text->value(), platform::Value("fallback"));
    text->setValue(platform::Value(7));
    // The stored object comes back with its own type: the 7 stays a number and is not turned into
    // text.
    EXPECT_EQ(text->value(), platform::Value(7));
}

TEST_F(SettingsItemTest, ValuesSurviveReopeningTheStore) {
    auto flag = QZSettingsController::settingChildMode();
    auto time = std::dynamic_pointer_cast<QZSettingsItemTime>(
        QZSettingsController::settingForKey(kSettingDailyReminderTime));
    flag->setValue(true);
    time->setValue(3600.5);
    // Must come before the store is reopened, since reopening reads the file again and unsaved
    // values would be lost.
    QZSettingsController::flush();
    reopenDefaults();
    // Drops the registry as well, so the items read below are newly built and take their values
    // from the reopened store.
    ShellGlobals::resetForTesting();
    // Child mode is off by default, so true can come only from the file.
    EXPECT_TRUE(QZSettingsController::settingChildMode()->value());
    auto reopened = std::dynamic_pointer_cast<QZSettingsItemTime>(
        QZSettingsController::settingForKey(kSettingDailyReminderTime));
    EXPECT_EQ(reopened->value(), 3600);
}

class ButtonConfirmationTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        // The hook is set on the class and not on one button, so it also catches the button that
        // the registry built.
        QZSettingsItemButton::setConfirmationHook(
            [this](const QZSettingsItemButton::Confirmation& question, std::function<void(bool)> answer) {
                questions.push_back(question);
                // Kept instead of called, which lets a test act between question and answer. A
                // later question replaces the earlier callback.
                pending = std::move(answer);
            });
    }

    std::vector<QZSettingsItemButton::Confirmation> questions;
    std::function<void(bool)> pending;
};

TEST_F(ButtonConfirmationTest, PostsOnlyOnTheAffirmativeAnswerGivenLater) {
    auto clear = std::dynamic_pointer_cast<QZSettingsItemButton>(
        QZSettingsController::settingForKey(kSettingClearLoginData));
    ASSERT_NE(clear, nullptr);
    ChangeRecorder recorder;

    clear->showConfirmationDialog();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "");
    EXPECT_EQ(questions[0].message, "Are you sure you want to clear login data?");
    EXPECT_EQ(questions[0].cancelButtonTitle, "NO");
    EXPECT_EQ(questions[0].otherButtonTitle, "YES");
    EXPECT_TRUE(recorder.items.empty()); // nothing before the answer
    // The negative answer ends the matter without a post; the button has to ask again before it
    // can announce anything.
    pending(false);
    EXPECT_TRUE(recorder.items.empty());

    clear->showConfirmationDialog();
    pending(true);
    ASSERT_EQ(recorder.items.size(), 1u);
    EXPECT_EQ(recorder.items[0], clear);
    EXPECT_FALSE(
        platform::UserDefaults::standard().hasKey(kSettingClearLoginData)); // a button stores nothing
}

TEST_F(ButtonConfirmationTest, AnAnswerAfterTheItemIsGoneIsDropped) {
    auto button = QZSettingsItemButton::settingWithKey("b", "Sure?", "B");
    ChangeRecorder recorder;
    button->showConfirmationDialog();
    // This button is not in the registry, so this was its last owner. The pending callback must
    // not keep it alive, or the answer below would still post.
    button.reset();
    pending(true);
    EXPECT_TRUE(recorder.items.empty());
}

TEST_F(SettingsItemTest, ButtonWithoutAConfirmationHookAsksNothing) {
    auto button = QZSettingsItemButton::settingWithKey("b", "Sure?", "B");
    ChangeRecorder recorder;
    button->showConfirmationDialog();
    EXPECT_TRUE(recorder.items.empty());
    // Index 0 is the cancel button and posts nothing; index 1 is the affirmative one and posts
    // once, even though no dialog was shown.
    button->alertViewClickedButtonAtIndex(0);
    EXPECT_TRUE(recorder.items.empty());
    button->alertViewClickedButtonAtIndex(1);
    EXPECT_EQ(recorder.items.size(), 1u);
}

TEST_F(SettingsItemTest, DateLibWorksInTheDeviceZone) {
    // 2014-03-05 10:00:00 UTC: 11:00 in Berlin, 19:00 in Tokyo, 05:00 in New York.
    const platform::Date instant{415706400};
    EXPECT_EQ(QZDateLib::getSecondsFromMidnight(instant), 11 * 3600);
    setDevice("de_DE", "Asia/Tokyo");
    EXPECT_EQ(QZDateLib::getSecondsFromMidnight(instant), 19 * 3600);
    setDevice("en_US", "America/New_York");
    EXPECT_EQ(QZDateLib::getSecondsFromMidnight(instant), 5 * 3600);
    // An absent date gives an absent result, not 0, which would mean midnight.
    EXPECT_EQ(QZDateLib::getSecondsFromMidnight(std::nullopt), std::nullopt);

    // Today in New York at the given time of day; nothing counts as midnight.
    EXPECT_EQ(QZDateLib::getDateFromMidnightSecondsOffset(7 * 3600 + 61).seconds, 415706400 + 2 * 3600 + 61);
    // New York is five hours behind UTC on this day, so its midnight is 05:00 UTC, five hours
    // before the clock's 10:00. The 07:01:01 above is 12:01:01 UTC, two hours and 61 seconds after
    // it.
    EXPECT_EQ(QZDateLib::getDateFromMidnightSecondsOffset(std::nullopt).seconds, 415706400 - 5 * 3600);
}

TEST_F(SettingsItemTest, DateLibAcrossADaylightSavingSwitch) {
    // 2014-03-30 in Berlin: clocks go from 02:00 to 03:00. At 12:00 UTC it is 14:00 local.
    clock().setNow(417873600);
    // The result is the wall clock reading, not the time elapsed: only 13 hours have passed since
    // midnight on this day.
    EXPECT_EQ(QZDateLib::getSecondsFromMidnight(platform::Date{417873600}), 14 * 3600);
    // 01:00 local is still winter time (00:00 UTC); 04:00 local is summer time (02:00 UTC).
    EXPECT_EQ(QZDateLib::getDateFromMidnightSecondsOffset(3600).seconds, 417873600 - 12 * 3600);
    // Adding 4 * 3600 seconds to local midnight (23:00 UTC) would give 03:00 UTC, which is already
    // 05:00 local. The offset therefore has to be applied as a time of day.
    EXPECT_EQ(QZDateLib::getDateFromMidnightSecondsOffset(4 * 3600).seconds, 417873600 - 10 * 3600);
}

} // namespace
