#pragma once

// PangoTextMeasurer: measures with pango on the installed faces (through resolveFontAlias).
// Metrics are unhinted, so a width in points is the same at every device scale. Calls are
// serialised by an internal lock; the shared instance lives for the whole run.

#include "platform/graphics/TextMeasurer.h"

namespace platform {

class PangoTextMeasurer : public TextMeasurer {
public:
    static const PangoTextMeasurer& shared();

    double lineWidth(std::string_view text, const Font& font) const override;
    FontMetrics metrics(const Font& font) const override;

    // The byte offset in UTF-8 text where its last user-perceived character (grapheme cluster:
    // an emoji with its modifiers and joiners, a letter with its accents, a flag) begins; 0 for
    // "". Invalid UTF-8 counts byte by byte.
    static std::size_t lastCharacterOffset(std::string_view text);
};

} // namespace platform
