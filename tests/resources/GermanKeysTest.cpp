// Every text the code looks up in the string table by a name written in the source (a literal, a
// named constant or a table of them) has its German entry in the bundle the build made. A German
// user otherwise meets that text in English, on whichever screen no program run happened to visit.

#include "platform/core/Utf16.h"
#include "platform/foundation/data/StringsTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of the adjacent string literals starting at `at` (a '"'), with their escapes read;
// `at` ends past the last one.
std::string literalsAt(const std::string& source, std::size_t& at) {
    std::string out;
    while (at < source.size() && source[at] == '"') {
        for (++at; at < source.size() && source[at] != '"'; ++at) {
            if (source[at] != '\\') {
                out += source[at];
                continue;
            }
            const char escaped = source[++at];
            switch (escaped) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                out += platform::utf16ToUtf8(std::u16string(
                    1, static_cast<char16_t>(std::stoul(source.substr(at + 1, 4), nullptr, 16))));
                at += 4;
                break;
            case 'x': // a byte of UTF-8 spelt out
                out += static_cast<char>(std::stoul(source.substr(at + 1, 2), nullptr, 16));
                at += 2;
                break;
            default:
                out += escaped;
            }
        }
        ++at;
        while (at < source.size() && std::isspace(static_cast<unsigned char>(source[at])))
            ++at;
    }
    return out;
}

// Every text literal in the span (adjacent ones joined).
std::vector<std::string> literalsIn(const std::string& span) {
    std::vector<std::string> texts;
    for (std::size_t at = span.find('"'); at != std::string::npos; at = span.find('"', at))
        texts.push_back(literalsAt(span, at));
    return texts;
}

// The lookups the sources make: the names they pass, and the constants those names may stand for.
struct Lookups {
    std::map<std::string, std::set<std::string>> keys; // key -> where it is looked up
    std::map<std::string, std::vector<std::string>> constants;
    std::vector<std::pair<std::string, std::string>> namedKeys; // (constant, where)
};

void scan(const fs::path& file, const std::string& shown, Lookups& lookups) {
    const std::string source = readText(file);
    // `kName = "..."` and `kNames[] = {"...", ...}`.
    static const std::regex constant(
        R"(\b(k[A-Z]\w*)\s*(\[\s*\w*\s*\])?\s*=\s*(\{[^}]*\}|"(?:[^"\\]|\\.)*"(?:\s*"(?:[^"\\]|\\.)*")*))");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), constant); it != std::sregex_iterator();
         ++it) {
        auto& texts = lookups.constants[(*it)[1].str()];
        for (auto& text : literalsIn((*it)[3].str()))
            texts.push_back(std::move(text));
    }
    static const std::regex call(R"(\blocalized(String)?\()");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), call); it != std::sregex_iterator();
         ++it) {
        // The argument, up to its closing parenthesis.
        std::size_t at = static_cast<std::size_t>(it->position() + it->length());
        std::size_t end = at;
        for (int depth = 1; end < source.size() && depth > 0; ++end) {
            if (source[end] == '"')
                literalsAt(source, end), --end;
            else if (source[end] == '(')
                ++depth;
            else if (source[end] == ')')
                --depth;
        }
        const std::string argument = source.substr(at, end - at - 1);
        // A declaration of a function of that name, not a lookup.
        if (argument.find("const ") != std::string::npos ||
            argument.find("std::string&") != std::string::npos)
            continue;
        for (const auto& text : literalsIn(argument))
            lookups.keys[text].insert(shown);
        // Names compared in a condition choose the key; they are not one.
        static const std::regex comparison(R"([\w:]+\s*[!=]=\s*[\w:]+)");
        const std::string chosen = std::regex_replace(argument, comparison, "");
        static const std::regex name(R"(\bk[A-Z]\w*)");
        for (auto n = std::sregex_iterator(chosen.begin(), chosen.end(), name); n != std::sregex_iterator();
             ++n)
            lookups.namedKeys.emplace_back(n->str(), shown);
    }
}

TEST(GermanKeys, EveryTextLookedUpByNameHasItsGermanEntry) {
    const fs::path root = TUFTIN_SOURCE_DIR;
    Lookups lookups;
    // The subsystems as the build lists them, so a new one is read too.
    std::vector<std::string> folders{"platform"};
    std::stringstream subsystems(TUFTIN_SUBSYSTEM_FOLDERS);
    for (std::string folder; std::getline(subsystems, folder, ',');)
        folders.push_back(folder);
    folders.push_back("app");
    ASSERT_GT(folders.size(), 5u) << TUFTIN_SUBSYSTEM_FOLDERS;
    for (const auto& folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
                scan(entry.path(), fs::relative(entry.path(), root).string(), lookups);
        }
    }
    for (const auto& [name, where] : lookups.namedKeys) {
        const auto found = lookups.constants.find(name);
        // A constant of another kind (a number, a computed text) is not a key written in the source.
        if (found == lookups.constants.end())
            continue;
        for (const auto& text : found->second)
            lookups.keys[text].insert(where);
    }
    // The scan itself works: the keys it must find, from a literal, a constant and a table.
    for (const char* known : {"Back", "The toilet game cannot start", "STEP 1: Open Settings"})
        EXPECT_TRUE(lookups.keys.count(known)) << known;
    ASSERT_GT(lookups.keys.size(), 150u);

    std::string error;
    const auto german = platform::StringsTable::readFile(
        std::string(TUFTIN_TEST_BUNDLE_DIR) + "/de.lproj/Localizable.strings", &error);
    ASSERT_TRUE(german) << error;
    std::vector<std::string> missing;
    for (const auto& [key, where] : lookups.keys)
        if (!german->find(key))
            missing.push_back("\"" + key + "\" (" + *where.begin() + ")");
    EXPECT_TRUE(missing.empty()) << missing.size() << " texts without German, e.g. "
                                 << ::testing::PrintToString(missing);
}

} // namespace
