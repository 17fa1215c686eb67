#pragma once

// StringsTable: a localized strings file, "<lang>.lproj/<table>.strings" in the bundle, in the
// text form
//     /* comment */  // comment
//     "key" = "value";
// UTF-8, with the escapes \" \\ \n \t \r and \Uxxxx (a UTF-16 code unit; a surrogate pair makes
// one character). A later entry for a key replaces an earlier one.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

class StringsTable {
public:
    // Nothing for text that is not a strings table; `error` then says where and why.
    static std::optional<StringsTable> parse(std::string_view text, std::string* error = nullptr);
    // Nothing when the file is missing or does not parse.
    static std::optional<StringsTable> readFile(const std::string& path, std::string* error = nullptr);

    const std::string* find(const std::string& key) const;
    std::size_t size() const { return entries_.size(); }

private:
    std::unordered_map<std::string, std::string> entries_;
};

} // namespace platform
