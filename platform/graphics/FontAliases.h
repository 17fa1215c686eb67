#pragma once

// FontAliases: the font names the screens ask for, mapped to the faces of fonts-dejavu-core.
// No font file is shipped: every named face becomes a DejaVu family with a bold flag, and a
// name nobody knows becomes plain "DejaVu Sans", so text is always drawn.

#include <string>
#include <string_view>

namespace platform {

struct FontFace {
    std::string_view family; // a pango family name
    bool bold = false;
};

class FontAliases {
public:
    // Exact name first, then the same name ignoring case.
    static FontFace resolve(std::string_view fontName);
    // The face of the platform's system font, regular or bold.
    static FontFace systemFont(bool bold);
    // A pango description string ("DejaVu Sans Bold") for the named font.
    static std::string pangoFamilyAndWeight(std::string_view fontName);
};

} // namespace platform
