/*
 * Checks the built bundle as a reader of its files would find it: the checker's verdict, the
 * names, order and sizes of the archived frames, the coordinate tables, and the property list,
 * string tables, help pages and movies. The archive tests take their expectations from
 * folderTable() and archiveTable(), so a change to those tables changes what is demanded here.
 * Most read through the cached archiveEntries(), while one extracts an archive to disk. ASSERT
 * guards values that later lines depend on; EXPECT lets the remaining checks go on.
 */
#include "BundleFixture.h"

#include "resources/BundleChecker.h"
#include "resources/MediaCodec.h"

#include <archive.h>
#include <archive_entry.h>
#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace resgen::testing {
namespace {

TEST(BundleCheck, BuildTreeBundlePassesItsOwnCheck)
{
    BundleChecker checker(bundleDir(), true, true);
    std::ostringstream out;
    EXPECT_TRUE(checker.run(out)) << out.str();
    EXPECT_NE(out.str().find(": ok"), std::string::npos) << out.str();
}

// Builds a nearly empty bundle and expects several different complaints from a single run, so the
// checker has to carry on after the first problem it meets.
TEST(BundleCheck, ReportsMissingAndWrongFiles)
{
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.path() + "/SoundsM4A");
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the checker runs.
    std::ofstream(folder.path() + "/info.png") << "not a picture";
    BundleChecker checker(folder.path(), true, false);
    std::ostringstream out;
    EXPECT_FALSE(checker.run(out));
    std::string text = out.str();
    EXPECT_NE(text.find("unreadable image info.png"), std::string::npos);
    EXPECT_NE(text.find("missing image info@2x.png"), std::string::npos);
    EXPECT_NE(text.find("cannot open AnimationsTuftin.7z"), std::string::npos);
    EXPECT_NE(text.find("FAILED"), std::string::npos);
}

TEST(AnimationArchives, HoldOnlyNumberedFramesOfTheTableFolders)
{
    // One folder level, then exactly four digits and a picture extension: "tuftinTalkD/0000.jpg"
    // matches, "./tuftinTalkD/0000.jpg" and "tuftinTalkD/0.jpg" do not.
    const std::regex entry(R"(([A-Za-z_]+[A-Za-z])/([0-9]{4})\.(jpg|png))");
    // Whether a folder has a placement decides its picture format: PNG if it has one, JPEG if not.
    std::map<std::string, bool> coordinated;
    for (const FolderSpec& folder : folderTable())
        coordinated[std::string(folder.name)] = folder.placement != nullptr;
    for (const ArchiveSpec& spec : archiveTable()) {
        SCOPED_TRACE(std::string(spec.path));
        std::map<std::string, int> counts;
        std::string previous;
        for (const auto& [name, bytes] : archiveEntries(std::string(spec.path))) {
            if (name.ends_with("/coords.csv") || name.ends_with("/coordsIpad.csv"))
                continue; // the coordinated folders' tables, checked below
            std::smatch m;
            ASSERT_TRUE(std::regex_match(name, m, entry)) << name; // two levels, no dot-files, no prefix
            EXPECT_EQ(m[3] == "png", coordinated[m[1]]) << name;
            // Strictly ascending, so a duplicate name fails as well as a misplaced one.
            EXPECT_LT(previous, name) << "name order is play order";
            previous = name;
            // The count so far is the number the next frame must carry: the first must be 0000,
            // the second 0001, and a gap or a late start fails.
            EXPECT_EQ(std::atoi(m[2].str().c_str()), counts[m[1]]++) << name;
        }
        std::set<std::string> expected;
        for (const FolderSpec& folder : folderTable()) {
            expected.insert(std::string(folder.name));
            // The lookup adds a zero for a folder the archive lacks, which then falls short of any
            // positive minimum. Only expected names are added this way, so the loop below still
            // finds just the strangers.
            EXPECT_GE(counts[std::string(folder.name)], folder.minFrames) << folder.name;
        }
        for (const auto& [name, count] : counts)
            EXPECT_TRUE(expected.count(name)) << "unexpected folder " << name;
        // One frame stands for the archive's picture size.
        Pixels first = frame(spec.device, "tuftinTalkD", 0);
        EXPECT_EQ(first.width, spec.pixelWidth);
        EXPECT_EQ(first.height, spec.pixelHeight);
    }
}

// A missing entry is recorded as a failure and read as empty text.
std::string entryText(const std::string& archive, const std::string& name)
{
    for (const auto& [entry, bytes] : archiveEntries(archive))
        if (entry == name)
            return std::string(bytes.begin(), bytes.end());
    ADD_FAILURE() << "no " << name << " in " << archive;
    return {};
}

// The toilet game's kitten: transparent PNG frames of the placed size, one coordinate line per
// frame, and the kitten inside the screen's zone for it.
TEST(AnimationArchives, CoordinatedFoldersHoldPlacedPngFramesAndTheirCoordinates)
{
    // Counted so that the test cannot pass by skipping every folder; the total is checked at the
    // end.
    int coordinatedFolders = 0;
    for (const FolderSpec& folder : folderTable()) {
        if (!folder.placement)
            continue;
        ++coordinatedFolders;
        for (const ArchiveSpec& spec : archiveTable()) {
            SCOPED_TRACE(std::string(spec.path) + " " + std::string(folder.name));
            const bool phone = spec.device == Device::Phone;
            const auto& rect = placedRect(*folder.placement, spec.device);
            const std::string name(folder.name);
            const int frames = frameCount(spec.device, name);
            ASSERT_GE(frames, folder.minFrames);
            const std::string points = entryText(std::string(spec.path), name + "/coords.csv");
            const std::string pixels = entryText(std::string(spec.path), name + "/coordsIpad.csv");
            // Lines are separated, not terminated: 5 frames need 4 newlines and none after the
            // last line.
            EXPECT_EQ(std::count(points.begin(), points.end(), '\n'), frames - 1);
            EXPECT_NE(points.back(), '\n');
            // Only the first line is parsed, and it must equal the rectangle from the placement
            // exactly.
            std::istringstream first(points);
            double x = 0, y = 0, w = 0, h = 0;
            char comma = 0;
            first >> x >> comma >> y >> comma >> w >> comma >> h;
            EXPECT_EQ(std::vector<double>({x, y, w, h}), std::vector<double>({rect.x, rect.y, rect.w, rect.h}));
            std::istringstream retina(pixels);
            double rx = 0, ry = 0;
            retina >> rx >> comma >> ry;
            // On the phone the second table holds pixels, twice the points, so x = 200 is written
            // there as 400. On the tablet both tables carry the same numbers.
            EXPECT_EQ(rx, phone ? 2 * x : x);
            EXPECT_EQ(ry, phone ? 2 * y : y);
            // The kitten's touch zone; a 4-inch phone shows the frame 55 points lower.
            if (phone) {
                // With the 55 points added, the frame's lower edge has to stay above 395 in its
                // own coordinates.
                EXPECT_GT(x, 196);
                EXPECT_GT(y, 80);
                EXPECT_LT(y + h + 55, 450);
                EXPECT_LE(x + w, 320);
            } else {
                EXPECT_GT(x, 465);
                EXPECT_GT(y, 135);
                EXPECT_LT(y + h, 932);
                EXPECT_LE(x + w, 768);
            }
            // Frames are numbered from 0, so the last of 12 is 0011.
            char frameName[32];
            std::snprintf(frameName, sizeof frameName, "/%04d.png", frames - 1);
            std::optional<Pixels> last;
            for (const auto& [entry, bytes] : archiveEntries(std::string(spec.path)))
                if (entry == name + frameName)
                    last = ImageCodec::decodePng(bytes);
            ASSERT_TRUE(last);
            EXPECT_EQ(last->channels, 4);
            // The phone's pictures have two pixels per point, the tablet's one.
            EXPECT_EQ(last->width, static_cast<int>(phone ? 2 * w : w));
            EXPECT_EQ(last->height, static_cast<int>(phone ? 2 * h : h));
            // Byte 3 of a pixel is its alpha, which exists only because the picture has four
            // channels.
            EXPECT_EQ(last->at(0, 0)[3], 0) << "the corner is transparent";
            EXPECT_EQ(last->at(last->width / 2, last->height / 2)[3], 255) << "the kitten fills the middle";
        }
    }
    EXPECT_EQ(coordinatedFolders, 4);
}

// Unpacks the tablet archive to disk and looks at the result as a folder listing, which shows that
// the stored paths create their folders without further help.
TEST(AnimationArchives, ExtractIntoFoldersListedInPlayOrder)
{
    TemporaryFolder folder;
    archive* a = archive_read_new();
    archive_read_support_format_7zip(a);
    std::string path = bundleDir() + "/AnimationsTuftinIpad.7z";
    ASSERT_EQ(archive_read_open_filename(a, path.c_str(), 1 << 16), ARCHIVE_OK);
    archive_entry* e = nullptr;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
        // The stored path is relative, so it is rewritten to lie under the temporary folder; left
        // alone, the entry would be extracted into the working directory.
        std::string out = folder.path() + "/" + archive_entry_pathname(e);
        archive_entry_set_pathname(e, out.c_str());
        ASSERT_EQ(archive_read_extract(a, e, 0), ARCHIVE_OK);
    }
    archive_read_free(a);
    std::vector<std::string> listing;
    for (const auto& item : std::filesystem::directory_iterator(folder.path() + "/tuftinToothbrushD"))
        listing.push_back(item.path().filename().string());
    // A directory iterator promises no order. With four-digit names, sorting as text is also
    // sorting by number, so 43 files run from 0000 to 0042.
    std::sort(listing.begin(), listing.end());
    ASSERT_EQ(listing.size(), 43u);
    EXPECT_EQ(listing.front(), "0000.jpg");
    EXPECT_EQ(listing[42], "0042.jpg");
    std::vector<std::string> top;
    for (const auto& item : std::filesystem::directory_iterator(folder.path()))
        top.push_back(item.path().filename().string());
    // One item at the top for each folder in the table, so neither a stray file nor a missing
    // folder goes unnoticed unless both occur together.
    EXPECT_EQ(top.size(), folderTable().size());
}

// A null dictionary, an absent key and a value that is not a string all give empty text. The
// library hands out its own copy of the string, which is freed here after being copied; freeing
// null does nothing.
std::string stringValue(plist_t dict, const char* key)
{
    plist_t item = dict ? plist_dict_get_item(dict, key) : nullptr;
    char* value = nullptr;
    if (item && plist_get_node_type(item) == PLIST_STRING)
        plist_get_string_val(item, &value);
    std::string text = value ? value : "";
    std::free(value);
    return text;
}

TEST(BundleFiles, InfoPlistNamesTheAppAndItsQzScheme)
{
    auto bytes = readFile(bundleDir() + "/Info.plist");
    ASSERT_TRUE(bytes);
    plist_t root = nullptr;
    plist_from_xml(reinterpret_cast<const char*>(bytes->data()), static_cast<uint32_t>(bytes->size()), &root);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(stringValue(root, "CFBundleDisplayName"), "Tuftin");
    EXPECT_FALSE(stringValue(root, "CFBundleIdentifier").empty());
    EXPECT_FALSE(stringValue(root, "CFBundleVersion").empty());
    // This key has to be absent altogether; even a false value would fail.
    EXPECT_EQ(plist_dict_get_item(root, "UIApplicationExitsOnSuspend"), nullptr);
    // The nodes fetched from here on belong to root and go with it, while the scheme text is a
    // separate copy with its own free. The path is an array of URL types, its first dictionary,
    // then that dictionary's array of schemes.
    plist_t types = plist_dict_get_item(root, "CFBundleURLTypes");
    ASSERT_NE(types, nullptr);
    plist_t schemes = plist_dict_get_item(plist_array_get_item(types, 0), "CFBundleURLSchemes");
    ASSERT_NE(schemes, nullptr);
    char* scheme = nullptr;
    plist_get_string_val(plist_array_get_item(schemes, 0), &scheme);
    ASSERT_NE(scheme, nullptr);
    // Searching backwards from position 0 can match only there, so this asks whether the scheme
    // begins with "qz".
    EXPECT_EQ(std::string(scheme).rfind("qz", 0), 0u) << scheme;
    std::free(scheme);
    plist_free(root);
}

// Reads the "key" = "value"; lines of a strings table.
std::map<std::string, std::string> readStrings(const std::string& path)
{
    std::map<std::string, std::string> table;
    auto bytes = readFile(path);
    // An unreadable file gives an empty table, and the lookups in the tests then yield empty
    // strings that fail their checks.
    if (!bytes)
        return table;
    std::string text(bytes->begin(), bytes->end());
    std::istringstream lines(text);
    std::string line;
    // Takes the position of an opening quote and leaves it just past the closing one, ready for
    // the search for the value. A backslash takes the next character as it is, except that n
    // becomes a newline. The key "a\"b" is read as a"b, with its inner quote not ending it.
    auto unquote = [](const std::string& s, size_t& at) {
        std::string out;
        for (++at; at < s.size() && s[at] != '"'; ++at) {
            if (s[at] == '\\' && at + 1 < s.size()) {
                ++at;
                out += s[at] == 'n' ? '\n' : s[at];
            } else {
                out += s[at];
            }
        }
        ++at;
        return out;
    };
    while (std::getline(lines, line)) {
        size_t at = line.find('"');
        if (at == std::string::npos)
            continue;
        std::string key = unquote(line, at);
        // Starts after the key's closing quote, so the next quote found opens the value.
        at = line.find('"', at);
        table[key] = unquote(line, at);
    }
    return table;
}

TEST(BundleFiles, StringTablesGiveThePictureFormatsAndGermanTexts)
{
    auto en = readStrings(bundleDir() + "/en.lproj/Localizable.strings");
    EXPECT_EQ(en["mic_instruction_1"], "mic_instruction_1_en_%@.png");
    EXPECT_EQ(en["mic_instruction_2"], "mic_instruction_2_en_%@.png");
    EXPECT_EQ(en["mic_instruction_3"], "mic_instruction_3_en_%@.png");
    EXPECT_EQ(en["mic_instruction_4"], "mic_instruction_%@_4_en_%@.png");
    auto de = readStrings(bundleDir() + "/de.lproj/Localizable.strings");
    // For German only the presence of a text is checked, not its wording; a missing key reads as
    // empty and fails.
    for (const char* key : {"Show me", "FREE", "Toothbrush Timer", "No internet connection", "Want more toothpaste?",
                            "It's time to brush your teeth.", "2 min of tooth brushing to go\u2026",
                            "I can\u2019t hear you! I need microphone access.", "mic_instruction_4"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(de[key].empty());
    }
    EXPECT_EQ(de["mic_instruction_4"], en["mic_instruction_4"]) << "German pages use the bundled pictures";
}

TEST(BundleFiles, HelpPageTokensStandOnlyWhereTheyAreReplaced)
{
    auto bytes = readFile(bundleDir() + "/micFixHtml.html");
    ASSERT_TRUE(bytes);
    std::string page(bytes->begin(), bytes->end());
    // Moves on by one character after each hit and counts plain substrings, so "STEP" is also
    // found inside "STEP1".
    auto count = [&](const std::string& token) {
        int n = 0;
        for (size_t at = page.find(token); at != std::string::npos; at = page.find(token, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("DEVICE"), 1);
    // Four in total and one of each numbered token below means that no other "STEP" stands
    // anywhere in the page, where a plain text replacement would hit it too.
    EXPECT_EQ(count("STEP"), 4);
    for (const char* token : {"STEP1", "STEP2", "STEP3", "STEP4"})
        EXPECT_EQ(count(token), 1) << token;
    // The quotes are part of the token, so the same name without them does not count.
    for (const char* token : {"\"mic_instruction_1\"", "\"mic_instruction_2\"", "\"mic_instruction_3\"",
                              "\"mic_instruction_4\""})
        EXPECT_EQ(count(token), 1) << token;
    // The offline pictures the formats name exist for both devices.
    for (const char* device : {"iphone", "ipad"}) {
        for (int step = 1; step <= 3; ++step)
            EXPECT_TRUE(readFile(bundleDir() + "/mic_instruction_" + std::to_string(step) + "_en_" + device + ".png"));
        // The fourth picture's name carries an extra word before the number, in line with its
        // format, which has two places to fill instead of one.
        EXPECT_TRUE(readFile(bundleDir() + "/mic_instruction_mirrow_4_en_" + device + ".png"));
    }
    // Picture paths are looked up from the bundle's root, even for the footers that lie in a
    // language folder.
    for (const char* name : {"about.html", "en.lproj/footer.html", "de.lproj/footer.html"}) {
        auto html = readFile(bundleDir() + "/" + name);
        ASSERT_TRUE(html) << name;
        std::string text(html->begin(), html->end());
        // The group captures the path without its quotes. The iterator refers to both the text and
        // the expression, so they have to be named objects that outlive the loop.
        std::regex source(R"(src="([^"]+)\")");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), source); it != std::sregex_iterator(); ++it)
            EXPECT_TRUE(readFile(bundleDir() + "/" + (*it)[1].str())) << name << " shows " << (*it)[1];
    }
}

TEST(BundleFiles, TutorialMoviesKeepTheOverlayProportions)
{
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case& c : {Case{"puzzle_instructions.mp4", 204, 268}, Case{"puzzle_instructions_ipad.mp4", 432, 564}}) {
        SCOPED_TRACE(c.name);
        auto bytes = readFile(bundleDir() + "/" + c.name);
        ASSERT_TRUE(bytes);
        auto movie = MediaCodec::probeMovie(*bytes);
        ASSERT_TRUE(movie);
        EXPECT_EQ(movie->width, c.width);
        EXPECT_EQ(movie->height, c.height);
        EXPECT_GE(movie->frames, 30);
        // The expected codec follows from the encoder this build uses: H.264 with libx264, MPEG-4
        // with anything else.
        EXPECT_EQ(movie->codec, MediaCodec::movieEncoderName() == "libx264" ? "h264" : "mpeg4");
    }
}

} // namespace
} // namespace resgen::testing
