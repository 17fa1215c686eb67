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

// The description of the font's face. The first time a face is asked for, it is looked up among
// the installed fonts: a face that is not there (fontconfig would quietly hand out another) is
// said in one warning line of the app log, naming the font and the face. Call with the lock held.
FontDescriptionPtr fontDescription(const Font& font);

// Whether the installed fonts hold the face; when not, one warning line for fontName, once per
// face. Call with the lock held.
bool checkFaceInstalled(const std::string& fontName, const FontAlias& face, const PangoFontDescription& description);

// A one-line layout of text (made valid UTF-8) in the font. Call with the lock held.
LayoutPtr lineLayout(std::string_view text, const Font& font);

} // namespace platform::detail
