#pragma once

// The font names the app asks for, mapped to the DejaVu faces installed with the program
// (fonts-dejavu-core, and fonts-dejavu-extra for the condensed faces). The resource generator
// draws its text with the same table, so art and labels agree. Lookup ignores case; an installed
// family may be named directly with a style ("DejaVu Serif-BoldItalic"); an unknown name gets
// "DejaVu Sans" (bold when the name says "Bold"). A face that is not installed is said in one line
// of the app log when it is first used.

#include <string>
#include <string_view>

namespace platform {

struct FontAlias {
    std::string family;
    bool bold = false;
    bool italic = false;
    bool condensed = false;

    friend bool operator==(const FontAlias&, const FontAlias&) = default;
};

// The names of the platform's system fonts (Font::systemFont / boldSystemFont).
inline constexpr std::string_view kSystemFontName = "System";
inline constexpr std::string_view kBoldSystemFontName = "System-Bold";

FontAlias resolveFontAlias(std::string_view name);

} // namespace platform
