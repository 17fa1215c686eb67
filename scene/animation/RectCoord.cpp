/*
 * Reads overlay rectangles from coordinate text and converts them to the point sizes of the
 * current device. Parsing is tolerant: a bad field becomes 0 instead of failing the line. The
 * conversions look the device up on each call, so the same stored numbers can give different
 * rectangles on different screens.
 */
#include "scene/animation/RectCoord.h"

#include "scene/detail/CoordinateFile.h"

#include "platform/device/DeviceProfile.h"

#include <algorithm>
#include <cctype>
#include <charconv>

using platform::DeviceProfile;
using platform::Rect;

namespace {

constexpr double kTallPhoneHeight = 568;

std::string_view skipBlanks(std::string_view text) {
    // The cast matters: isspace is undefined for a negative char, which a byte above 127 can be.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    return text;
}

// The leading decimal number of a field; 0 when it does not begin with one.
template <class T>
T leadingNumber(std::string_view field) {
    field = skipBlanks(field);
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading plus.
    if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    // Only plain decimals: "inf", "nan" and hexadecimal text are not numbers here.
    if (field.empty() || !(std::isdigit(static_cast<unsigned char>(field.front())) || field.front() == '.'))
        return 0;
    // from_chars leaves the value alone when it fails or the number is out of range, so this 0 is
    // then the result.
    T value = 0;
    if constexpr (std::is_floating_point_v<T>)
        std::from_chars(field.data(), field.data() + field.size(), value, std::chars_format::fixed | std::chars_format::scientific);
    else
        std::from_chars(field.data(), field.data() + field.size(), value);
    return negative ? -value : value;
}

bool isRetinaPhone(const DeviceProfile& device) {
    return device.userInterfaceIdiom() == DeviceProfile::Idiom::Phone && device.scale() == 2;
}

} // namespace

RectCoord RectCoord::initWithString(std::string_view line) {
    RectCoord rect;
    const auto fields = splitAt(line, ',');
    if (fields.size() == 4 || fields.size() == 5) {
        rect.x_ = leadingNumber<float>(fields[0]);
        rect.y_ = leadingNumber<float>(fields[1]);
        rect.width_ = std::max(leadingNumber<float>(fields[2]), 0.0f);
        rect.height_ = std::max(leadingNumber<float>(fields[3]), 0.0f);
        if (fields.size() == 5)
            rect.zIndex_ = leadingNumber<int>(fields[4]);
    } else if (fields.size() == 1 && fields[0] == "def") {
        // The match is exact, while number fields may have leading blanks.
        rect.useDefault_ = true;
    }
    return rect;
}

Rect RectCoord::getRect4Rec() const {
    if (isRetinaPhone(DeviceProfile::current()))
        return Rect::make(x_ / 2.0, y_ / 2.0, width_ / 2.0, height_ / 2.0);
    return getRect();
}

Rect RectCoord::getRect4Preview() const {
    const auto device = DeviceProfile::current();
    if (device.userInterfaceIdiom() == DeviceProfile::Idiom::Pad)
        return getRect();
    // Tested before the scale, since a screen of this height may also have scale 2 and would
    // otherwise get the mapping below.
    if (device.screenSize().height == kTallPhoneHeight) {
        // 568/1024: a height of 1024 becomes 568, and a span of x from 0 to 768 becomes -53 to
        // 373.
        constexpr double k = 0.5546875;
        return Rect::make(x_ * k - 53, y_ * k, width_ * k, height_ * k);
    }
    if (device.scale() == 2)
        return Rect::make((x_ - 64) * 0.5, (y_ - 64) * 0.5, width_ * 0.5, height_ * 0.5);
    return getRect();
}

Rect RectCoord::getUpscaledRect(const Rect& rect) {
    if (DeviceProfile::current().screenSize().height != kTallPhoneHeight)
        return rect;
    // 568/512: the rectangle (0, 0, 320, 480) becomes (-16, 16, 355, 532.5).
    constexpr double k = 1.109375;
    return Rect::make(rect.origin.x * k - 16, rect.origin.y * k + 16, rect.size.width * k, rect.size.height * k);
}
