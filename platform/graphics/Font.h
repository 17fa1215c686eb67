#pragma once

// Font: a font name and a size in points (the em size), as the app names fonts. The name is kept
// as given; drawing and measuring reach an installed face through resolveFontAlias.

#include "platform/graphics/FontAliases.h"

#include <string>
#include <string_view>

namespace platform {

class Font {
public:
    Font() : Font(std::string(kSystemFontName), 17) {}
    Font(std::string name, double pointSize) : name_(std::move(name)), pointSize_(pointSize) {}

    static Font withName(std::string_view name, double pointSize) { return Font(std::string(name), pointSize); }
    static Font systemFont(double pointSize) { return withName(kSystemFontName, pointSize); }
    static Font boldSystemFont(double pointSize) { return withName(kBoldSystemFontName, pointSize); }

    const std::string& name() const { return name_; }
    double pointSize() const { return pointSize_; }
    // The same face at another size.
    Font withSize(double pointSize) const { return Font(name_, pointSize); }
    FontAlias face() const { return resolveFontAlias(name_); }

    friend bool operator==(const Font&, const Font&) = default;

private:
    std::string name_;
    double pointSize_ = 17;
};

} // namespace platform
