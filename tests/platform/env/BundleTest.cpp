/*
 * Checks how the main bundle finds resources, reads Info.plist and looks up localized strings, and
 * how StringsTable parses the text behind those strings. The bundle tests write real files below a
 * temporary folder and make it the main bundle. Which .lproj folder is used follows the preferred
 * languages in Locale, so tests switch language there and ask the same bundle again. The parser
 * tests work on text in memory and need no folder.
 */
#include "platform/foundation/files/Bundle.h"
#include "platform/core/Log.h"
#include "platform/foundation/data/StringsTable.h"
#include "platform/foundation/time/Locale.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder as the main bundle. The main path and the preferred languages
// are process-wide, so both are put back afterwards.
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        root_ = fs::temp_directory_path() / ("tuftin-bundle-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left files under the same name, and these would turn
        // up as resources.
        fs::remove_all(root_);
        fs::create_directories(root_);
        Bundle::setMainPath(root_.string());
    }
    void TearDown() override {
        Bundle::resetMain();
        Locale::resetCurrent();
        fs::remove_all(root_);
    }
    // Creates missing parent folders and replaces a file that already exists. The stream is a
    // temporary, so it is closed at the end of its statement and the text is on hand for the next
    // read. Binary mode keeps the bytes as given.
    void write(const std::string& relative, const std::string& text) {
        fs::path p = root_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    fs::path root_;
};

const char* kInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>CFBundleIdentifier</key><string>com.example.kitten</string>
  <key>UIApplicationExitsOnSuspend</key><false/>
  <key>CFBundleURLTypes</key>
  <array><dict><key>CFBundleURLSchemes</key><array><string>qz42</string></array></dict></array>
</dict>
</plist>
)";

} // namespace

TEST_F(BundleTest, ResourcePaths) {
    write("kitten.png", "x");
    write("images/bowl.png", "x");
    write("de.lproj/help.html", "x");
    write("en.lproj/help.html", "x");
    const std::string root = root_.string();
    Bundle& b = Bundle::main();
    EXPECT_EQ(b.bundlePath(), root);
    EXPECT_EQ(b.pathForResource("kitten", "png"), root + "/kitten.png");
    EXPECT_EQ(b.pathForResource("kitten", ".png"), root + "/kitten.png");
    EXPECT_EQ(b.pathForResource("kitten.png", ""), root + "/kitten.png");
    EXPECT_EQ(b.pathForResource("bowl", "png", "images"), root + "/images/bowl.png");
    // Subfolders aren't searched: bowl.png exists, but only under images, and is found only when
    // that folder is named.
    EXPECT_FALSE(b.pathForResource("bowl", "png"));
    EXPECT_FALSE(b.pathForResource("kitten", "jpg"));
    EXPECT_FALSE(b.pathForResource("", "png"));
    // Both paths with ".." would lead to the existing kitten.png, so the empty result comes from
    // refusing ".." and not from a missing file.
    EXPECT_FALSE(b.pathForResource("../kitten", "png", "images"));
    EXPECT_FALSE(b.pathForResource("kitten", "png", "images/.."));
    // Localized resources: the preferred language's folder, else English.
    EXPECT_EQ(b.pathForResource("help", "html"), root + "/en.lproj/help.html");
    // There is no de-AT folder; the region is dropped and de.lproj serves.
    Locale::setPreferredLanguages({"de-AT"});
    EXPECT_EQ(b.pathForResource("help", "html"), root + "/de.lproj/help.html");
}

TEST_F(BundleTest, InfoDictionary) {
    EXPECT_TRUE(Bundle::main().infoDictionary().empty());
    EXPECT_EQ(Bundle::main().bundleIdentifier(), "");
    write("Info.plist", kInfo);
    Bundle::setMainPath(root_.string()); // forget the missing file read above
    Bundle& b = Bundle::main();
    EXPECT_EQ(b.bundleIdentifier(), "com.example.kitten");
    ASSERT_TRUE(b.objectForInfoDictionaryKey("UIApplicationExitsOnSuspend"));
    // The default passed is true, so a false result can only come from the value stored in the
    // plist.
    EXPECT_FALSE(b.objectForInfoDictionaryKey("UIApplicationExitsOnSuspend")->asBool(true));
    EXPECT_EQ(b.objectForInfoDictionaryKey("CFBundleURLTypes")->at(0)["CFBundleURLSchemes"].at(0).asString(),
              "qz42");
    EXPECT_FALSE(b.objectForInfoDictionaryKey("Missing"));
    // An unreadable Info.plist reads as empty.
    write("Info.plist", "<plist><dict><key>broken");
    // Setting the path again drops the dictionary read before; without it the good values from the
    // first file would still be returned.
    Bundle::setMainPath(root_.string());
    EXPECT_TRUE(Bundle::main().infoDictionary().empty());
}

TEST_F(BundleTest, LocalizedStringsFallBackToEnglishThenTheKey) {
    write("en.lproj/Localizable.strings", "/* English */\n\"Settings\" = \"Settings\";\n\"OK\" = \"OK\";\n"
                                          "\"Only English\" = \"English text\";\n");
    write("de.lproj/Localizable.strings",
          "\"Settings\" = \"Einstellungen\"; // comment\n\"OK\" = \"OK!\";\n");
    write("de.lproj/Other.strings", "\"Settings\" = \"Andere\";\n");
    Bundle& b = Bundle::main();
    EXPECT_EQ(b.localizedString("Settings"), "Settings");
    // For each key the preferred languages are tried in order, then English, then the key itself
    // is returned.
    Locale::setPreferredLanguages({"fr", "de-DE"});
    EXPECT_EQ(b.localizedString("Settings"), "Einstellungen");    // no French table: the next language
    EXPECT_EQ(b.localizedString("Only English"), "English text"); // missing in German: English
    EXPECT_EQ(b.localizedString("Never translated"), "Never translated");
    EXPECT_EQ(b.localizedString("Settings", "Other"), "Andere");
    // The table "Missing" exists in no language, so the key comes back. The German "OK!" belongs
    // to Localizable and must not leak into another table.
    EXPECT_EQ(b.localizedString("OK", "Missing"), "OK");
    // A German table that does not parse counts as missing.
    write("de.lproj/Broken.strings", "\"Settings\" = \"Kaputt\"\n");
    // "Fine" shows that the German file was dropped as a whole: its one entry is readable up to
    // the absent semicolon, yet "Kaputt" isn't used.
    write("en.lproj/Broken.strings", "\"Settings\" = \"Fine\";\n");
    EXPECT_EQ(b.localizedString("Settings", "Broken"), "Fine");
}

TEST_F(BundleTest, ATextTheUsersLanguageLacksIsLoggedOnceNamingTheLanguageAndKey) {
    write("en.lproj/Localizable.strings", "\"Only English\" = \"English text\";\n");
    write("de.lproj/Localizable.strings", "\"Settings\" = \"Einstellungen\";\n");
    std::vector<std::string> lines;
    // The sink writes into the local vector by reference, so it has to be removed before the
    // vector goes out of scope. The loop uses only non-fatal checks, so a failing row still
    // reaches the removal at the end.
    const auto sink =
        platform::Log::addSink([&](platform::LogLevel, const std::string& text) { lines.push_back(text); });
    Bundle& b = Bundle::main();
    // The rows depend on their order: "Only English" is logged in the second row and must
    // therefore stay silent in the third.
    const struct {
        std::vector<std::string> languages;
        const char* key;
        bool logged;
    } cases[] = {
        {{"de-DE"}, "Settings", false},     // translated
        {{"de-DE"}, "Only English", true},  // shown in English
        {{"de-DE"}, "Only English", false}, // once a run
        {{"de-DE"}, "Never translated", true},
        {{"fr", "de"}, "Nowhere", true},      // no French table: German is the one read
        {{"en-GB"}, "Anything", false},       // English needs no entry
        {{"fr"}, "Missing in French", false}, // no table of the user's language but English
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Locale::setPreferredLanguages(c.languages);
        // Lines from the previous row would otherwise be counted again.
        lines.clear();
        b.localizedString(c.key);
        // The message names the language as "de" even when the user asked for de-DE, and holds the
        // key in quotes.
        const bool logged = lines.size() == 1 && lines[0].find("no de text") != std::string::npos &&
                            lines[0].find(std::string("\"") + c.key + "\"") != std::string::npos;
        EXPECT_EQ(logged, c.logged) << (lines.empty() ? "" : lines[0]);
        // Catches what the text match would miss, such as an unrelated line in a row that should
        // log nothing.
        EXPECT_EQ(lines.size(), c.logged ? 1u : 0u);
    }
    platform::Log::removeSink(sink);
}

TEST(StringsTableTest, ParsesTheTextForm) {
    // Starts with a UTF-8 byte order mark, which must not become part of the first key or stop the
    // parse.
    const char* text = "\xEF\xBB\xBF/* header\n comment */\n"
                       "\"quote\" = \"say \\\"hi\\\"\";\n"
                       "// line comment\n"
                       "\"lines\"=\"a\\nb\\tc\\\\d\";\n"
                       "  \"utf8\" = \"caf\xC3\xA9\" ;\n"
                       "\"escaped\" = \"\\U00e9\\UD83D\\UDE00\";\n"
                       "\"quote\" = \"later wins\";\n"
                       "\"a = b;\" = \"/* not a comment */\";\n";
    auto table = StringsTable::parse(text);
    ASSERT_TRUE(table);
    // Six entries but five keys, because "quote" appears twice and the later value replaces the
    // earlier one.
    EXPECT_EQ(table->size(), 5u);
    EXPECT_EQ(*table->find("quote"), "later wins");
    EXPECT_EQ(*table->find("lines"), "a\nb\tc\\d");
    EXPECT_EQ(*table->find("utf8"), "caf\xC3\xA9");
    // The two escapes D83D and DE00 are a surrogate pair and join into the single character
    // U+1F600, four bytes in UTF-8. Converting each half alone would give invalid text.
    EXPECT_EQ(*table->find("escaped"), "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(*table->find("a = b;"), "/* not a comment */");
    EXPECT_EQ(table->find("missing"), nullptr);
    // Text without entries is a valid, empty table, which differs from the failed parse that
    // malformed text gives.
    EXPECT_EQ(StringsTable::parse("")->size(), 0u);
    EXPECT_EQ(StringsTable::parse("// only a comment")->size(), 0u);
}

TEST(StringsTableTest, RejectsMalformedText) {
    const char* bad[] = {
        "\"a\" = \"b\"",        // no semicolon
        "\"a\" \"b\";",         // no equals sign
        "\"a\" = \"b;",         // unterminated value
        "a = \"b\";",           // unquoted key
        "/* open",              // unterminated comment
        "\"a\" = \"\\UD83D\";", // lone surrogate
        "\"a\" = \"\\U00g0\";", // bad hex
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(StringsTable::parse(text, &error));
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
}
