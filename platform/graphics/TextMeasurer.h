#pragma once

// TextMeasurer: the two questions text layout asks of fonts. TextLayout breaks lines, truncates
// and fits sizes on top of it, so the same rules hold for every measurer:
//  - PangoTextMeasurer measures the installed faces; it is what drawing uses.
//  - FixedTextMeasurer gives every character the same advance, so layout tests of other
//    libraries do not depend on the fonts of the machine.

#include "platform/graphics/Font.h"

#include <string_view>

namespace platform {

struct FontMetrics {
    double ascent = 0;     // baseline below the line's top
    double descent = 0;    // below the baseline
    double lineHeight = 0; // from one line's top to the next one's
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // The advance of UTF-8 text set on one line, in points.
    virtual double lineWidth(std::string_view text, const Font& font) const = 0;
    virtual FontMetrics metrics(const Font& font) const = 0;

    // The measurer drawing uses (PangoTextMeasurer::shared()).
    static const TextMeasurer& standard();
};

} // namespace platform
