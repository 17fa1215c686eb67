/*
 * Builds a view out of a background picture with two labels on it, and turns raw roll length and
 * seconds into their texts. The device kind and the unit system are read once in the constructor
 * and kept, so a locale change shows only in a counter made afterwards. initWithFrame runs build()
 * before handing the counter out; setMetersAndSeconds depends on that, as it uses the labels
 * unchecked.
 */
#include "minigames/toilet/QZToiletCounter.h"

#include "minigames/toilet/RollGameState.h"
#include "shell/foundation/ImageExtras.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Locale.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"

#include <cmath>

namespace {

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

} // namespace

struct QZToiletCounter::Private {};

std::shared_ptr<QZToiletCounter> QZToiletCounter::initWithFrame(const platform::Rect& frame) {
    auto counter = std::make_shared<QZToiletCounter>(Private{}, frame);
    counter->build();
    return counter;
}

QZToiletCounter::QZToiletCounter(const Private&, const platform::Rect& frame)
    : View(frame), tablet_(isTablet()), useMetric_(platform::Locale::current().usesMetricSystem()) {}

void QZToiletCounter::build() {
    auto background = imageNamed(tablet_ ? "tolilet_bg_ipad.png" : "tolilet_bg.png");
    const platform::Size size = background ? background->size() : platform::Size{};
    // Only the origin of the given frame survives; the picture's size replaces its width and
    // height.
    setFrame(platform::Rect::make(frame().origin.x, frame().origin.y, size.width, size.height));
    metersView_ = platform::ImageView::create(platform::Rect::make(0, 0, size.width, size.height));
    metersView_->setImage(background);
    addSubview(metersView_);

    const double f = tablet_ ? 40 : 20;
    const auto font = platform::Font::withName("GROBOLD-numbers", f);
    auto makeLabel = [&](double x, platform::Color colour) {
        // A label spans one half less f, so right-aligned text ends f points before the half's
        // edge: on a phone picture 200 wide, at 80 and at 180.
        auto label = QZLabel::create(platform::Rect::make(x, 0, size.width / 2 - f, size.height));
        label->setFont(font);
        label->setTextAlignment(platform::TextAlignment::right);
        label->setBackgroundColor(platform::Color::clear());
        label->setShadowColor(platform::Color::white());
        label->setShadowOffset(platform::Size{0, 1});
        label->setTextColor(colour);
        addSubview(label);
        return label;
    };
    metersLabel_ = makeLabel(0, platform::Color::rgb255(12, 36, 53));
    secondsLabel_ = makeLabel(size.width / 2, platform::Color::rgb255(77, 55, 2));
}

std::string QZToiletCounter::lengthText(float remaining, bool tablet, bool metric) {
    const float full = tablet ? RollGameState::kTabletRollLength : RollGameState::kPhoneRollLength;
    const float value = remaining * (metric ? kFullRollMeters : kFullRollFeet) / full;
    // Adding just under a tenth before cutting rounds up but leaves exact tenths alone: 12.34
    // becomes 12.43999 and shows 12.4, 12.3 becomes 12.39999 and stays 12.3, and 0 stays 0.0.
    const float shown = std::trunc((value + 0.09999f) * 10) / 10;
    return platform::format(metric ? "%.1fm" : "%.1fft", shown);
}

std::string QZToiletCounter::secondsText(float seconds) {
    return platform::format("%.1fs", seconds);
}

void QZToiletCounter::setMetersAndSeconds(float remaining, float seconds) {
    metersLabel_->setText(lengthText(remaining, tablet_, useMetric_));
    secondsLabel_->setText(secondsText(seconds));
}
