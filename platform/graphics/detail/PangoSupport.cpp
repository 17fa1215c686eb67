/*
 * Turns a Font into pango objects for measuring and drawing. lineLayout() gets its description
 * from fontDescription(), which has checkFaceInstalled() look the face up once through the shared
 * context's font map. The context and the record of checked faces are process-wide statics, and
 * none of these functions takes pangoMutex() itself, so the caller holds it across the call and
 * its use of the result.
 */
#include "platform/graphics/detail/PangoSupport.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace platform::detail {

std::mutex& pangoMutex() {
    static std::mutex mutex;
    return mutex;
}

// The caller borrows the pointer and must not unref it.
PangoContext* sharedPangoContext() {
    // Process-wide: the font map and its context live for the whole run (fontconfig's start-up
    // is slow, and the cache it builds is what makes later lookups fast).
    static PangoContext* context = [] {
        PangoFontMap* fontMap = pango_cairo_font_map_new();
        PangoContext* c = pango_font_map_create_context(fontMap);
        g_object_unref(fontMap); // the context keeps it
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(c, FALSE);
        pango_context_set_language(c, pango_language_from_string("en"));
        return c;
    }();
    return context;
}

FontDescriptionPtr fontDescription(const Font& font) {
    const FontAlias face = font.face();
    FontDescriptionPtr d(pango_font_description_new());
    pango_font_description_set_family(d.get(), face.family.c_str());
    pango_font_description_set_weight(d.get(), face.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d.get(), face.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_stretch(d.get(), face.condensed ? PANGO_STRETCH_CONDENSED : PANGO_STRETCH_NORMAL);
    // The result is ignored on purpose: a missing face is still drawn, with whatever the font map
    // substitutes.
    checkFaceInstalled(font.name(), face, *d);
    // The em size in user units (points), whatever the resolution.
    const double size = std::clamp(font.pointSize(), 0.01, 10000.0);
    // Pango counts in 1/1024 units, so 12 points become 12288; the clamp keeps zero and huge sizes
    // within what the integer can hold.
    pango_font_description_set_absolute_size(d.get(), size * PANGO_SCALE);
    return d;
}

// The key leaves out fontName, so two fonts wanting the same missing face give one warning, naming
// the first.
bool checkFaceInstalled(const std::string& fontName, const FontAlias& face, const PangoFontDescription& description) {
    static std::set<std::tuple<std::string, bool, bool, bool>> checked;
    static std::set<std::tuple<std::string, bool, bool, bool>> missing;
    const auto key = std::make_tuple(face.family, face.bold, face.italic, face.condensed);
    if (checked.count(key))
        return !missing.count(key);
    checked.insert(key);
    PangoContext* context = sharedPangoContext();
    PangoFont* loaded = pango_font_map_load_font(pango_context_get_font_map(context), context, &description);
    bool found = false;
    std::string got = "no font at all";
    if (loaded) {
        FontDescriptionPtr actual(pango_font_describe(loaded));
        pango_font_description_unset_fields(actual.get(), PANGO_FONT_MASK_SIZE);
        g_object_unref(loaded);
        const char* family = pango_font_description_get_family(actual.get());
        // A substitute shows itself by differing here. The comparisons are by class, not exact
        // value: semibold or heavier counts as bold, oblique as italic, and anything narrower than
        // normal as condensed.
        found = family && g_ascii_strcasecmp(family, face.family.c_str()) == 0 &&
                (pango_font_description_get_weight(actual.get()) >= PANGO_WEIGHT_SEMIBOLD) == face.bold &&
                (pango_font_description_get_style(actual.get()) != PANGO_STYLE_NORMAL) == face.italic &&
                (pango_font_description_get_stretch(actual.get()) < PANGO_STRETCH_NORMAL) == face.condensed;
        // Pango allocates this string, so it is copied into got and freed with g_free().
        gchar* text = pango_font_description_to_string(actual.get());
        got = text;
        g_free(text);
    }
    if (!found) {
        missing.insert(key);
        FontDescriptionPtr sizeless(pango_font_description_copy(&description));
        pango_font_description_unset_fields(sizeless.get(), PANGO_FONT_MASK_SIZE);
        gchar* wanted = pango_font_description_to_string(sizeless.get());
        Log::warning("font '" + fontName + "' wants the face '" + wanted + "', which is not installed; drawn with '" +
                     got + "' (the DejaVu faces come from fonts-dejavu-core and fonts-dejavu-extra)");
        g_free(wanted);
    }
    return found;
}

LayoutPtr lineLayout(std::string_view text, const Font& font) {
    LayoutPtr layout(pango_layout_new(sharedPangoContext()));
    // Line breaks in the text are kept as characters of the one paragraph rather than starting a
    // new line.
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    FontDescriptionPtr d = fontDescription(font);
    pango_layout_set_font_description(layout.get(), d.get());
    const char* end = nullptr;
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), &end)) {
        pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    } else {
        // Invalid bytes are replaced instead of the text being dropped. The layout copies what it
        // is given, so the repaired string can be freed at once.
        gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        pango_layout_set_text(layout.get(), valid, -1);
        g_free(valid);
    }
    return layout;
}

} // namespace platform::detail
