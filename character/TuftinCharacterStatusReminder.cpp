// The daily reward and the daily reminder. Their rules come with the reward bubble and the
// reminder; until then the operations the status already calls answer neutrally.

#include "character/TuftinCharacterStatus.h"

platform::Date TuftinCharacterStatus::getReferenceRewardTime(bool ignored) const {
    (void)ignored;
    return platform::Date{};
}

bool TuftinCharacterStatus::isDateInRewardTimeframe(double time) const {
    (void)time;
    return false;
}

bool TuftinCharacterStatus::isDailyReminderEnabled() const {
    return false;
}

void TuftinCharacterStatus::setDailyReminderSettingWithoutChangeEvent(bool enabled) {
    (void)enabled;
}

void TuftinCharacterStatus::writeAnaliticsWithHour(bool withHour) {
    (void)withHour;
}

std::string TuftinCharacterStatus::getRandomDailyReminderText() const {
    return {};
}

void TuftinCharacterStatus::enableDailyReminder(bool ignored) {
    (void)ignored;
}

void TuftinCharacterStatus::cancelDailyReminder(bool ignored) {
    (void)ignored;
}

void TuftinCharacterStatus::appSettingChange(const platform::Notification& notification) {
    (void)notification;
}
