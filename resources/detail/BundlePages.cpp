/*
 * Builds the bundle's text files in memory and appends each one, as a relative path with its
 * bytes, to the caller's list; nothing is written to disk here. The property list goes through
 * libplist, while the string tables and web pages are put together as plain text. Localized files
 * land in a folder per language, "en.lproj" and "de.lproj", under the same file name in both. The
 * functions share no state and can run in any order, and their two flags are unnamed because phone
 * and tablet get the same text.
 */
#include "resources/detail/BundlePages.h"

#include "resources/detail/LocalizedTexts.h"

#include <plist/plist.h>

#include <cstdlib>

namespace resgen::pages {

namespace {

// Copies exactly the characters of the view, without a terminating zero, so no stray byte ends up
// in the file.
Bytes bytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

} // namespace

// Builds a tree of plist nodes, turns it into XML and edits that text before storing it. A node
// put into a dictionary or array belongs to it from then on, so only the root is freed at the end;
// freeing a child as well would free it twice.
void infoPlist(std::vector<BundleFile>& out, bool, bool)
{
    plist_t root = plist_new_dict();
    auto setString = [](plist_t dict, const char* key, const char* value) {
        plist_dict_set_item(dict, key, plist_new_string(value));
    };
    setString(root, "CFBundleDevelopmentRegion", "en");
    setString(root, "CFBundleDisplayName", "Tuftin");
    setString(root, "CFBundleName", "Tuftin");
    setString(root, "CFBundleExecutable", "tuftin");
    setString(root, "CFBundleIdentifier", "org.tuftin.kitten");
    setString(root, "CFBundleVersion", "1.0");
    setString(root, "CFBundleShortVersionString", "1.0");
    setString(root, "CFBundlePackageType", "APPL");
    // These codes must match the language folders: a new language needs an entry here, a table in
    // `localizedTables` and a page in each `addLanguagePages` call.
    plist_t languages = plist_new_array();
    plist_array_append_item(languages, plist_new_string("en"));
    plist_array_append_item(languages, plist_new_string("de"));
    plist_dict_set_item(root, "CFBundleLocalizations", languages);
    // The first URL type's first scheme begins with "qz": the app's id towards the maker's grid.
    plist_t schemes = plist_new_array();
    plist_array_append_item(schemes, plist_new_string("qztuftin"));
    plist_t urlType = plist_new_dict();
    setString(urlType, "CFBundleURLName", "org.tuftin.kitten");
    plist_dict_set_item(urlType, "CFBundleURLSchemes", schemes);
    // An array even for a single entry, as the CFBundleURLTypes key holds a list of dictionaries,
    // each with its own list of schemes.
    plist_t urlTypes = plist_new_array();
    plist_array_append_item(urlTypes, urlType);
    plist_dict_set_item(root, "CFBundleURLTypes", urlTypes);
    char* xml = nullptr;
    uint32_t length = 0;
    // libplist allocates the buffer and reports its length. The text is copied into a string by
    // that length, and the buffer is released separately from the tree.
    plist_to_xml(root, &xml, &length);
    // The document type line names an outside address; the file reads the same without it.
    std::string text(xml, length);
    // Erases from the tag up to and including its line break, so no blank line stays behind. With
    // the tag at 39 and the line break at 144, 144 + 1 - 39 = 106 characters go. Text without the
    // tag is left as it is.
    size_t doctype = text.find("<!DOCTYPE");
    if (doctype != std::string::npos)
        text.erase(doctype, text.find('\n', doctype) + 1 - doctype);
    out.push_back({"Info.plist", bytesOf(text)});
    std::free(xml);
    plist_free(root);
}

// Makes one line of a .strings file, with key and value quoted by the same rule. The key Say "hi"
// with the value Hallo becomes "Say \"hi\"" = "Hallo"; and a line break. Bytes other than the
// quote, the backslash and the line feed pass through unchanged.
std::string stringsLine(std::string_view key, std::string_view value)
{
    auto quoted = [](std::string_view text) {
        std::string q = "\"";
        // Going byte by byte is enough for UTF-8: every byte of a multi-byte character is 0x80 or
        // above, so none can be taken for a quote, a backslash or a line feed.
        for (char c : text) {
            if (c == '"' || c == '\\')
                q += '\\';
            // A raw line feed is replaced by a backslash and the letter n; the `continue` keeps
            // the real one from being added as well.
            if (c == '\n') {
                q += "\\n";
                continue;
            }
            q += c;
        }
        return q + "\"";
    };
    return quoted(key) + " = " + quoted(value) + ";\n";
}

// Gives one file per table, with the lines in table order. Keys are not checked for repeats: a key
// listed twice gives two lines.
void strings(std::vector<BundleFile>& out, bool, bool)
{
    for (const auto& table : localizedTables()) {
        std::string text;
        for (const auto& entry : table.entries)
            text += stringsLine(entry.key, entry.value);
        out.push_back({std::string(table.language) + ".lproj/Localizable.strings", bytesOf(text)});
    }
}

namespace {

// A UTF-8 page for a web view, with its pictures named relative to the bundle.
Bytes htmlPage(std::string_view style, std::string_view bodyTag, std::string_view body)
{
    // Style, body tag and body go in as they are, without escaping, so callers pass finished CSS
    // and HTML. The body tag is the whole opening tag, which lets a page put a class on it. Style
    // and body should end with a line break of their own, since the closing tags follow directly.
    // The charset line matters for the German pages, whose umlauts are UTF-8 bytes.
    std::string page = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<style>\n";
    page += style;
    page += "</style>\n</head>\n";
    page += bodyTag;
    page += "\n";
    page += body;
    page += "</body>\n</html>\n";
    return bytesOf(page);
}

// A page in each language's folder: the bundle finds the user's before the English one.
struct LanguagePage {
    // The bare code, such as "de"; the ".lproj" ending is added when the path is built.
    const char* language;
    std::string body;
};

// Only the body differs between languages; style and body tag are shared, so a layout change
// reaches all of them at once. The name "about.html" with the language "de" gives the path
// "de.lproj/about.html".
void addLanguagePages(std::vector<BundleFile>& out, const std::string& name, std::string_view style,
                      std::string_view bodyTag, std::initializer_list<LanguagePage> pages) {
    for (const auto& page : pages)
        out.push_back({std::string(page.language) + ".lproj/" + name, htmlPage(style, bodyTag, page.body)});
}

} // namespace

// The tokens are DEVICE, STEP1 to STEP4 and mic_instruction_1 to mic_instruction_4, the last four
// being keys of the localized tables too. With "ipad" in place of DEVICE the `body.ipad` rules
// take hold: larger type, and the third step hidden. With "iphone" no such rule matches and all
// four steps show. New style or text must not contain a token, upper and lower case counting as
// different.
void micFixPage(std::vector<BundleFile>& out, bool, bool)
{
    // The help page's template: the device word, the four step texts and the four pictures are
    // put in by the page's controller; those tokens appear nowhere else.
    static const char kStyle[] = R"(body { margin: 0; padding: 16px; font-family: sans-serif; background: #e4f4ee; color: #5a3a22; }
h1 { font-size: 22px; text-align: center; }
.step { background: #fff8ec; border: 2px solid #d9964a; border-radius: 14px; margin: 12px 0; padding: 10px; }
.step p { font-weight: bold; margin: 0 0 8px 0; }
.step img { display: block; margin: 0 auto; max-width: 100%; }
body.ipad { padding: 40px; font-size: 20px; }
body.ipad h1 { font-size: 34px; }
body.ipad .phone-only { display: none; }
)";
    // One page per language: only the heading is the page's own; the steps come in the user's
    // language from the string table.
    static const char kSteps[] = R"(<div class="step"><p>STEP1</p><img src="mic_instruction_1" alt=""></div>
<div class="step"><p>STEP2</p><img src="mic_instruction_2" alt=""></div>
<div class="step phone-only"><p>STEP3</p><img src="mic_instruction_3" alt=""></div>
<div class="step"><p>STEP4</p><img src="mic_instruction_4" alt=""></div>
)";
    // The heading is made a std::string first, because two plain character arrays cannot be joined
    // with +. The steps are the same markup in both languages, so a token added there appears in
    // both pages.
    addLanguagePages(out, "micFixHtml.html", kStyle, "<body class=\"DEVICE\">",
                     {{"en", std::string("<h1>Let Tuftin hear you</h1>\n") + kSteps},
                      {"de", std::string("<h1>Lass Tuftin dich h\u00f6ren</h1>\n") + kSteps}});
}

// The body tag has no class here, so the `body.ipad` rules, which double the pictures from 44 to
// 88 pixels, apply only once that class is set on the shown page.
void aboutPage(std::vector<BundleFile>& out, bool, bool)
{
    static const char kStyle[] = R"(body { margin: 0; padding: 14px; font-family: sans-serif; color: #5a3a22; background: transparent; }
h2 { color: #d9772a; font-size: 18px; margin: 14px 0 6px 0; }
p { margin: 0 0 8px 0; line-height: 1.35; }
.row img { width: 44px; height: 44px; vertical-align: middle; margin-right: 8px; }
body.ipad { padding: 30px; font-size: 22px; }
body.ipad h2 { font-size: 30px; }
body.ipad .row img { width: 88px; height: 88px; }
)";
    addLanguagePages(
        out, "about.html", kStyle, "<body>",
        {
            {"en", R"(<h2>Talk to Tuftin</h2>
<p>Say something and Tuftin repeats it in a funny kitten voice. Tap the record button to make a video.</p>
<h2>Pet and poke</h2>
<p>Stroke the kitten to make it purr, tickle its feet, poke its belly, pull its cheeks.</p>
<h2>Take care of Tuftin</h2>
<p class="row"><img src="shower_ON@2x.png" alt="">Give a shower.</p>
<p class="row"><img src="hairdryer_ON@2x.png" alt="">Blow the fur dry.</p>
<p class="row"><img src="toothbrush_ON@2x.png" alt="">Brush the teeth: drag the brush around the mouth.</p>
<p class="row"><img src="toiletpaper_ON@2x.png" alt="">Roll the paper.</p>
<p>When all four are done, a new piece of the puzzle picture is waiting.</p>
<h2>Toothbrush timer</h2>
<p class="row"><img src="stopwatch@2x.png" alt="">The stopwatch brushes along with you for two minutes.</p>
)"},
            {"de",
             "<h2>Sprich mit Tuftin</h2>\n"
             "<p>Sag etwas, und Tuftin wiederholt es mit lustiger K\u00e4tzchenstimme. Tippe auf den "
             "Aufnahmeknopf, um ein Video zu machen.</p>\n"
             "<h2>Streicheln und anstupsen</h2>\n"
             "<p>Streichle das K\u00e4tzchen, damit es schnurrt, kitzle seine F\u00fc\u00dfe, stups seinen "
             "Bauch an, zieh an seinen Backen.</p>\n"
             "<h2>K\u00fcmmere dich um Tuftin</h2>\n"
             "<p class=\"row\"><img src=\"shower_ON@2x.png\" alt=\"\">Gib ihm eine Dusche.</p>\n"
             "<p class=\"row\"><img src=\"hairdryer_ON@2x.png\" alt=\"\">F\u00f6hne das Fell trocken.</p>\n"
             "<p class=\"row\"><img src=\"toothbrush_ON@2x.png\" alt=\"\">Putz die Z\u00e4hne: f\u00fchre "
             "die "
             "B\u00fcrste rund um den Mund.</p>\n"
             "<p class=\"row\"><img src=\"toiletpaper_ON@2x.png\" alt=\"\">Roll das Papier ab.</p>\n"
             "<p>Wenn alle vier erledigt sind, wartet ein neues Teil des Puzzlebilds.</p>\n"
             "<h2>Zahnputz-Stoppuhr</h2>\n"
             "<p class=\"row\"><img src=\"stopwatch@2x.png\" alt=\"\">Die Stoppuhr putzt zwei Minuten lang "
             "mit dir.</p>\n"},
        });
}

// The style fixes the icon at 24 by 24 pixels whatever the size of its image file, to sit in a
// line of 12 pixel text.
void footerPage(std::vector<BundleFile>& out, bool, bool)
{
    // Dark ink: the page lies transparent on the about screen's cream paper.
    static const char kStyle[] = R"(body { margin: 0; padding: 6px; font-family: sans-serif; font-size: 12px; color: #4a2c12;
       background: transparent; text-align: center; }
img { width: 24px; height: 24px; vertical-align: middle; border-radius: 5px; margin-right: 6px; }
)";
    // The picture lies at the bundle's root, the page's base.
    const std::string picture = "<img src=\"Icon-Small-50.png\" alt=\"\">";
    // The picture is a std::string, so each + makes a new body and both languages share one image
    // tag.
    addLanguagePages(
        out, "footer.html", kStyle, "<body>",
        {{"en", picture + "Tuftin \u00b7 a kitten to talk to, pet and care for\n"},
         {"de", picture + "Tuftin \u00b7 ein K\u00e4tzchen zum Reden, Streicheln und Umsorgen\n"}});
}

} // namespace resgen::pages
