/*
 * Turns the text of a strings table, entries of the form "key" = "value"; with comments between
 * them, into a map from key to value. Reading a file loads its bytes and hands them to the parse
 * step, which runs a one-pass parser whose methods share one cursor into the text and one error
 * message. The first syntax error discards the whole table, so a caller gets every entry or none,
 * with the reason and line in the optional error string. Lookups then go straight to the finished
 * map.
 */
#include "platform/foundation/data/StringsTable.h"

#include <fstream>
#include <sstream>

namespace platform {

namespace {

// Picks the length by range and puts six bits in each byte after the first: U+00E9 becomes 0xC0 |
// 3 and 0x80 | 0x29, the bytes C3 A9. Surrogates are not checked here; quoted() joins or refuses
// them before calling.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") // a byte-order mark some editors write
            i_ = 3;
    }

    std::optional<std::unordered_map<std::string, std::string>> run() {
        std::unordered_map<std::string, std::string> entries;
        while (skipSpace()) {
            // The end of the text is accepted only here, between entries, so empty or comment-only
            // text gives an empty table, while a last entry without its semicolon fails.
            if (i_ >= s_.size())
                return entries;
            auto key = quoted();
            if (!key || !skipSpace() || !expect('=') || !skipSpace())
                return std::nullopt;
            auto value = quoted();
            if (!value || !skipSpace() || !expect(';'))
                return std::nullopt;
            // A key that appears twice keeps its later value.
            entries[*key] = std::move(*value);
        }
        // Reached only when skipSpace() met an unterminated comment.
        return std::nullopt;
    }

    std::string error() const { return error_ + " at line " + std::to_string(line()); }

private:
    // Counts newlines before the cursor, so the line reported is where parsing stopped: the
    // opening of an unterminated comment, but the end of the text for an unterminated string.
    int line() const {
        int n = 1;
        for (std::size_t k = 0; k < i_ && k < s_.size(); ++k)
            n += s_[k] == '\n';
        return n;
    }

    bool fail(const char* why) {
        if (error_.empty())
            error_ = why;
        return false;
    }

    // Skips white space and comments; false for an unterminated comment.
    bool skipSpace() {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++i_;
            } else if (s_.substr(i_, 2) == "//") {
                auto end = s_.find('\n', i_);
                i_ = end == std::string_view::npos ? s_.size() : end + 1;
            } else if (s_.substr(i_, 2) == "/*") {
                auto end = s_.find("*/", i_ + 2);
                // The cursor has not moved yet, which lets line() name the line where the comment
                // begins.
                if (end == std::string_view::npos)
                    return fail("unterminated comment");
                i_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    bool expect(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return fail(c == '=' ? "expected \"=\"" : "expected \";\"");
    }

    // Reads exactly four hex digits of either case and leaves the cursor after them. It sets no
    // message of its own; quoted() chooses one that fits the half being read.
    std::optional<std::uint32_t> hex4() {
        if (i_ + 4 > s_.size())
            return std::nullopt;
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            char c = s_[i_++];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0)
                return std::nullopt;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        return v;
    }

    // Needs the cursor on the opening quote and leaves it just past the closing one. Unescaped
    // bytes, line breaks included, are copied as they stand.
    std::optional<std::string> quoted() {
        if (i_ >= s_.size() || s_[i_] != '"') {
            fail("expected a quoted string");
            return std::nullopt;
        }
        ++i_;
        std::string out;
        while (i_ < s_.size()) {
            char c = s_[i_++];
            if (c == '"')
                return out;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (i_ >= s_.size())
                break;
            char e = s_[i_++];
            switch (e) {
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 'U':
            case 'u': {
                auto unit = hex4();
                if (!unit) {
                    fail("bad \\U escape");
                    return std::nullopt;
                }
                std::uint32_t cp = *unit;
                if (cp >= 0xD800 && cp <= 0xDBFF && s_.substr(i_, 2) == "\\U") {
                    i_ += 2;
                    auto low = hex4();
                    if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                        fail("bad surrogate pair");
                        return std::nullopt;
                    }
                    // Each half carries ten bits: \UD83D\UDE00 gives 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
                } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                    fail("lone surrogate");
                    return std::nullopt;
                }
                appendUtf8(out, cp);
                break;
            }
            default: // \" \\ and any other character stand for themselves
                out.push_back(e);
            }
        }
        fail("unterminated string");
        return std::nullopt;
    }

    // A view, not a copy: the text must outlive the parser. Entries are built as separate strings,
    // so the table does not depend on it.
    std::string_view s_;
    std::size_t i_ = 0;
    std::string error_;
};

} // namespace

std::optional<StringsTable> StringsTable::parse(std::string_view text, std::string* error) {
    Parser parser(text);
    auto entries = parser.run();
    if (!entries) {
        if (error)
            *error = parser.error();
        return std::nullopt;
    }
    StringsTable table;
    table.entries_ = std::move(*entries);
    return table;
}

std::optional<StringsTable> StringsTable::readFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto table = parse(text.str(), error);
    if (!table && error)
        *error = path + ": " + *error;
    return table;
}

// The pointer refers to the string inside the table, so it must not be used after the table is
// gone; nullptr means no such key, which differs from an empty value.
const std::string* StringsTable::find(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

} // namespace platform
