#pragma once

// FixedTextMeasurer: every character (code point) is 0.6 x size wide and a line is 1.2 x size
// high (ascent 0.9, descent 0.3), whatever fonts are installed. For tests.

#include "platform/graphics/TextMeasurer.h"

namespace platform {

class FixedTextMeasurer : public TextMeasurer {
public:
    static constexpr double kAdvance = 0.6;
    static constexpr double kLineHeight = 1.2;
    static constexpr double kAscent = 0.9;

    double lineWidth(std::string_view text, const Font& font) const override;
    FontMetrics metrics(const Font& font) const override;
};

} // namespace platform
