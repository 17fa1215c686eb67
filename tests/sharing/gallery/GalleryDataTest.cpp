// The gallery's lists, the user's list and votes, and their archive.

#include "GalleryFixture.h"

#include "sharing/gallery/GalleryNames.h"

#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/testing/RunCommand.h"

#include <regex>

namespace gallery_test {
namespace {

// Covers the video lists read from JSON, the user's own list with its votes, and the archive that
// carries it to the next launch. Feeds fill the shared MediaList, updateMedia() records an up,
// down or flag in the shared MyMediaList, and flagged videos are then left out of later feeds.
// Tests imitate a relaunch by saving, resetting the sharing globals and asking for the shared list
// again. The save must come before the reset, because the reset drops what is only in memory.
class GalleryDataTest : public GalleryFixture {};

TEST_F(GalleryDataTest, VideoListsThatAreNotAnObjectGiveEmptyListsAndNoData) {
    auto lists = MediaList::sharedMediaList();
    // The first four are not objects at all. The last is an object without either list and has to
    // end the same way.
    const std::optional<platform::Value> values[] = {std::nullopt, platform::Value("lists"),
                                                     platform::Value(platform::Array{entry("a")}),
                                                     platform::Value(3), platform::Value(platform::Dictionary{})};
    for (const auto& value : values) {
        SCOPED_TRACE(value ? platform::Json::serialize(*value) : "missing");
        // Both lists are filled again in every round, so finding them empty afterwards proves that
        // the bad value cleared them.
        feed({entry("a")}, {entry("b")});
        ASSERT_TRUE(lists->isDataReady());
        lists->updateListWithJson(value);
        EXPECT_TRUE(lists->topList()->empty());
        EXPECT_TRUE(lists->newList()->empty());
        EXPECT_FALSE(lists->isDataReady());
        EXPECT_EQ(lists->mediaArray()[MediaList::kMyList], MyMediaList::sharedMyMediaList()->myList())
            << "the user's list is the very array of the saved list";
    }
    feed({}, {entry("b")});
    EXPECT_TRUE(lists->isDataReady()) << "the New list alone is enough";
}

TEST_F(GalleryDataTest, EntriesWithoutTitleThumbnailIdOrAddressAreDropped) {
    struct Case {
        const char* name;
        const char* key;
        std::optional<platform::Value> value; // nothing removes the key
        bool kept;
    };
    // Each case spoils one key of a complete entry. Text made only of white space counts as
    // missing, and a numeric id is refused, not turned into text.
    const Case cases[] = {
        {"complete", "title", platform::Value("Fine"), true},
        {"no videoUrl", "videoUrl", std::nullopt, false},
        {"title of spaces", "title", platform::Value("   "), false},
        {"title of line ends", "title", platform::Value(" \n\t\r"), false},
        {"empty thumbnail", "thumbnailUrl", platform::Value(""), false},
        {"no id", "videoId", std::nullopt, false},
        {"id not a text", "videoId", platform::Value(7), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = entry("v");
        if (c.value)
            e.set(c.key, *c.value);
        else
            e.erase(c.key);
        // The plain string beside the entry must be skipped without harming its neighbour, so a
        // kept entry gives 1 and a dropped one 0.
        const auto parsed = MediaList::parseList(platform::Array{e, platform::Value("not an entry")});
        EXPECT_EQ(parsed->size(), c.kept ? 1u : 0u);
    }
}

TEST_F(GalleryDataTest, NumbersReadAsIntegerValuesAndALoneEntryCountsAsOne) {
    auto e = entry("n");
    // Leading digits are enough: "1234 views" reads as 1234.
    e.set("viewCount", "1234 views");
    // The fraction is cut off, not rounded: 125.9 becomes 125, not 126.
    e.set("duration", 125.9);
    e.set("thumbsUpCount", 3);
    e.set("promoText", "Try it");
    e.set("impUrl", "http://i/1");
    MediaList::sharedMediaList()->updateListWithJson(
        platform::Value(platform::Dictionary{{"topList", e}, {"newList", platform::Array{entry("m")}}}));
    const auto& top = *MediaList::sharedMediaList()->topList();
    ASSERT_EQ(top.size(), 1u) << "a single object in place of an array is one entry";
    EXPECT_EQ(top[0]->viewCount, 1234);
    EXPECT_EQ(top[0]->duration, 125);
    EXPECT_EQ(top[0]->thumbsUp, 3);
    EXPECT_EQ(top[0]->thumbsDown, 0);
    EXPECT_EQ(top[0]->mediaUrl, "http://v.example.invalid/watch?feature=x&v=n");
    EXPECT_EQ(top[0]->promoText, "Try it");
    EXPECT_EQ(top[0]->promoUrl, std::nullopt);
    EXPECT_EQ(top[0]->impressUrl, "http://i/1");
}

TEST_F(GalleryDataTest, AFlaggedVideoNeverComesBack) {
    auto mine = MyMediaList::sharedMyMediaList();
    feed({entry("a"), entry("b")}, {entry("b"), entry("c")});
    // The three flags are up, down and flag, in that order. Index 1 of the top list is b, which is
    // also in the New list, so one flag has to act on both.
    mine->updateMedia(MediaList::sharedMediaList()->topList()->at(1), false, false, true);
    // Two updates show that the flag filters each feed, not just the first one after it was set.
    for (int update = 0; update < 2; ++update) {
        feed({entry("a"), entry("b")}, {entry("b"), entry("c")});
        EXPECT_EQ(ids(*MediaList::sharedMediaList()->topList()), (std::vector<std::string>{"a"}));
        EXPECT_EQ(ids(*MediaList::sharedMediaList()->newList()), (std::vector<std::string>{"c"}));
    }
    // Nor after the next launch.
    ASSERT_TRUE(MyMediaList::save(mine));
    SharingGlobals::resetForTesting();
    // Feeding only b leaves both lists empty if the flag was loaded from the archive, and with
    // empty lists no data is ready.
    feed({entry("b")}, {entry("b")});
    EXPECT_FALSE(MediaList::sharedMediaList()->isDataReady());
}

TEST_F(GalleryDataTest, ThumbsUpTwiceAddsOnceAndThumbsDownRemoves) {
    auto mine = MyMediaList::sharedMyMediaList();
    auto a = video("a");
    auto b = video("b");
    int thumbed = 0;
    // Bound to the object a, so the vote on b is not counted. The first up and the later down on a
    // make 2; the repeated up made through another object adds nothing.
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        gallery::kMediaThumbedNotification, a, [&](const platform::Notification&) { ++thumbed; });
    mine->updateMedia(a, true, false, false);
    mine->updateMedia(b, true, false, false);
    mine->updateMedia(video("a"), true, false, false); // the same video from a later list
    EXPECT_EQ(ids(*mine->myList()), (std::vector<std::string>{"b", "a"})) << "newest first, once";
    mine->updateMedia(a, false, true, false);
    EXPECT_EQ(ids(*mine->myList()), (std::vector<std::string>{"b"}));
    EXPECT_EQ(thumbed, 2) << "ups and downs of that video";
    // The later vote replaces the earlier one in the same row, so up is cleared when down is set.
    const auto row = mine->mediaReport()->rowForVideo("a");
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->thumbUp());
    EXPECT_TRUE(row->thumbDown());
    EXPECT_EQ(mine->mediaReport()->mediaReportRows().size(), 2u) << "one row per video";
    // The block refers to the local counter, so the observer must be gone before the test returns.
    platform::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(GalleryDataTest, RowFlagsPackIntoOneInteger) {
    struct Case {
        bool up, down, flag, dirty;
        int f;
    };
    // The expected values show the bits: down is 1, up 2, dirty 4 and flag 8. Up and dirty give 2
    // + 4 = 6, flag and dirty 8 + 4 = 12, and up with flag 2 + 8 = 10.
    const Case cases[] = {{true, false, false, true, 6}, {false, true, false, true, 5}, {false, false, true, true, 12},
                          {true, false, true, false, 10}, {false, false, false, false, 0}};
    for (const auto& c : cases) {
        auto row = MediaReportRow::initWithVideoId("v");
        row->setThumbUp(c.up, c.down);
        row->setFlag(c.flag);
        row->setDirty(c.dirty);
        EXPECT_EQ(row->flags(), c.f);
    }
}

TEST_F(GalleryDataTest, TheUserListAndItsRowsRoundTripThroughTheArchive) {
    auto mine = MyMediaList::sharedMyMediaList();
    auto a = MediaInfo::fromJson([&] {
        auto e = entry("a");
        e.set("viewCount", 42);
        e.set("duration", 65);
        e.set("thumbsUpCount", 3);
        e.set("thumbsDownCount", 1);
        e.set("promoText", "Play");
        e.set("promoUrl", "http://p/");
        e.set("clickUrl", "http://c/");
        e.set("impUrl", "http://i/");
        return e;
    }());
    mine->updateMedia(a, true, false, false);
    // One vote of each kind makes three rows in the order a, b, c, but only the thumbs up puts a
    // video into the user's list.
    mine->updateMedia(video("b"), false, false, true);
    mine->updateMedia(video("c"), false, true, false);
    ASSERT_TRUE(MyMediaList::save(mine));

    // An outside tool prints the saved file, so its format is checked without relying on the code
    // that wrote it. The tool has to be installed where the test runs.
    const auto printed = platform::testing::runCommand("plistutil -i '" + MyMediaList::filePath() + "'");
    ASSERT_EQ(printed.status, 0) << printed.output;
    // These class names and keys are part of the stored format, so renaming one in the code
    // changes what gets written to disk.
    for (const char* text : {"kMediaList", "MyMediaList", "MediaReport", "MediaReportRow", "MediaInfo", "videoid",
                             "kthumbnailUrl", "impressUrl"})
        EXPECT_NE(printed.output.find(text), std::string::npos) << text;
    EXPECT_TRUE(std::regex_search(printed.output, std::regex("<key>f</key>\\s*<integer>6</integer>")))
        << "a row with up and dirty archives as 6";

    SharingGlobals::resetForTesting();
    auto loaded = MyMediaList::sharedMyMediaList();
    // The old list is still held by mine, so its address cannot be reused and a different pointer
    // means a new object.
    ASSERT_NE(loaded, mine);
    ASSERT_EQ(ids(*loaded->myList()), (std::vector<std::string>{"a"}));
    const auto& b = *loaded->myList()->at(0);
    EXPECT_EQ(b.title, "Video a");
    EXPECT_EQ(b.thumbnailUrl, a->thumbnailUrl);
    EXPECT_EQ(b.viewCount, 42);
    EXPECT_EQ(b.duration, 65);
    EXPECT_EQ(b.thumbsUp, 3);
    EXPECT_EQ(b.thumbsDown, 1);
    EXPECT_EQ(b.promoUrl, "http://p/");
    EXPECT_EQ(b.clickUrl, "http://c/");
    EXPECT_EQ(b.impressUrl, "http://i/");
    const auto& report = *loaded->mediaReport();
    ASSERT_EQ(report.mediaReportRows().size(), 3u);
    // Rows keep their order and their dirty bit: 6 is up with dirty, 12 flag with dirty and 5 down
    // with dirty.
    EXPECT_EQ(report.mediaReportRows()[0]->flags(), 6);
    EXPECT_EQ(report.mediaReportRows()[1]->flags(), 12);
    EXPECT_EQ(report.mediaReportRows()[2]->flags(), 5);
    EXPECT_EQ(report.flaggedMedia(), (std::set<std::string>{"b"})) << "rebuilt from the rows";
    EXPECT_EQ(report.rowForVideo("c"), report.mediaReportRows()[2]) << "the index is rebuilt";
}

TEST_F(GalleryDataTest, ADamagedFileLoadsEmptyAndIsSetAsideBesideTheNewOne) {
    const std::string path = MyMediaList::filePath();
    const char* damaged[] = {"not a property list", ""};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // The reset has to come before the next request for the shared list, or the list already
        // in memory would be returned and the damaged file never read.
        SharingGlobals::resetForTesting();
        // Clears the copy set aside in the round before, so the one found below belongs to this
        // round.
        platform::FileSystem::removeItem(path + ".bad");
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(path, text));
        auto mine = MyMediaList::sharedMyMediaList();
        EXPECT_TRUE(mine->myList()->empty());
        EXPECT_TRUE(mine->mediaReport()->mediaReportRows().empty());
        // The damaged content is kept unchanged under the .bad name, so it is not lost when a new
        // list is saved.
        EXPECT_EQ(platform::FileSystem::readText(path + ".bad"), std::string(text));
        mine->updateMedia(video("a"), true, false, false);
        ASSERT_TRUE(MyMediaList::save(mine));
        EXPECT_EQ(platform::FileSystem::readText(path + ".bad"), std::string(text)) << "the save keeps it";
        EXPECT_TRUE(platform::FileSystem::exists(path));
    }
    // An archive of something else is no list either.
    SharingGlobals::resetForTesting();
    // This archive is readable and uses the expected key, but its root is a single MediaInfo.
    // Being able to decode the file is therefore not enough; the root must also be a list.
    ASSERT_TRUE(platform::KeyedArchiver::archiveRootObject(MediaInfo::fromJson(entry("x")), path, "kMediaList"));
    EXPECT_TRUE(MyMediaList::sharedMyMediaList()->myList()->empty());
    EXPECT_TRUE(platform::FileSystem::exists(path + ".bad"));
}

TEST_F(GalleryDataTest, ADelayedSaveWritesOnceASecondLater) {
    auto mine = MyMediaList::sharedMyMediaList();
    mine->updateMedia(video("a"), true, false, false);
    mine->saveMyListWithDelay();
    runFor(0.5);
    // Asking again restarts the delay. The first request at 0 would have written at 1.0, the
    // second at 0.5 moves that to 1.5. So there is no file at 1.499, and there is one at 1.501.
    mine->saveMyListWithDelay();
    runFor(0.999);
    EXPECT_FALSE(platform::FileSystem::exists(MyMediaList::filePath()));
    runFor(0.002);
    EXPECT_TRUE(platform::FileSystem::exists(MyMediaList::filePath()));
}

} // namespace
} // namespace gallery_test
