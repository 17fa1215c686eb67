/*
 * Drives the entries of a grid document from parsing to what the user sees: which apps are shown
 * and in what order, their icons and button picture, the pages, the links they open and the events
 * they record. Most tests set a device profile, parse a document straight into the shared grid,
 * and then look entries up by id; the button test also loads documents from the fake server. Order
 * matters, since picture addresses depend on both the display and the document. Icon loads run
 * through the main loop, so tests wait for a notice where a picture is expected and for the
 * request registry to empty where a failure is.
 */
#include "../grid/EntriesSupport.h"
#include "../grid/GridFixture.h"

#include "marketing/grid/QZAppsGridGroup.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/gridui/QZAppsGridUtils.h"
#include "marketing/detail/GridCacheName.h"
#include "marketing/detail/GridIconCache.h"

#include "shell/net/QZURLUtils.h"

#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/app/UrlOpener.h"

using namespace grid_test;
using platform::Array;
using platform::Dictionary;
using platform::DeviceProfile;

namespace {

class GridEntriesTest : public GridFixture {
protected:
    // The base fixture is set up first. The observer then notes the item of each icon notice in
    // posting order, so a test can check both how many notices came and which item sent the last
    // one.
    void SetUp() override {
        GridFixture::SetUp();
        iconToken_ = platform::NotificationCenter::defaultCenter().addObserver(
            QZAppsGridItem::kIconChangedNotification, nullptr, [this](const platform::Notification& n) {
                iconNotices.push_back(std::dynamic_pointer_cast<QZAppsGridItem>(n.object));
            });
    }
    void TearDown() override {
        // The observer captures this fixture, so it has to go before the fixture does.
        platform::NotificationCenter::defaultCenter().removeObserver(iconToken_);
        // Installed schemes and the orientation belong to the shared application and outlive a
        // test. Without putting them back, an app "installed" by one test would count as installed
        // in the next.
        platform::Application::shared().setInstalledSchemes({"http", "https", "mailto"});
        platform::Application::shared().setStatusBarOrientation(platform::InterfaceOrientation::portrait);
        GridFixture::TearDown();
    }
    // Parses the text as the cached document of the shared grid.
    void cached(const std::string& text) { ASSERT_TRUE(grid()->updateAppsGridWithJSONStr(text, true)); }
    // Searches the groups in order and returns the first match, or null when the id is absent.
    // Callers use the result directly, so the id must be in the document parsed last.
    std::shared_ptr<QZAppsGridItem> item(const std::string& appId) {
        for (const auto& entry : grid()->allGridItems())
            if (entry->appId() == appId)
                return entry;
        return nullptr;
    }
    // Kind and model are set separately so that they can disagree: a Phone kind with the model
    // "iPad2,1" stands for the phone build running on a tablet.
    static void device(DeviceProfile::Kind kind, std::optional<std::string> model = std::nullopt) {
        DeviceProfile profile(kind);
        profile.setModelIdentifier(std::move(model));
        DeviceProfile::setCurrent(profile);
    }
    // Waits for downloads that may fail, since a failed one posts no icon notice. Work that
    // follows the last answer can still be pending, so callers that check for silence also run the
    // loop until idle.
    bool requestsSettled() {
        return platform::testing::runMainLoopUntil([] { return QZAsyncHttpRequest::registeredRequestCount() == 0; });
    }
    // Counts requests for one exact picture name, which keeps the plain and the retina file of the
    // same icon apart.
    int imageHits(const std::string& name) {
        int hits = 0;
        for (const auto& request : primary.requests(MakerServer::kImageRoute))
            hits += request.path == "/img/" + name;
        return hits;
    }
    // Asks for the page count and then for each page, so the result reflects the device and
    // orientation in force at the call.
    std::vector<int> pageSizes() {
        std::vector<int> sizes;
        for (int page = 0; page < grid()->getGroupCount(); ++page)
            sizes.push_back(static_cast<int>(grid()->appsGridGroupForPage(page)->appsGridItems().size()));
        return sizes;
    }
    // Replaces the installed opener, so addresses are recorded and nothing is really opened. Call
    // it before the code that opens something.
    std::shared_ptr<platform::RecordingUrlOpener> opener() {
        auto recording = std::make_shared<platform::RecordingUrlOpener>();
        platform::Services::install<platform::UrlOpener>(recording);
        return recording;
    }

    // Holds the items themselves, so an entry stays alive here even after a later parse has
    // replaced the grid's own.
    std::vector<std::shared_ptr<QZAppsGridItem>> iconNotices;

private:
    platform::NotificationCenter::Token iconToken_{};
};

TEST_F(GridEntriesTest, InstallFlagsOrderAndAppClasses) {
    auto& application = platform::Application::shared();
    application.addInstalledScheme("qztuftin"); // the application can always open itself
    const std::string text = documentWith({
        {"own",
         Array{Dictionary{{"friendId", "qzpuppy"}, {"position", "1"}, {"ia", "1"}},
               Dictionary{{"friendId", "qzbunny"}, {"position", "2"}, {"ia", 1}},
               Dictionary{{"friendId", "qzfox"}, {"position", "3"}, {"ia", "yes"}},
               Dictionary{{"friendId", "qztuftinhd"}, {"position", "4"}, {"appClassId", "t"}, {"price", "2.99"}},
               Dictionary{{"friendId", "qztuftin"}, {"position", "9"}, {"appClassId", "t"}, {"price", "0"}},
               Dictionary{{"friendId", "qzhidden"}, {"position", "0"}, {"appClassId", "t"}, {"price", "5"}, {"hidden", "1"}},
               Dictionary{{"title", "no id"}}}},
        {"other",
         Array{Dictionary{{"friendId", "qzpaid"}, {"position", "1"}, {"appClassId", "c"}, {"price", 0.99}},
               Dictionary{{"friendId", "qzfree"}, {"position", "2"}, {"appClassId", "c"}}}},
    });
    // Installed flags, order and hidden editions are all checked on this one parse. In the "ia"
    // field the string "1" counts as installed, while the number 1 and the string "yes" do not.
    cached(text);
    EXPECT_TRUE(item("qzpuppy")->wasAppInstalledOnDevice()) << "the string \"1\"";
    EXPECT_FALSE(item("qzbunny")->wasAppInstalledOnDevice()) << "the number 1";
    EXPECT_FALSE(item("qzfox")->wasAppInstalledOnDevice());

    const auto& own = grid()->appsGridGroups().at(0)->appsGridItems();
    std::vector<std::string> order;
    for (const auto& entry : own)
        order.push_back(entry->appId());
    // This application's entry gets -100 and the other edition of its class -99, whatever the
    // document says (9 and 4). The rest keep their own positions 0, 1, 2 and 3, which gives this
    // order.
    EXPECT_EQ(order, (std::vector<std::string>{"qztuftin", "qztuftinhd", "qzhidden", "qzpuppy", "qzbunny", "qzfox"}));
    EXPECT_EQ(item("qztuftin")->positionInGrid(), -100);
    EXPECT_TRUE(item("qztuftin")->giftIconEnabled());
    EXPECT_EQ(item("qztuftinhd")->positionInGrid(), -99) << "its class's paid edition, shown";
    EXPECT_FALSE(item("qztuftinhd")->isAppHidden());
    EXPECT_EQ(item("qzhidden")->positionInGrid(), 0) << "hidden by the document: left as it is";
    EXPECT_TRUE(item("qzhidden")->isAppHidden());
    // The groups list 7 and 2 elements. Without the one that has no id, 8 remain, and hidden
    // entries are counted among them.
    EXPECT_EQ(grid()->allGridItems().size(), 8u) << "the element without friendId is dropped";

    // Another class: only the free edition until the paid one is installed.
    EXPECT_FALSE(item("qzfree")->isAppHidden());
    // Within a class the price tells the editions apart: 0.99 makes qzpaid the paid one, and
    // qzfree has no price at all.
    EXPECT_TRUE(item("qzpaid")->isAppHidden());
    application.addInstalledScheme("qzpaid");
    // Parsed again after the scheme is added, so that the choice between the two editions is made
    // with the paid one installed.
    cached(text);
    EXPECT_TRUE(item("qzfree")->isAppHidden());
    EXPECT_FALSE(item("qzpaid")->isAppHidden());

    // A negative price keeps the gift icon off.
    cached(documentWith({{"g", Array{Dictionary{{"friendId", "qztuftin"}, {"price", "-1"}}}}}));
    // The place at the front comes from being this application's entry and does not depend on the
    // price, which here turns off just the gift icon.
    EXPECT_EQ(item("qztuftin")->positionInGrid(), -100);
    EXPECT_FALSE(item("qztuftin")->giftIconEnabled());
    EXPECT_EQ(item("qztuftin")->getLongAppTitle(), "");
}

TEST_F(GridEntriesTest, PictureAddressesFollowTheDisplay) {
    // One row is a display, a document setting and an address, with the address that should be
    // asked for. Rows that expect their own input back matter as much as the others: they show
    // where no rewriting may happen.
    struct Case {
        DeviceProfile::Kind kind;
        std::optional<std::string> model;
        // Text pasted into the document as a string. In these rows it decides for tablets: with
        // "true" icon72 becomes icon144, with "false" it stays. The retina phone doubles its icons
        // even with "false".
        const char* icons2x;
        // Picks between two naming rules. Icons have a size directly before the extension (57 or
        // 72 in these rows), buttons a "_60" or "_120" suffix.
        bool icon;
        std::string url;
        std::string expected;
    };
    using K = DeviceProfile::Kind;
    // Just the size at the end of the file name changes: in "/57/icon57.png" the folder keeps its
    // 57 and the file becomes icon114.png, and a 57 in the query is left alone. Buttons can go
    // both ways: a retina tablet turns _120 into _240, the phone build on an iPad2,1 turns it into
    // _60, and a plain phone leaves it.
    const Case cases[] = {
        {K::RetinaPhone, {}, "false", true, "http://h/57/icon57.png", "http://h/57/icon114.png"},
        {K::RetinaPhone, {}, "false", true, "http://h/57/icon.png?s=57", "http://h/57/icon.png?s=57"},
        {K::Phone, {}, "false", true, "http://h/icon57.png", "http://h/icon57.png"},
        {K::RetinaPad, {}, "true", true, "http://h/72/icon72.png", "http://h/72/icon144.png"},
        {K::RetinaPad, {}, "false", true, "http://h/icon72.png", "http://h/icon72.png"},
        {K::RetinaPhone, {}, "false", false, "http://h/60/btn_60.png", "http://h/60/btn_120.png"},
        {K::RetinaPhone, {}, "false", false, "http://h/btn.png", "http://h/btn.png"},
        {K::RetinaPad, {}, "false", false, "http://h/btn_120.png", "http://h/btn_240.png"},
        {K::Phone, "iPad2,1", "false", false, "http://h/btn_120.png", "http://h/btn_60.png"},
        {K::Phone, {}, "false", false, "http://h/btn_120.png", "http://h/btn_120.png"},
    };
    for (const auto& c : cases) {
        // Both the display and the document feed into the rewriting, so each row sets the two
        // before it asks for an address.
        device(c.kind, c.model);
        cached(std::string(R"({"icons2x": ")") + c.icons2x + "\"}");
        EXPECT_EQ(QZAppsGrid::getRetinaImageUrl(c.url, c.icon), c.expected) << c.url << " " << static_cast<int>(c.kind);
    }
}

TEST_F(GridEntriesTest, OneIconAddressIsOneDownloadShownAtItsPointSize) {
    device(DeviceProfile::Kind::RetinaPhone);
    const std::string icon = primary.url("/img/icon57.png");
    cached(documentWith({{"g", Array{Dictionary{{"friendId", "qzpuppy"}, {"iconUrl", icon}},
                                     Dictionary{{"friendId", "qzbunny"}, {"iconUrl", icon}}}}}));
    // The item already reports the retina address, so both downloads and the cache file go by the
    // 114-pixel name.
    ASSERT_EQ(item("qzpuppy")->iconURL(), primary.url("/img/icon114.png"));
    // Both loads start before the main loop runs, so the second finds the first still under way.
    // Two items share one transfer, yet each must post a notice of its own.
    item("qzpuppy")->loadIconImageForIconUrl();
    item("qzbunny")->loadIconImageForIconUrl();
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return iconNotices.size() == 2; }));
    EXPECT_EQ(imageHits("icon114.png"), 1) << "joined into one transfer";
    EXPECT_EQ(imageHits("icon57.png"), 0);
    for (const auto& name : {"qzpuppy", "qzbunny"}) {
        const auto image = item(name)->iconImage();
        ASSERT_NE(image, nullptr) << name;
        EXPECT_EQ(image->size().width, 57) << "114 pixels at scale 2";
        EXPECT_EQ(image->scale(), 2);
    }
    EXPECT_TRUE(platform::FileSystem::exists(QZAppsGrid::imageCacheFilePath() + "/icon114.png"));

    // A new parse reads the cached file: no second download.
    cached(documentWith({{"g", Array{Dictionary{{"friendId", "qzfox"}, {"iconUrl", icon}}}}}));
    // Even with the file on disk this load finishes later and announces itself, so callers can
    // treat a cached icon and a downloaded one alike.
    item("qzfox")->loadIconImageForIconUrl();
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return iconNotices.size() == 3; }));
    EXPECT_EQ(iconNotices.back(), item("qzfox"));
    EXPECT_EQ(imageHits("icon114.png"), 1);
    // The synchronous load posts nothing.
    cached(documentWith({{"g", Array{Dictionary{{"friendId", "qzowl"}, {"iconUrl", icon}}}}}));
    // Passing false makes the load finish within the call: the picture is there on the next line,
    // with no main loop in between.
    item("qzowl")->loadIconImageForIconUrl(false);
    EXPECT_NE(item("qzowl")->iconImage(), nullptr);
    // Lets a notice that was wrongly queued come out before the count is compared.
    runUntilIdle();
    EXPECT_EQ(iconNotices.size(), 3u);
}

// An icon answer of a hundred megabytes fails as a failed download: no file in the cache, no
// picture, no notice; the item asks again next time.
TEST_F(GridEntriesTest, AHundredMegabyteIconFailsAndNothingIsCached) {
    // On a plain phone display the address is used as written, so the hits can be counted under
    // "huge.png".
    device(DeviceProfile::Kind::Phone);
    const std::string icon = primary.url("/img/huge.png");
    cached(documentWith({{"g", Array{Dictionary{{"friendId", "qzpuppy"}, {"iconUrl", icon}}}}}));
    // With an announced length the answer can be refused before its body is read; without one the
    // limit has to act while bytes arrive. Both must end the same way.
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "announced" : "without a length");
        primary.script(
            MakerServer::kImageRoute,
            {.contentType = "image/png", .generatedLength = 100ULL * 1024 * 1024, .announced = announced});
        item("qzpuppy")->loadIconImageForIconUrl();
        ASSERT_TRUE(requestsSettled());
        runUntilIdle();
        EXPECT_EQ(item("qzpuppy")->iconImage(), nullptr);
        EXPECT_TRUE(iconNotices.empty());
        EXPECT_FALSE(item("qzpuppy")->cachedIconImageExists());
    }
    // One hit for each round: the first failure is not remembered, so the second load went to the
    // server again.
    EXPECT_EQ(imageHits("huge.png"), 2);
    EXPECT_TRUE(platform::FileSystem::contentsOfDirectory(QZAppsGrid::imageCacheFilePath()).empty());
}

TEST_F(GridEntriesTest, HostileIconNamesStayInsideTheCache) {
    device(DeviceProfile::Kind::Phone);
    const std::string home = platform::Sandbox::home();
    // A list of the files before the loads. Comparing with it later shows what the loads wrote
    // anywhere below the home, including outside the cache folder.
    const auto before = filesBelow(home);
    const std::string base = primary.url("/img/");
    // Each address is paired with the extension its cache name should keep. They cover names that
    // decode to "..", hold an encoded slash or null byte, run to 306 characters (longer than the
    // 255 that common file systems allow), or are missing altogether.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {base + "..", ""},
        {base + "%2e%2e", ""},
        {base + "a%2Fb.png", ".png"},
        {base + "a%2F..%2F..%2Fescaped.png", ".png"},
        {base + "x%00y.png", ".png"},
        {base + std::string(300, 'a') + "57.png", ".png"},
        {primary.base(), ""},
    };
    Array items;
    for (std::size_t i = 0; i < cases.size(); ++i)
        items.push_back(Dictionary{{"friendId", "qz" + std::to_string(i)}, {"iconUrl", cases[i].first}});
    cached(documentWith({{"g", items}}));
    for (const auto& entry : grid()->allGridItems())
        entry->loadIconImageForIconUrl();
    ASSERT_TRUE(requestsSettled());
    runUntilIdle();
    std::set<std::string> expected;
    for (const auto& [url, extension] : cases) {
        // For such addresses the name is the SHA-1 of the whole address plus the extension. It has
        // a fixed length, holds no separators, and differs between addresses whose last part is
        // the same.
        const std::string name = QZURLUtils::sha1StringWithString(url) + extension;
        EXPECT_EQ(marketing::detail::gridCacheFileName(url), name) << url;
        expected.insert(name);
    }
    std::set<std::string> added;
    for (const auto& file : filesBelow(home))
        if (!before.contains(file)) {
            // The trailing slash matters in this comparison: without it, a sibling folder whose
            // name merely begins like the cache folder's would pass.
            EXPECT_TRUE(file.starts_with(QZAppsGrid::imageCacheFilePath() + "/")) << file;
            added.insert(std::filesystem::path(file).filename().string());
        }
    // The fake answers what it can route; whatever was written carries its hashed name.
    for (const auto& name : added)
        EXPECT_TRUE(expected.contains(name)) << name;
    // Makes sure that at least one file was written. With an empty set the loop above would pass
    // without having checked a name.
    EXPECT_TRUE(added.contains(QZURLUtils::sha1StringWithString(cases[5].first) + ".png")) << "the long name";
    // Ordinary names stay readable: the query and the fragment are cut off, and in the next line a
    // percent escape is decoded.
    EXPECT_EQ(marketing::detail::gridCacheFileName("http://h/a/icon57.png?x=1#f"), "icon57.png");
    EXPECT_EQ(marketing::detail::gridCacheFileName("http://h/a/my%20icon.png"), "my icon.png");
}

TEST_F(GridEntriesTest, FailedDownloadsAndBrokenFilesShowNothing) {
    device(DeviceProfile::Kind::Phone);
    cached(documentWith({{"g", Array{Dictionary{{"friendId", "qzpuppy"}, {"iconUrl", primary.url("/img/p57.png")}},
                                     Dictionary{{"friendId", "qzbunny"}, {"iconUrl", primary.url("/img/b57.png")}}}}}));
    // The script serves a single request. The first load gets the 500, and the second one further
    // down falls through to the normal picture.
    primary.script(MakerServer::kImageRoute, {.status = 500, .body = "down"});
    item("qzpuppy")->loadIconImageForIconUrl();
    ASSERT_TRUE(requestsSettled());
    runUntilIdle();
    EXPECT_EQ(item("qzpuppy")->iconImage(), nullptr);
    EXPECT_FALSE(item("qzpuppy")->cachedIconImageExists());
    EXPECT_TRUE(iconNotices.empty());
    item("qzpuppy")->loadIconImageForIconUrl();
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return iconNotices.size() == 1; }));
    EXPECT_EQ(imageHits("p57.png"), 2) << "the next load fetches again";

    // A cached file that does not decode.
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::imageCacheFilePath() + "/b57.png", "not a png"));
    // The unreadable file was in place before this first load, so the item takes the path from
    // disk and not the one over the network.
    item("qzbunny")->loadIconImageForIconUrl();
    EXPECT_TRUE(item("qzbunny")->loadingIconFromDisk());
    // A file that fails to decode posts no notice, so the end of the load can be seen just in this
    // flag. The item is looked up again on each turn of the loop.
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return !item("qzbunny")->loadingIconFromDisk(); }));
    EXPECT_EQ(item("qzbunny")->iconImage(), nullptr);
    EXPECT_EQ(iconNotices.size(), 1u);
    EXPECT_EQ(imageHits("b57.png"), 0) << "a cached file is never fetched again";
}

// A server's icons may be pictures of any size or no picture at all: only icon-sized pictures
// are cached, and what is shown is scaled to the tile.
TEST_F(GridEntriesTest, OnlyIconSizedPicturesAreCachedAndShownAtTheirTile) {
    device(DeviceProfile::Kind::RetinaPhone);
    // Eight mebibytes that are not a picture, sent below under the type image/png, so a check of
    // the content type alone would let them through.
    const auto junk = std::string(8 * 1024 * 1024, 'j');
    cached(documentWith({{"g", Array{Dictionary{{"friendId", "qzhuge"}, {"iconUrl", primary.url("/img/big4096.png")}},
                                     Dictionary{{"friendId", "qzjunk"}, {"iconUrl", primary.url("/img/junk57.png")}},
                                     Dictionary{{"friendId", "qzwide"}, {"iconUrl", primary.url("/img/w400.png")}}}}}));
    item("qzhuge")->loadIconImageForIconUrl();
    // The huge picture has to finish before the script is set. Otherwise its request could take
    // the junk answer that is meant for qzjunk.
    ASSERT_TRUE(requestsSettled());
    primary.script(MakerServer::kImageRoute, {.body = junk, .contentType = "image/png"});
    item("qzjunk")->loadIconImageForIconUrl();
    ASSERT_TRUE(requestsSettled());
    runUntilIdle();
    for (const char* name : {"qzhuge", "qzjunk"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(item(name)->iconImage(), nullptr);
        EXPECT_FALSE(item(name)->cachedIconImageExists());
    }
    EXPECT_TRUE(iconNotices.empty());

    // 400 pixels from the server; the tile is 57 points at 2x.
    item("qzwide")->loadIconImageForIconUrl();
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return iconNotices.size() == 1; }));
    const auto shown = item("qzwide")->iconImage();
    ASSERT_NE(shown, nullptr);
    // The 400 pixels are scaled to 57 points times 2, which is 114. The address does not end in a
    // tile size, so it was fetched as written and the scaling took place in the app.
    EXPECT_EQ(shown->pixelWidth(), 114);
    EXPECT_EQ(shown->size().width, 57);
    EXPECT_TRUE(item("qzwide")->cachedIconImageExists());
}

// What an older version left in the cache (junk, and more than the total) goes at the next start,
// the least recently written first; what is left still shows.
TEST_F(GridEntriesTest, TheIconCacheKeepsItsTotalDroppingTheOldestFirst) {
    device(DeviceProfile::Kind::RetinaPhone);
    const std::string folder = QZAppsGrid::imageCacheFilePath();
    // No download has run yet, so the folder is created by hand before the files are placed in it.
    ASSERT_TRUE(platform::FileSystem::createDirectories(folder));
    // 40 icons of a mebibyte each (a real 57-pixel picture, padded after its end).
    auto icon = platform::Image::filled(57, 57, platform::Color::white())->encodePng();
    icon.resize(1024 * 1024, 0);
    Array items;
    for (int i = 0; i < 40; ++i) {
        // Gives icon100.png to icon139.png. No name ends in 57, so the retina rule leaves the
        // addresses alone and they match the files on disk.
        const std::string name = "icon" + std::to_string(100 + i) + ".png";
        ASSERT_TRUE(platform::FileSystem::writeFileAtomically(folder + "/" + name, icon));
        // One second apart, with icon 0 the oldest. The order of removal depends on these dates,
        // and files written in a quick loop might otherwise share one.
        platform::FileSystem::setModificationDate(folder + "/" + name, 1000.0 + i);
        items.push_back(Dictionary{{"friendId", "qz" + std::to_string(i)}, {"iconUrl", "http://h/57/" + name}});
    }
    // Written last and not backdated, so it is not the oldest file. It has to go because of what
    // it is, not because of its age.
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(folder + "/junk.png", std::string(8 * 1024 * 1024, 'j')));
    cached(documentWith({{"g", items}}));

    grid()->preloadGridItemImages();
    // 40 icons of 1 MiB are cut to 32, and each one left posts a notice. The number is fixed here
    // while the limit below comes from kMaxFolderBytes, so a change of that limit needs a new
    // count here and a new bound in place of 8 in the last loop.
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return iconNotices.size() == 32; }));
    runUntilIdle();
    EXPECT_FALSE(platform::FileSystem::exists(folder + "/junk.png"));
    std::uint64_t total = 0;
    for (const auto& name : platform::FileSystem::contentsOfDirectory(folder))
        total += platform::FileSystem::fileSize(folder + "/" + name).value_or(0);
    EXPECT_LE(total, marketing::detail::GridIconCache::kMaxFolderBytes);
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        // The eight oldest, 0 to 7, lose both file and picture; 8 to 39 keep both.
        EXPECT_EQ(item("qz" + std::to_string(i))->cachedIconImageExists().has_value(), i >= 8);
        EXPECT_EQ(item("qz" + std::to_string(i))->iconImage() != nullptr, i >= 8);
    }
}

TEST_F(GridEntriesTest, StoreGiftAndDevicePagesOpenThroughTheProxy) {
    auto opened = opener();
    const auto storeItems = Array{Dictionary{{"friendId", "qzpuppy"}, {"storeUrl", "https://s.example/app?ID=123&x=1"}},
                                  Dictionary{{"friendId", "qzbunny"}, {"storeUrl", "https://s.example/app/55"}}};
    // The format is filled as text: only the first "%@" is replaced.
    cached(documentWith({{"g", storeItems}}, Dictionary{{"giftUrl", "https://gift.example/%@?a=%n%s"}}));
    // The store number is read after "id=" in either case and ends at the "&", so "ID=123&x=1"
    // gives 123. The %n and %s stay as they are, which shows that the address is not used as a
    // printf format.
    EXPECT_EQ(item("qzpuppy")->appStoreGiftUrl(), "https://gift.example/123?a=%n%s");
    cached(documentWith({{"g", storeItems}}, Dictionary{{"giftUrl", "https://gift.example/%@?a=100%25"}}));
    EXPECT_TRUE(item("qzpuppy")->openAppStoreGiftUrl());
    EXPECT_FALSE(item("qzbunny")->openAppStoreGiftUrl()) << "no \"id=\"";
    EXPECT_TRUE(item("qzpuppy")->openAppStoreUrl());
    EXPECT_FALSE(item("qzpuppy")->openAppDeviceUrl()) << "not installed";
    platform::Application::shared().addInstalledScheme("qzpuppy");
    // The scheme was added after the parse and is still found, so this check is made when the page
    // is opened.
    EXPECT_TRUE(item("qzpuppy")->openAppDeviceUrl());
    // Refused calls must leave no trace: of the five tries, the three that returned true are
    // listed, in the order they were made.
    EXPECT_EQ(opened->openedUrls(), (std::vector<std::string>{"https://gift.example/123?a=100%25",
                                                              "https://s.example/app?ID=123&x=1", "qzpuppy://"}));
    cached(documentWith({{"g", Array{Dictionary{{"friendId", "qzpuppy"}, {"storeUrl", "https://s.example/?id=7"}}}}}));
    // The entry has a usable id this time, so the refusal comes from the document. The gift
    // address of the one parsed before must not linger.
    EXPECT_FALSE(item("qzpuppy")->openAppStoreGiftUrl()) << "no \"giftUrl\"";
}

TEST_F(GridEntriesTest, PagesFitTheScreenAndFindTheHomePage) {
    device(DeviceProfile::Kind::RetinaPhone);
    cached(documentWith({{"big", plainItems("qzb", 20)}, {"nine", plainItems("qzn", 9, {4})},
                         {"ten", plainItems("qzt", 10, {4})}}));
    // A page holds 9. The 20 entries become 9, 9 and 2. The group of nine fits and is kept whole;
    // the group of ten is too large and is split without its entry marked by {4}, which leaves 9
    // for one page.
    EXPECT_EQ(pageSizes(), (std::vector<int>{9, 9, 2, 9, 9}));
    EXPECT_EQ(grid()->appsGridGroupForPage(1)->groupId(), "big");
    EXPECT_EQ(grid()->appsGridGroupForPage(4)->groupId(), "ten");
    // The last page is 4, so 5 yields no value, which differs from an empty page. Page -1 stands
    // for the whole grid: 20 + 9 + 10 = 39 entries, the marked ones included.
    EXPECT_EQ(grid()->getGridItemsForPage(5), std::nullopt);
    EXPECT_EQ(grid()->getGridItemsForPage(-1)->size(), 39u);
    EXPECT_EQ(grid()->homeGroup(), 0);

    auto& application = platform::Application::shared();
    application.setStatusBarOrientation(platform::InterfaceOrientation::landscapeLeft);
    // With 8 a page the group of nine no longer fits whole, so it loses its marked entry and fills
    // one page with 8. The group of ten has 9 left, giving 8 and 1.
    EXPECT_EQ(pageSizes(), (std::vector<int>{8, 8, 4, 8, 8, 1})) << "a phone in landscape: 8 a page";
    EXPECT_TRUE(grid()->landscapeMode());
    device(DeviceProfile::Kind::RetinaPad);
    application.setStatusBarOrientation(platform::InterfaceOrientation::portrait);
    EXPECT_EQ(pageSizes(), (std::vector<int>{9, 9, 2, 9, 9}));
    application.setStatusBarOrientation(platform::InterfaceOrientation::landscapeRight);
    // Kept so that the same object can be compared after the sizes have been asked for again:
    // equal sizes alone would not show whether the pages were built anew.
    const auto page = grid()->appsGridGroupForPage(0);
    EXPECT_EQ(pageSizes(), (std::vector<int>{9, 9, 2, 9, 9})) << "a tablet stays in portrait";
    EXPECT_EQ(grid()->appsGridGroupForPage(0), page) << "not rebuilt";

    // The home page: this application's, else the tablet edition's on a tablet running the
    // phone build, else 0.
    auto withEntry = [](const std::string& id) {
        // Group "b" has 13 entries and so takes two pages, 9 and 4, after the single page of group
        // "a". Position 50 puts the added entry last, on page 2, unless it is moved to the front
        // for being this application's own.
        auto items = plainItems("qzx", 12);
        items.push_back(Dictionary{{"friendId", id}, {"position", "50"}});
        return documentWith({{"a", plainItems("qza", 3)}, {"b", items}});
    };
    device(DeviceProfile::Kind::RetinaPhone);
    application.setStatusBarOrientation(platform::InterfaceOrientation::portrait);
    cached(withEntry("qztuftin"));
    EXPECT_EQ(grid()->getGroupCount(), 3);
    EXPECT_EQ(grid()->homeGroup(), 1) << "this application's entry leads its group";
    // Now the phone build on a tablet. The tablet edition's entry keeps position 50, so the home
    // page is 2, the second page of its group.
    device(DeviceProfile::Kind::Phone, "iPad2,1");
    cached(withEntry("qztuftinipad"));
    EXPECT_EQ(grid()->getGroupCount(), 3);
    EXPECT_EQ(grid()->homeGroup(), 2);
    device(DeviceProfile::Kind::RetinaPhone);
    cached(withEntry("qztuftinipad"));
    grid()->getGroupCount();
    // The same document on a real phone: the tablet edition does not count there, and the home
    // page falls back to the first.
    EXPECT_EQ(grid()->homeGroup(), 0);
}

// Notes when the delegate is called, by the same clock that stamps the notices in the test below,
// so the delay between the two can be measured.
class RecordingDelegate : public QZAppsGridDelegate {
public:
    bool gridIconIsAvailable() override {
        calls.push_back(platform::Clock::shared().now());
        return true;
    }
    std::vector<double> calls;
};

TEST_F(GridEntriesTest, GridButtonPictureIsFetchedOnceAndAnnounced) {
    device(DeviceProfile::Kind::RetinaPhone);
    auto delegate = std::make_shared<RecordingDelegate>();
    grid()->setDelegate(delegate);
    std::vector<double> notices;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        QZAppsGrid::kGridButtonIconChangedNotification, nullptr,
        [&](const platform::Notification&) { notices.push_back(platform::Clock::shared().now()); });

    // "disabled" starts nothing.
    cached(documentWith({{"g", Array{Dictionary{{"friendId", "qztuftin"}, {"gridButtonUrl", "disabled"}}}}}));
    // Filled in by the call. It tells a button that the document switches off from one whose
    // picture has just not arrived yet, as both return null.
    bool disabled = false;
    EXPECT_EQ(grid()->getGridItemButtonImage(grid()->getGridItems(), true, &disabled), nullptr);
    EXPECT_TRUE(disabled);
    cached(documentWith({{"g", Array{Dictionary{{"friendId", "qztuftin"}, {"gridButtonUrl", " "}}}}}));
    EXPECT_EQ(grid()->getGridItemButtonImage(grid()->getGridItems(), true, &disabled), nullptr);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(primary.hits(MakerServer::kImageRoute), 0);

    // A fresh document: the button (of this application's entry, not the first one's) is fetched
    // as its retina file; the item icons load too.
    primary.setGridDocument(documentWith(
        {{"g", Array{Dictionary{{"friendId", "qzpuppy"}, {"gridButtonUrl", "{base}/img/other_60.png"},
                                {"iconUrl", "{base}/img/icon57.png"}},
                     Dictionary{{"friendId", "qztuftin"}, {"gridButtonUrl", "{base}/img/btn_60.png"}}}}}));
    startUp();
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(imageHits("btn_120.png"), 1);
    // The plain-size file is not fetched beside the retina one, and the button address of qzpuppy
    // is ignored although that entry comes first in the document.
    EXPECT_EQ(imageHits("btn_60.png") + imageHits("other_60.png") + imageHits("other_120.png"), 0);
    EXPECT_EQ(imageHits("icon114.png"), 1);
    ASSERT_EQ(notices.size(), 1u) << "announced when its download arrived";
    // Longer than the 0.01 s that lie between the notice and the call to the delegate, so the call
    // must have been made by now.
    runFor(0.02);
    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_NEAR(delegate->calls[0] - notices[0], 0.01, 1e-6);
    const auto image = QZAppsGridUtils::getGridButtonImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 120);
    auto button = platform::Button::create();
    QZAppsGridUtils::setGridButtonStyle(button, image);
    EXPECT_FALSE(button->isHidden()) << "the scene shows its grid button";

    // The next fresh document finds it cached: announced at once, the delegate 0.01 s later.
    grid()->setForceGridRefreshFlag(true);
    grid()->updateGridItemsIfNeeded();
    ASSERT_TRUE(waitForLoads(2));
    ASSERT_EQ(notices.size(), 2u);
    // Stops just short of the 0.01 s, so a call made together with the notice would be caught
    // here. The next step brings the total to 0.011 s and past the mark.
    runFor(0.009);
    EXPECT_EQ(delegate->calls.size(), 1u);
    runFor(0.002);
    ASSERT_EQ(delegate->calls.size(), 2u);
    EXPECT_NEAR(delegate->calls[1] - notices[1], 0.01, 1e-6);
    EXPECT_EQ(imageHits("btn_120.png"), 1);

    // With the HTML grid no item icon loads.
    platform::FileSystem::removeItem(QZAppsGrid::imageCacheFilePath());
    primary.setGridDocument(documentWith(
        {{"g", Array{Dictionary{{"friendId", "qzpuppy"}, {"iconUrl", "{base}/img/html57.png"}}}}},
        Dictionary{{"gridHtmlUrl", "{base}/grid.html"}}));
    grid()->setForceGridRefreshFlag(true);
    grid()->updateGridItemsIfNeeded();
    ASSERT_TRUE(waitForLoads(3));
    ASSERT_TRUE(requestsSettled());
    // On this display html57.png would be requested as html114.png, so that is the name to look
    // for.
    EXPECT_EQ(imageHits("html114.png"), 0);
    EXPECT_TRUE(grid()->canShowHTMLGrid());
    // The observer holds a reference to the local `notices`, so it must be removed before the test
    // returns.
    platform::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(GridEntriesTest, TimeGateAndGridScreenEvents) {
    EXPECT_TRUE(QZAppsGrid::canShowGridAfterMinTimeInterval(64800)) << "never written";
    QZAppsGrid::resetGridShownTime();
    EXPECT_EQ(platform::UserDefaults::standard().doubleForKey("lGridClose"), kStartNow);
    // The interval is 64800 s. One second less is refused and one second more is allowed. The
    // clock is set outright, so no waiting is needed.
    clock().setNow(kStartNow + 64799);
    EXPECT_FALSE(QZAppsGrid::canShowGridAfterMinTimeInterval(64800));
    clock().setNow(kStartNow + 64801);
    EXPECT_TRUE(QZAppsGrid::canShowGridAfterMinTimeInterval(64800));

    cached(documentWith({{"g1", plainItems("qza", 2)}}));
    const auto entry = item("qza0");
    // The grid has a single page, number 0. The calls with -1 and 1 lie on either side of it and
    // must record nothing, so one GridPageShown event is left.
    grid()->didShowPage(-1);
    grid()->didShowPage(1);
    grid()->didShowPage(0);
    grid()->didClickOnGridItemWillOpenAppOnDevice(*entry);
    grid()->didClickOnGridItemWillOpenAppStorePage(*entry);
    grid()->didClickOnGridItemGiftIcon(*entry);
    grid()->didClickOnGridItemTellAFriendIcon();
    grid()->didSendTellAFriendEMail();
    grid()->didCloseGridView();
    using Event = std::pair<std::string, platform::Value>;
    // The whole list is compared, so an extra event, a missing one or a changed order fails. The
    // gift click shares its event name with the icon clicks and is told apart by its key.
    EXPECT_EQ(analyticsEvents(), (std::vector<Event>{
                                     {"GridPageShown", Dictionary{{"group", "g1"}}},
                                     {"GridIconClicked", Dictionary{{"appName", "qza0 on device"}}},
                                     {"GridIconClicked", Dictionary{{"appName", "qza0 in store"}}},
                                     {"GridIconClicked", Dictionary{{"GridGiftAnApp", "qza0"}}},
                                     {"GridTellAFriend", Dictionary{}},
                                     {"GridTellAFriendEmailSent", Dictionary{}},
                                     {"GridClose", Dictionary{}},
                                 }));
}

} // namespace
