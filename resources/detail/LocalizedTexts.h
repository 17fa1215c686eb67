#pragma once

// The localized string tables: English (the help page's picture names) and German (every text
// the program looks up: the platform's own words and every screen's). Keys are the English texts.

#include <span>
#include <string_view>

namespace resgen {

struct LocalizedEntry {
    std::string_view key;
    std::string_view value;
};

struct LocalizedTable {
    std::string_view language; // "en" -> en.lproj
    std::span<const LocalizedEntry> entries;
};

std::span<const LocalizedTable> localizedTables();

} // namespace resgen
