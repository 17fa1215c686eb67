// The thumbnail cache, its size limit, and the impression and click requests.

#include "GalleryFixture.h"

#include "sharing/gallery/MediaInfoTableViewCell.h"

#include "shell/foundation/QZUtils.h"

#include "platform/graphics/Image.h"

namespace gallery_test {
namespace {

// Drives single thumbnail cells against the fake gallery server. A cell starts its work as soon as
// it is built, so a test scripts the server first, builds the cell, checks the state before any
// answer, and then calls settle() before it looks at files or request counts.
class GalleryThumbnailTest : public GalleryFixture {
protected:
    // Building the cell is enough to look up the thumbnail and send the impression; the tests rely
    // on this and often call nothing else on the cell.
    std::shared_ptr<MediaInfoTableViewCell> cellFor(const std::shared_ptr<MediaInfo>& info) {
        return MediaInfoTableViewCell::initWithStyle(platform::TableViewCellStyle::defaultStyle,
                                                     MediaInfoTableViewCell::kReuseIdentifier, info);
    }
};

TEST_F(GalleryThumbnailTest, TheKeyIsTheUrlWithoutSlashesAndColons) {
    // With the slashes gone the key is one flat file name, so a cached picture needs no subfolders
    // below the cache folder.
    EXPECT_EQ(MediaInfoTableViewCell::getKeyFromUrl("http://img.example:8080/a/b/1.jpg"), "httpimg.example8080ab1.jpg");
    EXPECT_EQ(MediaInfoTableViewCell::getIconStringPath(MediaInfoTableViewCell::getKeyFromUrl("http://h/x/y.jpg")),
              QZUtils::cachesPath("YoutubeThumbPreview") + "/httphxy.jpg");
    // Addresses that differ only in those characters share one file.
    EXPECT_EQ(MediaInfoTableViewCell::getKeyFromUrl("http://h/ab.jpg"),
              MediaInfoTableViewCell::getKeyFromUrl("http://h/a/b.jpg"));
}

TEST_F(GalleryThumbnailTest, AMissingThumbnailIsFetchedCachedAndShownThenReadFromTheCache) {
    auto info = video("t1");
    auto cell = cellFor(info);
    // Nothing has waited for the server yet, so this is the state a user sees while the request is
    // under way.
    EXPECT_EQ(cell->imgView()->image(), nullptr);
    EXPECT_TRUE(cell->activity()->isAnimating()) << "waiting for the thumbnail";
    settle();
    const std::string path = MediaInfoTableViewCell::getIconStringPath(MediaInfoTableViewCell::getKeyFromUrl(info->thumbnailUrl));
    // A missing file becomes empty data here, so it fails as a wrong size instead of throwing from
    // an empty optional.
    EXPECT_EQ(platform::FileSystem::readFile(path).value_or(platform::Data()).size(), GalleryFake::smallJpeg().size());
    ASSERT_NE(cell->imgView()->image(), nullptr);
    EXPECT_FALSE(cell->activity()->isAnimating());

    // A new record with the same id stands for the same video shown again. Its picture is checked
    // before settle(), so it can come only from the stored file; settle() then gives a stray
    // second request the chance to be counted.
    auto again = cellFor(video("t1"));
    EXPECT_NE(again->imgView()->image(), nullptr) << "straight from the cache";
    settle();
    EXPECT_EQ(server.hits(GalleryFake::kThumbRoute), 1);
}

// A thumbnail answer of a hundred megabytes fails as any failed thumbnail: nothing is cached and
// the row keeps waiting.
TEST_F(GalleryThumbnailTest, AHundredMegabyteThumbnailFailsAndNothingIsCached) {
    // The size must be refused in both forms: once the answer states its length up front, once
    // only the arriving bytes can show it.
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "announced" : "without a length");
        server.script(
            GalleryFake::kThumbRoute,
            {.contentType = "image/jpeg", .generatedLength = 100ULL * 1024 * 1024, .announced = announced});
        auto info = video(announced ? "big1" : "big2");
        auto cell = cellFor(info);
        settle();
        const std::string path = MediaInfoTableViewCell::getIconStringPath(
            MediaInfoTableViewCell::getKeyFromUrl(info->thumbnailUrl));
        EXPECT_FALSE(platform::FileSystem::exists(path));
        EXPECT_EQ(cell->imgView()->image(), nullptr);
        EXPECT_TRUE(cell->activity()->isAnimating());
    }
    // Looking at the whole folder also catches a partial download left under some other name than
    // the final path.
    EXPECT_TRUE(platform::FileSystem::contentsOfDirectory(MediaInfoTableViewCell::iconStorePath()).empty());
}

// Emptying is all or nothing: 5 MB stay untouched, but with 6 MB more the total of 11 MB passes
// the limit and the small older file goes together with the big one. The folder itself must
// remain.
TEST_F(GalleryThumbnailTest, TheCacheIsEmptiedAboveTenMegabytes) {
    const std::string folder = MediaInfoTableViewCell::iconStorePath();
    // No cell has run in this test, so the folder is made by hand before files are written into
    // it.
    ASSERT_TRUE(platform::FileSystem::createDirectories(folder));
    ASSERT_TRUE(platform::FileSystem::writeFileAtomically(folder + "/small", platform::Data(5 * 1024 * 1024, 'x')));
    MediaInfoTableViewCell::limitIconCacheSize();
    EXPECT_TRUE(platform::FileSystem::exists(folder + "/small")) << "5 MB stay";
    ASSERT_TRUE(platform::FileSystem::writeFileAtomically(folder + "/big", platform::Data(6 * 1024 * 1024, 'x')));
    MediaInfoTableViewCell::limitIconCacheSize();
    EXPECT_TRUE(platform::FileSystem::isDirectory(folder));
    EXPECT_TRUE(platform::FileSystem::contentsOfDirectory(folder).empty()) << "11 MB go";
}

TEST_F(GalleryThumbnailTest, ImpressionsGoOncePerVisitAndClicksEveryTime) {
    auto e = entry("i1");
    e.set("impUrl", server.url("/imp/i1"));
    e.set("clickUrl", server.url("/click/i1"));
    auto info = MediaInfo::fromJson(e);
    // Two cells and one repeated populate show the same record, yet one impression is expected.
    // What was sent must therefore be remembered outside the cell, in the shared media list that
    // is reset below.
    auto first = cellFor(info);
    auto second = cellFor(info);
    second->populateCellWithMedia(info);
    settle();
    EXPECT_EQ(server.hits(GalleryFake::kImpressionRoute), 1);
    MediaList::sharedMediaList()->resetVideoSentImpressUrls(); // the gallery closed
    cellFor(info);
    settle();
    EXPECT_EQ(server.hits(GalleryFake::kImpressionRoute), 2);

    for (int click = 0; click < 3; ++click) {
        // Settling inside the loop completes each click before the next, so three separate
        // requests are counted.
        first->sendAsyncClickRequest(*info);
        settle();
    }
    EXPECT_EQ(server.hits(GalleryFake::kClickRoute), 3);
    auto silent = MediaInfo::fromJson(entry("i2"));
    cellFor(silent)->sendAsyncClickRequest(*silent);
    settle();
    EXPECT_EQ(server.hits(GalleryFake::kClickRoute), 3) << "no click address, no request";
}

} // namespace
} // namespace gallery_test
