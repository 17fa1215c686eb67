/*
 * Turns a requested font name into a DejaVu family plus style flags. resolveFontAlias first tries
 * the name as an installed family with an optional style suffix, then looks for a whole-name match
 * in the alias table, and last falls back to the sans family, so it gives an answer for every
 * name. The comparisons work byte by byte and ignore case.
 */
#include "platform/graphics/FontAliases.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace platform {

namespace {

struct AliasEntry {
    std::string_view name;
    std::string_view family;
    bool bold;
    bool italic;
    bool condensed;
};

constexpr std::string_view kSans = "DejaVu Sans";
constexpr std::string_view kMono = "DejaVu Sans Mono";
constexpr std::string_view kSerif = "DejaVu Serif";

constexpr AliasEntry kAliases[] = {
    {kSystemFontName, kSans, false, false, false},
    {kBoldSystemFontName, kSans, true, false, false},
    {"GROBOLD", kSans, true, false, false},
    // Digits of the rounded display face: condensed so long numbers keep their width.
    {"GROBOLD-numbers", kSans, true, false, true},
    {"DS-Digital", kMono, false, false, false},
    {"HelveticaNeue-Light", kSans, false, false, false},
    {"Helvetica", kSans, false, false, false},
    {"Helvetica-Bold", kSans, true, false, false},
    {"HelveticaNeue-Bold", kSans, true, false, false},
    {"ArialRoundedMTBold", kSans, true, false, false},
    {"Arial-BoldMT", kSans, true, false, false},
    {"MarkerFelt-Wide", kSerif, true, false, false},
};

// The size test comes first because std::equal takes b's length on trust. The casts matter because
// std::tolower is undefined for negative char values, which bytes above 127 can be.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    // Adding on the left avoids text.size() - part.size(), which would wrap to a huge unsigned
    // number when part is the longer one.
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
        if (equalsIgnoringCase(text.substr(i, part.size()), part))
            return true;
    return false;
}

// "DejaVu Serif-BoldItalic" and the like: an installed family named directly, with its style.
std::optional<FontAlias> installedFace(std::string_view name) {
    for (std::string_view family : {kMono, kSerif, kSans}) {
        if (name.size() < family.size() || !equalsIgnoringCase(name.substr(0, family.size()), family))
            continue;
        // "DejaVu Sans Mono" also begins with "DejaVu Sans"; there the rest is " Mono", which has
        // no leading dash and is turned down. "DejaVu Serif-BoldItalic" leaves "-BoldItalic",
        // which sets both flags.
        const std::string_view style = name.substr(family.size());
        if (!style.empty() && style[0] != '-')
            continue;
        return FontAlias{std::string(family), containsIgnoringCase(style, "bold"),
                         containsIgnoringCase(style, "italic"), false};
    }
    return std::nullopt;
}

} // namespace

FontAlias resolveFontAlias(std::string_view name) {
    if (auto face = installedFace(name))
        return *face;
    for (const AliasEntry& e : kAliases)
        if (equalsIgnoringCase(e.name, name))
            return FontAlias{std::string(e.family), e.bold, e.italic, e.condensed};
    // Only the weight is read from an unknown name: "Foo-BoldItalic" comes back bold but upright.
    return FontAlias{std::string(kSans), containsIgnoringCase(name, "bold"), false, false};
}

} // namespace platform
