#pragma once

// Pango helpers shared by the measurer and the drawing context; never included from outside
// the library. Pango's font map is not thread-safe: every use holds pangoMutex().

#include "platform/graphics/Font.h"

#include <pango/pangocairo.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform::detail {

std::mutex& pangoMutex();

struct GObjectDeleter {
    void operator()(void* object) const { g_object_unref(object); }
};
struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

// The process's one pango context: unhinted metrics, unrounded glyph positions, identity
// transform, so widths in points do not depend on the device scale. Call with the lock held.
PangoContext* sharedPangoContext();

FontDescriptionPtr fontDescription(const Font& font);

// A one-line layout of text (made valid UTF-8) in the font. Call with the lock held.
LayoutPtr lineLayout(std::string_view text, const Font& font);

} // namespace platform::detail
