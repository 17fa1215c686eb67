/*
 * Measures text by laying it out with pango and dividing pango's integer units by PANGO_SCALE. The
 * layout, font metrics and text segmentation calls run under one shared mutex, which each method
 * takes for itself. Finding the last character needs no font, only the segmentation.
 */
#include "platform/graphics/PangoTextMeasurer.h"

#include "platform/graphics/detail/PangoSupport.h"

#include <vector>

namespace platform {

const PangoTextMeasurer& PangoTextMeasurer::shared() {
    static const PangoTextMeasurer measurer;
    return measurer;
}

const TextMeasurer& TextMeasurer::standard() {
    return PangoTextMeasurer::shared();
}

double PangoTextMeasurer::lineWidth(std::string_view text, const Font& font) const {
    // The negated comparison turns away a NaN size as well as zero and negative ones.
    if (text.empty() || !(font.pointSize() > 0))
        return 0;
    std::lock_guard lock(detail::pangoMutex());
    detail::LayoutPtr layout = detail::lineLayout(text, font);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

FontMetrics PangoTextMeasurer::metrics(const Font& font) const {
    if (!(font.pointSize() > 0))
        return {};
    std::lock_guard lock(detail::pangoMutex());
    detail::FontDescriptionPtr d = detail::fontDescription(font);
    PangoFontMetrics* m = pango_context_get_metrics(detail::sharedPangoContext(), d.get(), nullptr);
    const double ascent = static_cast<double>(pango_font_metrics_get_ascent(m)) / PANGO_SCALE;
    const double descent = static_cast<double>(pango_font_metrics_get_descent(m)) / PANGO_SCALE;
    // The metrics are a reference owned here, so it is dropped once both values have been read.
    pango_font_metrics_unref(m);
    return {ascent, descent, ascent + descent};
}

std::size_t PangoTextMeasurer::lastCharacterOffset(std::string_view text) {
    if (text.empty())
        return 0;
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return text.size() - 1;
    const glong characters = g_utf8_strlen(text.data(), static_cast<gssize>(text.size()));
    // Pango fills one entry per character plus one for the end of the text, hence the extra slot.
    std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(characters) + 1);
    {
        std::lock_guard lock(detail::pangoMutex());
        pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1, pango_language_from_string("en"),
                            attrs.data(), static_cast<int>(attrs.size()));
    }
    // Steps back from the last code point to the nearest cursor position. For "e" followed by a
    // combining accent there are 2 code points; entry 1 is no cursor position, so start falls to
    // 0.
    glong start = characters - 1;
    while (start > 0 && !attrs[static_cast<std::size_t>(start)].is_cursor_position)
        --start;
    return static_cast<std::size_t>(g_utf8_offset_to_pointer(text.data(), start) - text.data());
}

} // namespace platform
