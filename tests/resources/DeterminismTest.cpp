/*
 * Runs the resource generator into temporary folders and compares what lands there. The same
 * selection is generated twice with different thread counts and the two trees are compared byte
 * for byte; a small selection is held against the bundle the build made; and a selection with an
 * unknown name has to fail before the output folder appears. Each run writes to a log that the
 * checks print or search.
 */
#include "BundleFixture.h"

#include "resources/Generator.h"

#include <algorithm>
#include <sstream>

namespace resgen::testing {
namespace {

// Keys are paths relative to the root, so trees in two different temporary folders can be matched
// by key. Directories get no entry of their own.
std::map<std::string, Bytes> filesUnder(const std::string& root)
{
    std::map<std::string, Bytes> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root))
        if (item.is_regular_file())
            files[std::filesystem::relative(item.path(), root).string()] = *readFile(item.path().string());
    return files;
}

std::vector<std::string> everyPainterOnce()
{
    // every image row (so every painter family), a folder of each kind of script, sounds of
    // each synthesiser family, and every other file
    std::vector<std::string> names;
    // The phone name stands for the whole row; the tablet name is used only where the row has no
    // phone name.
    for (const ImageSpec& image : imageTable())
        names.emplace_back(image.phoneName.empty() ? image.tabletName : image.phoneName);
    for (const char* name : {"tuftinTalkW", "tuftinShowerStartF", "tuftinToothbrushCloseUpFinishD", "video_ending",
                             "lol", "toothbrush_loop3", "blowdry_sync_1", "ting_ting", "tuftin_push_music.mp3"})
        names.emplace_back(name);
    for (const FileSpec& file : fileTable())
        names.emplace_back(file.name);
    return names;
}

TEST(Generator, TwoOnlyRunsOfEveryPainterGiveIdenticalBytes)
{
    TemporaryFolder a, b;
    std::ostringstream log;
    for (const TemporaryFolder* out : {&a, &b}) {
        GeneratorOptions options;
        options.outDir = out->path();
        options.only = everyPainterOnce();
        options.threads = out == &a ? 1 : 4; // the order work is done in must not matter
        ASSERT_TRUE(Generator(options).run(log)) << log.str();
    }
    auto first = filesUnder(a.path()), second = filesUnder(b.path());
    // Equal counts, together with each name of the first tree being found in the second, make the
    // two sets of names the same, so the loop walks one side only.
    EXPECT_EQ(first.size(), second.size());
    // Two empty trees would also compare equal; this catches a selection that generated little.
    EXPECT_GT(first.size(), 300u);
    for (const auto& [name, bytes] : first) {
        SCOPED_TRACE(name);
        // Has to come before the lookup with [], which would insert an empty entry for an absent
        // name.
        ASSERT_TRUE(second.count(name));
        const auto& other = second[name];
        if (bytes != other) {
            // Stops at the end of the shorter file, so when one file is a prefix of the other the
            // reported offset is the shorter size.
            const auto diff = std::mismatch(bytes.begin(), bytes.end(), other.begin(), other.end());
            ADD_FAILURE() << "sizes " << bytes.size() << " and " << other.size() << ", first difference at byte "
                          << (diff.first - bytes.begin());
        }
    }
}

TEST(Generator, OnlyRunMatchesTheBuildTreeBundle)
{
    TemporaryFolder out;
    GeneratorOptions options;
    options.outDir = out.path();
    // Images and sounds are chosen by name without extension, the plain file by its full name;
    // "info" alone gives three pictures.
    options.only = {"info", "shower_loop", "Info.plist"};
    std::ostringstream log;
    ASSERT_TRUE(Generator(options).run(log)) << log.str();
    for (const char* name : {"info.png", "info@2x.png", "info_ipad.png", "SoundsM4A/shower_loop.m4a", "Info.plist"}) {
        SCOPED_TRACE(name);
        auto made = readFile(out.path() + "/" + name);
        ASSERT_TRUE(made);
        EXPECT_TRUE(*made == *readFile(bundleDir() + "/" + name));
    }
    EXPECT_FALSE(std::filesystem::exists(out.path() + "/AnimationsTuftin.7z"));
}

TEST(Generator, OnlyWithAnUnknownNameFailsAndWritesNothing)
{
    TemporaryFolder out;
    GeneratorOptions options;
    // A folder below the temporary one, so its existence afterwards tells whether the run created
    // it.
    options.outDir = out.path() + "/bundle";
    // The valid name comes first, to show that it is not generated either.
    options.only = {"info", "no_such_thing"};
    std::ostringstream log;
    EXPECT_FALSE(Generator(options).run(log));
    EXPECT_NE(log.str().find("no_such_thing"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(options.outDir));
}

} // namespace
} // namespace resgen::testing
