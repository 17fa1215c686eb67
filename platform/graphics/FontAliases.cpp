#include "platform/graphics/FontAliases.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

constexpr std::string_view kSans = "DejaVu Sans";
constexpr std::string_view kSansCondensed = "DejaVu Sans Condensed";
constexpr std::string_view kMono = "DejaVu Sans Mono";
constexpr std::string_view kSerif = "DejaVu Serif";

struct Alias {
    std::string_view name;
    FontFace face;
};

// Names the screens use. Rounded display faces become bold sans, the digital clock face the
// monospaced one, so digits keep their width while a timer counts down.
constexpr Alias kAliases[] = {
    {"GROBOLD", {kSans, true}},
    {"GROBOLD-numbers", {kSansCondensed, true}},
    {"DS-Digital", {kMono, true}},
    {"HelveticaNeue-Light", {kSans, false}},
    {"HelveticaNeue", {kSans, false}},
    {"HelveticaNeue-Bold", {kSans, true}},
    {"HelveticaNeue-Medium", {kSans, true}},
    {"Helvetica", {kSans, false}},
    {"Helvetica-Bold", {kSans, true}},
    {"Helvetica-Oblique", {kSans, false}},
    {"ArialMT", {kSans, false}},
    {"Arial", {kSans, false}},
    {"Arial-BoldMT", {kSans, true}},
    {"ArialRoundedMTBold", {kSans, true}},
    {"MarkerFelt-Wide", {kSerif, true}},
    {"MarkerFelt-Thin", {kSerif, false}},
    {"Georgia", {kSerif, false}},
    {"Georgia-Bold", {kSerif, true}},
    {"TimesNewRomanPSMT", {kSerif, false}},
    {"Courier", {kMono, false}},
    {"Courier-Bold", {kMono, true}},
    {"CourierNewPSMT", {kMono, false}},
    // The platform's own interface faces.
    {"system", {kSans, false}},
    {"system-bold", {kSans, true}},
    {".HelveticaNeueUI", {kSans, false}},
    {".HelveticaNeueUI-Bold", {kSans, true}},
};

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

FontFace FontAliases::resolve(std::string_view fontName)
{
    for (const auto& alias : kAliases)
        if (alias.name == fontName)
            return alias.face;
    for (const auto& alias : kAliases)
        if (equalIgnoringCase(alias.name, fontName))
            return alias.face;
    return FontFace{kSans, false};
}

FontFace FontAliases::systemFont(bool bold)
{
    return resolve(bold ? "system-bold" : "system");
}

std::string FontAliases::pangoFamilyAndWeight(std::string_view fontName)
{
    FontFace face = resolve(fontName);
    std::string description(face.family);
    if (face.bold)
        description += " Bold";
    return description;
}

} // namespace platform
