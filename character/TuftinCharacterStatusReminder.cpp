// The daily wheel's timing and the daily reminder: its reward window, its local notification and
// the two reminder settings it follows.

#include "character/TuftinCharacterStatus.h"

#include "character/CharacterConstants.h"

#include "marketing/analytics/QZAnalitics.h"
#include "shell/foundation/QZDateLib.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/settings/QZSettingsItemTime.h"
#include "shell/ShellConstants.h"
#include "store/purchase/PurchasePacks.h"
#include "store/StoreConstants.h"

#include "platform/core/Format.h"
#include "platform/core/Random.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Calendar.h"
#include "platform/foundation/time/Clock.h"
#include "platform/ui/app/Application.h"

#include <array>

namespace {

// The reward window: from 2 s before the reminder time until 5 hours after it, today.
constexpr double kWindowOpensBefore = 2;
constexpr double kWindowLength = 18000;
// At most one reminder reward, and one wheel, per 18 hours.
constexpr double kRewardGap = 64800;

constexpr char kReminderAction[] = "Show me";
constexpr char kReminderSound[] = "SoundsM4A/tuftin_push_music.mp3";
constexpr char kReminderUserInfoKey[] = "kDailyReminderReward";
constexpr char kReminderUserInfoValue[] = "Tuftin Daily Reminder";
constexpr char kReminderSetEvent[] = "DailyReminderSet";
constexpr char kReminderRewardedEvent[] = "DailyReminderRewarded";

// Each text is also the key for its translation, so rewording one here loses the translated
// versions. The size is written out: with fewer than 36 entries the rest would be null pointers
// that getRandomDailyReminderText could pick.
constexpr std::array<const char*, 36> kReminderTexts = {
    "It's time to brush your teeth.",
    "Guess what? Tooth brushing time.",
    "Ready to brush your teeth?",
    "Who said oral hygiene is boring? ;)",
    "Ready, Set, Brush!",
    "A brushing a day keeps the dentist away!",
    "Your teeth will thank you!",
    "Don't try to ignore me today!",
    "Tooth brushing is as easy as a walk in the park.",
    "Your teeth look better clean.",
    "Brush or the tooth fairy will skip our house.",
    "Singing while brushing is priceless!",
    "Need a new toothbrush?",
    "Mind your teeth!",
    "Does your toothpaste taste good too?",
    "Which toothpaste do you use?",
    "Clean teeth make you look better!",
    "Every kid has the right to clean teeth. :)",
    "Try whistling with a toothbrush in your mouth.",
    "Brush or bust!",
    "Make your grandma proud!",
    "Nivel is watching!",
    "I don't like tooth brushes. They are hard to chew and are not good for my digestion.",
    "I think I will brush my teeth twice today. Cause I like it!",
    "Be sure to pay attention to the teeth in the back!",
    "No, no, no. Can't just close this. It doesn't work like that :)",
    "Don't brush your teeth today! Just kidding.",
    "To brush, or not to brush, that is NOT the question.",
    "Did you know that Tuftin knows the tooth fairy?",
    "Tuftin is a great tooth brushing buddy. :)",
    "2 min of tooth brushing to go\u2026",
    "Brush or I'll make you an offer you can't refuse!",
    "Do you know a toothbrush has feelings too?",
    "There is no toothbrush. Just kidding.",
    "More toothbrush, more toothpaste.",
    "A toothbrush is not jelaous. You can always get another toothbrush.",
};

// Null when the setting is missing or of another kind; isDailyReminderEnabled reads that as off.
std::shared_ptr<QZSettingsItemBool> reminderEnabledItem() {
    return std::dynamic_pointer_cast<QZSettingsItemBool>(
        QZSettingsController::settingForKey(kSettingDailyReminderEnabled));
}

std::shared_ptr<QZSettingsItemTime> reminderTimeItem() {
    return std::dynamic_pointer_cast<QZSettingsItemTime>(
        QZSettingsController::settingForKey(kSettingDailyReminderTime));
}

// The reminder time's seconds from midnight (0 without the setting).
int reminderSeconds() {
    const auto item = reminderTimeItem();
    return item ? QZSettingsItemTime::wholeSeconds(item->value()) : 0;
}

bool isEmpty(const std::optional<std::vector<std::string>>& list) {
    return !list || list->empty();
}

double now() {
    return platform::Clock::shared().now();
}

} // namespace

// Worked out from the setting on each call, so a changed reminder time moves the reward window at
// once.
platform::Date TuftinCharacterStatus::getReferenceRewardTime(bool ignored) const {
    (void)ignored;
    return QZDateLib::getDateFromMidnightSecondsOffset(reminderSeconds());
}

// Both ends are excluded. For a reminder at 08:00 the window runs from just after 07:59:58 until
// just before 13:00.
bool TuftinCharacterStatus::isDateInRewardTimeframe(double time) const {
    const double sinceReminder = time - getReferenceRewardTime(true).seconds;
    return sinceReminder > -kWindowOpensBefore && sinceReminder < kWindowLength;
}

bool TuftinCharacterStatus::isDailyReminderEnabled() const {
    const auto item = reminderEnabledItem();
    return item && item->value();
}

// The false passed to setValue asks for no change event. With one, appSettingChange would schedule
// the reminder again and log it as set by the user.
void TuftinCharacterStatus::setDailyReminderSettingWithoutChangeEvent(bool enabled) {
    if (const auto item = reminderEnabledItem())
        item->setValue(enabled, false);
}

// A wheel given at 20:00 is due again after 14:00 the next day, and one whose time was cleared to
// 0 is due at once. A launch from a push skips the wait, but both wheel orders must still be
// present and non-empty.
bool TuftinCharacterStatus::isDailyWheelDue(bool pushLaunch) const {
    const bool due = now() - lastRewardTime_ > kRewardGap || pushLaunch;
    return due && !isEmpty(wheelOrderNormal_) && !isEmpty(wheelOrderPush_);
}

// The flag is only raised here, never lowered, so a wheel found due stays due through later calls.
void TuftinCharacterStatus::recalculateTimeUse() {
    if (isDailyWheelDue(didReceivePushNotification()))
        shouldGiveDailyReward_ = true;
    recalculateDailyReminder();
}

// With the reminder on, this credits the reward if its window is open and then schedules the
// notification anew. With it off, the one thing left to do is to take over a notification that is
// still scheduled.
void TuftinCharacterStatus::recalculateDailyReminder() {
    if (!isDailyReminderEnabled()) {
        checkAndSaveDailyNotificationStatus();
        return;
    }
    // Keeps the object alive to the end of the call: didPurchasePack posts notifications, and an
    // observer could let go of the last other hold.
    const auto self = shared_from_this();
    const double time = now();
    const double last = lastDailyReminderRewardTime_;
    // The gap matters when the user moves the reminder. After a reward at 08:05, a change to 14:00
    // puts that reward outside the new window, but at 14:00 only 5 h 55 min have passed, so
    // nothing is given. The last < time test refuses a reward when the clock has been set back
    // before the last one.
    if (isDateInRewardTimeframe(time) && !isDateInRewardTimeframe(last) && last < time &&
        time - last > kRewardGap) {
        // Stamped even without a pack, so the next attempt waits 18 hours too.
        lastDailyReminderRewardTime_ = time;
        const auto packs = PurchasePacks::sharedPacks();
        if (auto pack = packs ? packs->getPackWithId(kPackDailyReminder) : nullptr) {
            didPurchasePack(pack);
            writeAnaliticsWithHour(false);
        }
    }
    // Runs whether or not a reward was given, which also draws a new text for the coming
    // notifications.
    clearAllNotificationsAndChangeText();
}

// The argument picks the event, not just its detail: false logs a credited reward, true logs that
// the reminder was set, with the hour of its time. A reminder at 20:30 is logged as hour 20.
void TuftinCharacterStatus::writeAnaliticsWithHour(bool withHour) {
    if (!withHour) {
        QZAnalitics::event(kReminderRewardedEvent);
        return;
    }
    const int hour = platform::Calendar().components(getReferenceRewardTime(true)).hour;
    QZAnalitics::event(kReminderSetEvent, {{"hour", platform::format("%d", hour)}});
}

// The text is drawn when the notification is scheduled, not when it fires, so a repeating reminder
// keeps the same text until it is scheduled again.
std::string TuftinCharacterStatus::getRandomDailyReminderText() const {
    const auto index = platform::Random::shared().next32() % kReminderTexts.size();
    return platform::Bundle::main().localizedString(kReminderTexts[index]);
}

platform::Date TuftinCharacterStatus::nextDailyReminderFireDate() const {
    // Whole calendar days in the device's zone, each at the reminder's wall-clock time: fixed
    // 86400 s steps would land an hour off across a daylight-saving change. A time equal to now
    // moves on as well: the reminder that fires this very second reschedules itself here.
    const platform::Calendar calendar;
    const int seconds = reminderSeconds();
    const double time = now();
    auto day = calendar.components(platform::Date{time});
    // Splits the seconds from midnight: 73805 gives 20:30:05. The remainder by 24 turns a full
    // 86400 into hour 0 of the same day.
    day.hour = (seconds / 3600) % 24;
    day.minute = (seconds / 60) % 60;
    day.second = seconds % 60;
    day.nanosecond = 0;
    platform::Date fire = calendar.dateFromComponents(day);
    while (fire.seconds <= time) {
        // The day number may run past the end of the month; dateFromComponents is relied on to
        // carry 32 January over to 1 February.
        ++day.day;
        fire = calendar.dateFromComponents(day);
    }
    return fire;
}

// Schedules the one daily notification. Cancelling first keeps a second call from leaving two of
// them, and it happens even on a device that doesn't offer local notifications. The enabled
// setting isn't looked at here, so callers decide.
void TuftinCharacterStatus::enableDailyReminder(bool ignored) {
    (void)ignored;
    auto& application = platform::Application::shared();
    application.cancelAllLocalNotifications();
    if (!platform::DeviceProfile::current().offers(platform::DeviceProfile::kLocalNotifications))
        return;
    platform::LocalNotification reminder;
    reminder.fireDate = nextDailyReminderFireDate().seconds;
    reminder.timeZone = platform::TimeZone::local().name();
    // Repeats daily by itself, so the reminder goes on even when the app isn't opened in between
    // to schedule it again.
    reminder.repeatInterval = platform::LocalNotification::RepeatInterval::day;
    reminder.alertBody = getRandomDailyReminderText();
    reminder.alertAction = platform::Bundle::main().localizedString(kReminderAction);
    reminder.soundName = kReminderSound;
    reminder.applicationIconBadgeNumber = 0;
    reminder.userInfo.set(kReminderUserInfoKey, kReminderUserInfoValue);
    application.scheduleLocalNotification(reminder);
}

// When the setting is off but a notification is still scheduled, the notification wins: its time
// of day is copied into the settings and the reminder is turned on. This relies on
// cancelDailyReminder emptying the schedule when the user turns the reminder off; otherwise it
// would come back on here.
void TuftinCharacterStatus::checkAndSaveDailyNotificationStatus() {
    if (isDailyReminderEnabled())
        return;
    const auto scheduled = platform::Application::shared().scheduledLocalNotifications();
    // Without a scheduled notification, or without a date on the first one, there is no time to
    // take over and the settings stay as they are.
    if (scheduled.empty() || !scheduled.front().fireDate)
        return;
    const auto seconds = QZDateLib::getSecondsFromMidnight(platform::Date{*scheduled.front().fireDate});
    // The time must be stored before the notification is scheduled again, because
    // nextDailyReminderFireDate reads it from this setting. If no seconds can be worked out,
    // midnight is used.
    if (const auto item = reminderTimeItem())
        item->setValue(static_cast<double>(seconds.value_or(0)), false);
    clearAllNotificationsAndChangeText();
    setDailyReminderSettingWithoutChangeEvent(true);
    QZSettingsController::flush();
}

void TuftinCharacterStatus::clearAllNotificationsAndChangeText() {
    platform::Application::shared().cancelAllLocalNotifications();
    enableDailyReminder(true);
}

// Cancels every local notification of the app, not just the reminder, so a notification added for
// another purpose would go too.
void TuftinCharacterStatus::cancelDailyReminder(bool ignored) {
    (void)ignored;
    platform::Application::shared().cancelAllLocalNotifications();
}

// Serves both settings. A new time with the reminder on reschedules it and logs the new hour; a
// new time with the reminder off just leaves the schedule empty.
void TuftinCharacterStatus::updateDailyReminderFromSettings() {
    if (isDailyReminderEnabled()) {
        enableDailyReminder(true);
        writeAnaliticsWithHour(true);
    } else {
        cancelDailyReminder(true);
    }
}

// A notification whose object is missing or isn't a settings item is ignored, as are changes to
// other settings.
void TuftinCharacterStatus::appSettingChange(const platform::Notification& notification) {
    const auto item = std::dynamic_pointer_cast<QZSettingsItem>(notification.object);
    if (!item)
        return;
    const std::string& key = item->settingKey();
    if (key == kSettingDailyReminderEnabled || key == kSettingDailyReminderTime)
        updateDailyReminderFromSettings();
}
