/*
 * Translates between a date and the rows of two or three wheels. The date is the lasting state:
 * showDateOnWheels() turns it into row numbers, and wheelsChanged() turns the rows back into a
 * time on the same day. The wheels are made on the first call of picker(), so the setters touch
 * them only if they exist. A nested class answers the wheels' questions from the owner's settings
 * and reports turns back to it.
 */
#include "platform/ui/views/DatePicker.h"

#include "platform/ui/views/Picker.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Calendar.h"
#include "platform/foundation/time/Clock.h"

#include <algorithm>
#include <array>
#include <string>

namespace platform {

bool usesTwelveHourClock(std::string_view locale) {
    static constexpr std::array<std::string_view, 8> twelve = {"en_US", "en_CA", "en_AU", "en_NZ",
                                                               "en_PH", "en_IN", "es_US", "en"};
    // Cuts off anything from '@' on; without one the whole string is kept. The match is then
    // exact, so en_GB is not found and gets 24 hours.
    const std::string_view base = locale.substr(0, locale.find('@'));
    return std::find(twelve.begin(), twelve.end(), base) != twelve.end();
}

// The wheels' data source and delegate, kept apart from the control's own interface.
class DatePicker::Wheels final : public PickerDataSource, public PickerDelegate {
public:
    explicit Wheels(DatePicker& owner) : owner_(owner) {}

    int numberOfComponentsInPicker(Picker&) override { return owner_.twelveHour() ? 3 : 2; }
    int numberOfRowsInComponent(Picker&, int component) override {
        if (component == 0)
            return owner_.twelveHour() ? 12 : 24;
        if (component == 1)
            return 60 / owner_.minuteInterval_;
        return 2;
    }
    std::optional<std::string> titleForRow(Picker&, int row, int component) override {
        if (component == 0)
            return std::to_string(owner_.twelveHour() ? row + 1 : row);
        if (component == 1) {
            const int m = row * owner_.minuteInterval_;
            return (m < 10 ? "0" : "") + std::to_string(m);
        }
        return row == 0 ? "AM" : "PM";
    }
    std::optional<double> widthForComponent(Picker& picker, int component) override {
        const double w = picker.bounds().size.width - 18;
        if (owner_.twelveHour())
            return component == 2 ? w * 0.3 : w * 0.35;
        return w / 2;
    }
    void didSelectRow(Picker&, int, int) override { owner_.wheelsChanged(); }

private:
    // A plain reference, as the owner holds this object through wheels_ and a shared pointer back
    // would form a cycle.
    DatePicker& owner_;
};

DatePicker::DatePicker(const Rect& frame)
    : Control(frame.isEmpty() ? Rect{frame.origin, {320, Picker::kDefaultHeight}} : frame),
      date_(Clock::shared().date()) {}

DatePicker::~DatePicker() = default;

std::shared_ptr<DatePicker> DatePicker::create(const Rect& frame) {
    return std::make_shared<DatePicker>(frame);
}

bool DatePicker::twelveHour() const {
    return usesTwelveHourClock(DeviceProfile::current().localeIdentifier());
}

std::shared_ptr<Picker> DatePicker::picker() {
    if (!picker_) {
        wheels_ = std::make_shared<Wheels>(*this);
        picker_ = Picker::create(bounds());
        picker_->setDelegate(wheels_);
        picker_->setDataSource(wheels_);
        addSubview(picker_);
        showDateOnWheels();
    }
    return picker_;
}

void DatePicker::layoutSubviews() {
    picker()->setFrame(bounds());
}

void DatePicker::setMinuteInterval(int interval) {
    // The lower bound keeps the divisions by the interval from dividing by zero.
    minuteInterval_ = std::clamp(interval, 1, 30);
    if (picker_) {
        // Row numbers change meaning with the interval: minute 30 is row 30 at 1 but row 2 at 15,
        // so the rows are reloaded and then selected anew.
        picker_->reloadAllComponents();
        showDateOnWheels();
    }
}

void DatePicker::setDate(Date date, bool) {
    date_ = date;
    if (picker_)
        showDateOnWheels();
}

int DatePicker::hour() const {
    return Calendar().components(date_).hour;
}

int DatePicker::minute() const {
    return Calendar().components(date_).minute;
}

void DatePicker::showDateOnWheels() {
    const DateComponents c = Calendar().components(date_);
    if (twelveHour()) {
        // Row 0 reads 1 and row 11 reads 12, so hour 0 gives row 11 and hour 13 gives row 0.
        picker_->selectRow((c.hour + 11) % 12, 0, false);
        picker_->selectRow(c.hour >= 12 ? 1 : 0, 2, false);
    } else {
        picker_->selectRow(c.hour, 0, false);
    }
    picker_->selectRow(c.minute / minuteInterval_, 1, false);
}

void DatePicker::wheelsChanged() {
    const Calendar calendar;
    // Starts from the current date so that the day stays when the time fields are replaced.
    DateComponents c = calendar.components(date_);
    const int hourRow = picker_->selectedRowInComponent(0);
    // Undoes the mapping in showDateOnWheels(): row 11 gives 0, so 12 AM is hour 0 and 12 PM is
    // hour 12, while row 0 with PM gives 13.
    c.hour = twelveHour() ? (hourRow + 1) % 12 + (picker_->selectedRowInComponent(2) == 1 ? 12 : 0) : hourRow;
    c.minute = picker_->selectedRowInComponent(1) * minuteInterval_;
    c.second = 0;
    c.nanosecond = 0;
    date_ = calendar.dateFromComponents(c);
    const auto self = shared_from_this();
    sendActionsForControlEvents(ControlEvent::valueChanged);
}

} // namespace platform
