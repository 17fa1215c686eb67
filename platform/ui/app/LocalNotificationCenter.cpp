/*
 * Keeps scheduled entries in memory and in a property list, and calls the delivery callback when
 * they come due. Scheduling and cancelling change the list, save it and arm the clock again;
 * arming sets a one-shot timer or posts to the main loop, and both lead to fireDue, which arms
 * once more. Times are compared through fireInstant, because the instant of a wall-clock entry
 * depends on the device's current zone.
 */
#include "platform/ui/app/LocalNotificationCenter.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/time/Calendar.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/time/TimeZone.h"
#include "platform/foundation/threads/Timer.h"

#include <algorithm>

namespace platform {

namespace {

constexpr char kStoreFileName[] = "LocalNotifications.plist";
constexpr char kSetAsideSuffix[] = ".bad";
// The longest the center waits before looking at the wall clock again: a clock or zone changed
// by the user must not hold a notification back for long.
constexpr double kLongestWait = 60;
constexpr double kSecondsPerDay = 86400;

constexpr char kFireDateKey[] = "fireDate";
constexpr char kWallTimeKey[] = "wallTime";
constexpr char kTimeZoneKey[] = "timeZone";
constexpr char kRepeatIntervalKey[] = "repeatInterval";
constexpr char kAlertBodyKey[] = "alertBody";
constexpr char kAlertActionKey[] = "alertAction";
constexpr char kSoundNameKey[] = "soundName";
constexpr char kBadgeKey[] = "applicationIconBadgeNumber";
constexpr char kUserInfoKey[] = "userInfo";

double now() {
    return Clock::shared().now();
}

} // namespace

// Defined only here, so make_shared can use the public constructor while code elsewhere has to go
// through create.
struct LocalNotificationCenter::Private {};

LocalNotificationCenter::LocalNotificationCenter(const Private&, Delivery deliver)
    : deliver_(std::move(deliver)) {}

std::shared_ptr<LocalNotificationCenter> LocalNotificationCenter::create(Delivery deliver) {
    auto center = std::make_shared<LocalNotificationCenter>(Private{}, std::move(deliver));
    // Loading and arming wait until the shared_ptr exists: within the constructor weak_from_this
    // would be empty, and the timer callback could never reach the center.
    center->load();
    center->arm();
    return center;
}

LocalNotificationCenter::~LocalNotificationCenter() {
    if (timer_)
        timer_->invalidate();
}

std::string LocalNotificationCenter::storePath() {
    return Sandbox::libraryPath() + "/" + kStoreFileName;
}

// A wall time is resolved again on each call, so the result for one entry can change between calls
// when the device's zone does.
double LocalNotificationCenter::fireInstant(const Entry& entry) {
    if (entry.wallTime)
        return TimeZone::local().dateForLocalTime(*entry.wallTime).seconds;
    return entry.notification.fireDate.value_or(0);
}

bool LocalNotificationCenter::moveOn(Entry& entry, double after) {
    if (entry.notification.repeatInterval != LocalNotification::RepeatInterval::day)
        return false;
    // Whole calendar days: a wall time steps in local seconds, an instant through the calendar.
    const Calendar calendar(TimeZone::local());
    // Steps past all missed days at once: an entry last due two and a half days ago moves three
    // days on and is delivered once, not three times. An entry exactly at `after` must move too,
    // or it would be due again at once.
    while (fireInstant(entry) <= after) {
        if (entry.wallTime)
            *entry.wallTime += kSecondsPerDay;
        else
            entry.notification.fireDate = calendar.dateByAddingDays(Date{fireInstant(entry)}, 1).seconds;
    }
    // The loop changes only the wall time of a wall-clock entry, so its fire date is brought into
    // step here.
    entry.notification.fireDate = fireInstant(entry);
    return true;
}

void LocalNotificationCenter::sortByFireDate() {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return fireInstant(a) < fireInstant(b); });
}

void LocalNotificationCenter::schedule(const LocalNotification& notification) {
    Entry entry{notification, std::nullopt};
    if (!entry.notification.fireDate)
        entry.notification.fireDate = now();
    if (!notification.timeZone.empty()) {
        const TimeZone zone = TimeZone::named(notification.timeZone).value_or(TimeZone::local());
        const double fire = *entry.notification.fireDate;
        // For example, instant 100000 in a zone one hour ahead of UTC is kept as 103600. On a
        // device two hours ahead it fires at instant 96400: an hour sooner, but at the same time
        // of day.
        entry.wallTime = fire + zone.secondsFromGMT(Date{fire});
    }
    entries_.push_back(std::move(entry));
    sortByFireDate();
    save();
    arm();
}

void LocalNotificationCenter::cancelAll() {
    entries_.clear();
    save();
    arm();
}

std::vector<LocalNotification> LocalNotificationCenter::scheduled() const {
    std::vector<LocalNotification> list;
    list.reserve(entries_.size());
    for (const auto& entry : entries_) {
        list.push_back(entry.notification);
        list.back().fireDate = fireInstant(entry);
    }
    // Wall-clock and fixed notifications change places when the device's zone changes.
    std::stable_sort(list.begin(), list.end(), [](const LocalNotification& a, const LocalNotification& b) {
        return *a.fireDate < *b.fireDate;
    });
    return list;
}

void LocalNotificationCenter::fireDue() {
    // Holds the center until the end, since a delivery may release its last owner.
    const auto self = shared_from_this();
    // One reading serves the whole pass, so a moved entry lands after the same moment it was
    // judged by.
    const double time = now();
    std::vector<LocalNotification> fired;
    std::vector<Entry> kept;
    for (auto& entry : entries_) {
        if (fireInstant(entry) > time) {
            kept.push_back(entry);
            continue;
        }
        // Copied before moveOn changes the entry, so the receiver gets the date that fired, not
        // the next one.
        fired.push_back(entry.notification);
        fired.back().fireDate = fireInstant(entry);
        if (moveOn(entry, time))
            kept.push_back(entry);
    }
    // When the clock was only looked at and nothing is due, the list and the file stay untouched.
    if (!fired.empty()) {
        // The new list is in place before any delivery, so what a callback schedules is added to
        // it. Cancelling from a callback does not hold back the rest of `fired`.
        entries_ = std::move(kept);
        sortByFireDate();
        save();
    }
    arm();
    // Last: a delivery may schedule or cancel (the reminder reschedules itself).
    for (const auto& notification : fired)
        if (deliver_)
            deliver_(notification);
}

void LocalNotificationCenter::arm() {
    if (timer_)
        timer_->invalidate();
    timer_.reset();
    if (entries_.empty())
        return;
    double earliest = fireInstant(entries_.front());
    // The list was sorted under the zone of that time; after a zone change its first entry need
    // not be the earliest.
    for (const auto& entry : entries_)
        earliest = std::min(earliest, fireInstant(entry));
    // With the next firing 300 seconds away this waits 60, finds nothing due and arms again; with
    // 20 seconds left it waits 20.
    const double wait = std::min(earliest - now(), kLongestWait);
    const auto weak = weak_from_this();
    if (wait > 0) {
        timer_ = RunLoop::main().scheduleTimer(wait, Timer::Repeats::No, [weak](Timer&) {
            if (auto self = std::static_pointer_cast<LocalNotificationCenter>(weak.lock()))
                self->fireDue();
        });
        return;
    }
    // Due already: on the next turn of the main loop, once however often this is asked.
    if (firePosted_)
        return;
    firePosted_ = true;
    RunLoop::main().post([weak] {
        if (auto self = std::static_pointer_cast<LocalNotificationCenter>(weak.lock())) {
            // Cleared before fireDue, which arms again and may need to post another turn.
            self->firePosted_ = false;
            self->fireDue();
        }
    });
}

void LocalNotificationCenter::save() const {
    Array list;
    for (const auto& entry : entries_) {
        const LocalNotification& n = entry.notification;
        Dictionary record;
        record.set(kFireDateKey, Date{n.fireDate.value_or(0)});
        // Left out for a fixed instant; load takes the missing key to mean just that.
        if (entry.wallTime)
            record.set(kWallTimeKey, *entry.wallTime);
        record.set(kTimeZoneKey, n.timeZone);
        record.set(kRepeatIntervalKey, static_cast<unsigned>(n.repeatInterval));
        record.set(kAlertBodyKey, n.alertBody);
        record.set(kAlertActionKey, n.alertAction);
        record.set(kSoundNameKey, n.soundName);
        record.set(kBadgeKey, n.applicationIconBadgeNumber);
        record.set(kUserInfoKey, n.userInfo);
        list.push_back(std::move(record));
    }
    if (!PropertyList::writeFile(storePath(), Value(std::move(list)), PropertyList::Format::Xml))
        Log::warning(format("local notifications not saved to %s", storePath()));
}

void LocalNotificationCenter::load() {
    const std::string path = storePath();
    if (!FileSystem::exists(path))
        return;
    const auto value = PropertyList::readFile(path);
    if (!value || !value->isArray()) {
        const std::string aside = path + kSetAsideSuffix;
        FileSystem::removeItem(aside);
        FileSystem::moveItem(path, aside);
        Log::warning(format("local notifications %s cannot be read; moved to %s", path, aside));
        return;
    }
    for (const Value& item : *value->array()) {
        const auto fireDate = item[kFireDateKey].date();
        if (!item.isDictionary() || !fireDate)
            continue;
        Entry entry;
        LocalNotification& n = entry.notification;
        n.fireDate = fireDate->seconds;
        if (item[kWallTimeKey].isNumber())
            entry.wallTime = item[kWallTimeKey].asDouble();
        n.timeZone = item[kTimeZoneKey].asString();
        // Any other stored value leaves the entry without a repeat.
        if (item[kRepeatIntervalKey].asInt() == static_cast<int>(LocalNotification::RepeatInterval::day))
            n.repeatInterval = LocalNotification::RepeatInterval::day;
        n.alertBody = item[kAlertBodyKey].asString();
        n.alertAction = item[kAlertActionKey].asString();
        n.soundName = item[kSoundNameKey].asString();
        n.applicationIconBadgeNumber = item[kBadgeKey].asInt();
        if (const Dictionary* info = item[kUserInfoKey].dictionary())
            n.userInfo = *info;
        entries_.push_back(std::move(entry));
    }
    // What came due while the program was not running was shown by the system, not delivered.
    const double time = now();
    const std::size_t before = entries_.size();
    // The test also does the moving: a past entry that repeats is moved on and stays, and one that
    // does not is erased.
    std::erase_if(entries_,
                  [time](Entry& entry) { return fireInstant(entry) <= time && !moveOn(entry, time); });
    sortByFireDate();
    // Entries that only moved on are not written here; a later load would move them on again from
    // the stored date.
    if (entries_.size() != before)
        save();
}

} // namespace platform
