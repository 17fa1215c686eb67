#pragma once

// DatePicker: a control picking a time of day with wheels: hours, minutes (in steps of
// minuteInterval) and, where the device's locale uses a 12-hour clock, AM/PM. Turning a wheel
// changes date() (its day stays; the time is local, in the device's time zone) and sends
// value-changed; setDate does not send. Other modes are recorded; their wheels are the same
// time-of-day wheels.

#include "platform/core/Value.h"
#include "platform/ui/views/Control.h"

#include <memory>
#include <optional>
#include <string_view>

namespace platform {

class Picker;

enum class DatePickerMode { time = 0, date = 1, dateAndTime = 2, countDownTimer = 3 };

// True for locales whose people read time on a 12-hour clock (en_US, en_CA, en_AU...).
bool usesTwelveHourClock(std::string_view localeIdentifier);

class DatePicker : public Control {
public:
    explicit DatePicker(const Rect& frame = {});
    ~DatePicker() override;
    static std::shared_ptr<DatePicker> create(const Rect& frame = {});

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode) { mode_ = mode; }
    Date date() const { return date_; }
    void setDate(Date date, bool animated = false);
    // 1..30; minutes shown are its multiples.
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int interval);

    // Made with the view's first layout.
    std::shared_ptr<Picker> picker();
    // The wheels' hour (0-23) and minute, local time.
    int hour() const;
    int minute() const;

    void layoutSubviews() override;

private:
    class Wheels;
    friend class Wheels;
    void wheelsChanged();
    void showDateOnWheels();
    bool twelveHour() const;

    DatePickerMode mode_ = DatePickerMode::dateAndTime;
    Date date_;
    int minuteInterval_ = 1;
    std::shared_ptr<Picker> picker_;
    std::shared_ptr<Wheels> wheels_;
};

} // namespace platform
