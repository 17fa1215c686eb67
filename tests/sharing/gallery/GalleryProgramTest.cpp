// The gallery through the tuftin program, as a user reaches it: the fake maker server's grid lists
// two videos (one whose thumbnail is gone); the script opens the gallery from the scene, plays the
// first video, votes it up and closes with "save". With the video host's address given (the fake
// server standing in for it), a tapped row plays the host's video: the player's pictures move.

#include "platform/core/Format.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/servers/DemoSite.h"
#include "platform/testing/servers/GalleryFake.h"
#include "platform/testing/servers/MakerServer.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::DemoSite;
using platform::testing::GalleryFake;
using platform::testing::MakerServer;
using platform::testing::quoted;

// Runs the built program as a child process, headless, against fake servers that live in the test,
// and judges it by what those servers were asked, the files it left in its home and its
// screenshots. Each test attaches its fakes to one MakerServer, lets serveGalleryGrid() put the
// video lists into the grid and start the server, then writes a script of timed taps and runs the
// program to its end. The checks come only after that run. The list entries say {base} where the
// server's address belongs, because they are built before the server starts.
platform::Dictionary video(const std::string& id, const std::string& title) {
    return platform::Dictionary{{"title", title},
                                {"description", "A video from the fake server"},
                                {"thumbnailUrl", "{base}/thumb/" + id + ".jpg"},
                                {"videoUrl", "http://v.example.invalid/watch?v=" + id},
                                {"author", "Fake"},
                                {"videoId", id},
                                {"viewCount", 1200},
                                {"duration", 75},
                                {"thumbsUpCount", 4},
                                {"thumbsDownCount", 1},
                                {"impUrl", "{base}/imp/" + id},
                                {"clickUrl", "{base}/click/" + id}};
}

// The grid fixture with the gallery's lists: two top videos (the second's thumbnail gone), one new.
bool serveGalleryGrid(MakerServer& server) {
    auto grid = platform::Json::parse(
        platform::FileSystem::readText(MakerServer::defaultFixtures() + "/grid-iphone.json").value_or(""));
    // A missing fixture file is read as empty text, so it ends here too, and the callers'
    // ASSERT_TRUE stops the test before a program is run.
    if (!grid || !grid->isDictionary())
        return false;
    // Only the videoLists key is set; the rest of the grid stays as the fixture file has it.
    grid->dictionary()->set("videoLists",
                            platform::Dictionary{{"topList", platform::Array{video("t1", "Top one"),
                                                                             video("gone-t2", "Gone thumbnail")}},
                                                 {"newList", platform::Array{video("n1", "New one")}}});
    server.setGridDocument(platform::Json::serialize(*grid));
    // The gate is opened up front because the test's thread sits in runCommand() while the program
    // runs and could not open it then.
    server.gate().open();
    return server.start();
}

TEST(GalleryProgramTest, TheScenesGalleryPlaysVotesAndReportsThroughTheFakeServer) {
    MakerServer server(MakerServer::defaultFixtures());
    GalleryFake fake(server);
    ASSERT_TRUE(serveGalleryGrid(server));

    platform::testing::ScratchFolder folder;
    const std::string script = folder.file("script.txt");
    // Each line starts with its time in seconds. The order matters: the vote buttons show only
    // once a tapped row has its player, so the row is tapped at 8.0 and the thumb at 9.5. Closing
    // at 10.5 leaves 1.5 of the run's 12 seconds for the report to reach the server.
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(script, "0.5 tap-title OK\n"
                                                                  "1.0 tap-title NO\n"
                                                                  "6.0 tap 80 82\n"       // the gallery button
                                                                  "8.0 tap 160 132\n"     // the first row
                                                                  "9.5 tap 141 142\n"     // thumbs up
                                                                  "10.5 tap-title save\n"));
    const std::string home = folder.file("home");
    const auto run = platform::testing::runCommand(
        quoted(TUFTIN_PROGRAM) + " --headless --bundle " + quoted(TUFTIN_BUNDLE_DIR) + " --home " + quoted(home) +
        " --server " + server.base() + " --script " + quoted(script) + " --seconds 12");
    ASSERT_EQ(run.status, 0) << run.output;

    const auto reports = fake.reports();
    ASSERT_EQ(reports.size(), 1u) << "nothing to report on opening, the vote on closing";
    EXPECT_TRUE(reports[0].signatureOk);
    // A row reads id, up, down, flag, so this is one thumbs up for t1.
    EXPECT_EQ(reports[0].rows, (std::vector<GalleryFake::Row>{{"t1", 1, 0, 0}}));
    // Two requests for three listed videos: both Top rows ask for their picture, the missing one
    // included, while New's n1 is not asked for because its tab is never opened.
    EXPECT_EQ(server.hits(GalleryFake::kThumbRoute), 2);
    EXPECT_EQ(server.hits(GalleryFake::kClickRoute), 1);
    EXPECT_EQ(server.hits(GalleryFake::kImpressionRoute), 2);

    const auto analytics = platform::FileSystem::readText(home + "/analytics.jsonl").value_or("");
    // The searched text stops before the closing brace, so further fields may follow it in the log
    // line. The end event below is matched whole; its one played video falls in the bucket 1-5.
    EXPECT_NE(analytics.find(R"({"name":"VideoGallery","timed":"start")"), std::string::npos) << analytics;
    EXPECT_NE(analytics.find(R"({"name":"VideoGalleryFlags","args":{"flags":"up"}})"), std::string::npos);
    EXPECT_NE(analytics.find(R"({"name":"VideoGallery","timed":"end","args":{"views":"1-5"}})"), std::string::npos);

    // The saved list is read as XML text through the plistutil tool, which must be on the path;
    // without it the search for t1 fails.
    const auto list = platform::testing::runCommand("plistutil -i " + quoted(home + "/Documents/myMediaList.plist"));
    EXPECT_NE(list.output.find("<string>t1</string>"), std::string::npos) << list.output;
    EXPECT_EQ(list.output.find("gone-t2"), std::string::npos) << "the video without a thumbnail was dropped";
}

// ---- the host's player

struct Device {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Goes into the command line unquoted, because it holds several arguments.
    const char* options;
    // The screen's width in points. A screenshot's pixel width divided by it gives the scale that
    // compare() needs.
    double width;
    platform::Point gallery, firstRow;
    platform::Rect player; // the first row's thumbnail, where its player shows
};

// GoogleTest finds this by its name and argument type; without it a failure would print the
// struct's raw bytes.
void PrintTo(const Device& device, std::ostream* out) {
    *out << device.name;
}

// The row is tapped at half the screen's width, level with the middle of its thumbnail but to the
// right of it: on the phone 320 / 2 = 160 and 82 + 100 / 2 = 132, on the iPad 768 / 2 = 384 and
// 155 + 300 / 2 = 305.
const Device kDevices[] = {
    {"iphone5", "--device iphone5 --retina", 320, {80, 82}, {160, 132}, {{10, 82}, {100, 100}}},
    {"ipad", "--device ipad --retina", 768, {170, 158}, {384, 305}, {{10, 155}, {300, 300}}},
};

// The share of the area's points (every 2) whose colour differs between the shots, and the share
// that is black in the first.
struct Compared {
    double changed = 0, black = 0;
};
// The area is in points and the images are in pixels, so each sampled point is multiplied by the
// scale: at scale 2 the phone's first point (11, 83) reads pixel (22, 166). A 100 by 100 area
// gives 50 * 50 = 2500 samples. Both shots must have the same size, since one scale serves both.
Compared compare(const platform::Image& one, const platform::Image& two, double scale,
                 const platform::Rect& area) {
    int points = 0, changed = 0, black = 0;
    for (double y = area.origin.y + 1; y < area.origin.y + area.size.height; y += 2)
        for (double x = area.origin.x + 1; x < area.origin.x + area.size.width; x += 2, ++points) {
            const std::uint32_t a = one.pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
            const std::uint32_t b = two.pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
            // Only the three low bytes of a pixel count; the top byte is left out. The largest
            // difference of the three decides on change, so a shift in a single channel is enough.
            int most = 0, brightest = 0;
            for (int shift : {0, 8, 16}) {
                most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                               static_cast<int>((b >> shift) & 0xff)));
                brightest = std::max(brightest, static_cast<int>((a >> shift) & 0xff));
            }
            // A comparison adds 0 or 1. The limit of 40 keeps small differences from counting as
            // movement, and black needs all three channels below 24.
            changed += most > 40;
            black += brightest < 24;
        }
    // An area without samples gives 0 for both shares instead of a division by zero.
    return {points ? double(changed) / points : 0, points ? double(black) / points : 0};
}

class GalleryPlayerProgramTest : public ::testing::TestWithParam<Device> {};

TEST_P(GalleryPlayerProgramTest, ATappedRowPlaysTheHostsVideoAndItsPicturesMove) {
    const Device& d = GetParam();
    const auto movie = platform::FileSystem::readFile(TUFTIN_DEMO_VIDEO);
    // Checked before the DemoSite is built, which dereferences the movie.
    ASSERT_TRUE(movie && !movie->empty()) << TUFTIN_DEMO_VIDEO;
    MakerServer server(MakerServer::defaultFixtures());
    GalleryFake fake(server);
    DemoSite site(server, std::string(movie->begin(), movie->end()));
    ASSERT_TRUE(serveGalleryGrid(server));

    platform::testing::ScratchFolder folder;
    const std::string script = folder.file("script.txt");
    // The row's player page and movie are fetched while the clock stands still; the movie then
    // plays for three seconds of clock time.
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(
        script, platform::format("0.5 tap-title OK\n1.0 tap-title NO\n6.0 tap %.0f %.0f\n8.0 tap %.0f %.0f\n"
                                 "8.1 wait-idle\n8.5 screenshot %s\n9.5 screenshot %s\n11.0 tap-title save\n",
                                 d.gallery.x, d.gallery.y, d.firstRow.x, d.firstRow.y,
                                 folder.file("early.png").c_str(), folder.file("later.png").c_str())));
    // The video host's service is pointed at the same fake server, so one request log holds the
    // grid, the player page and the movie.
    const auto run = platform::testing::runCommand(
        quoted(TUFTIN_PROGRAM) + " --headless " + d.options + " --bundle " + quoted(TUFTIN_BUNDLE_DIR) +
        " --home " + quoted(folder.file("home")) + " --server " + server.base() +
        " --service youtube.mobile=" + server.base() + " --script " + quoted(script) + " --seconds 13");
    ASSERT_EQ(run.status, 0) << run.output;

    // The host's player page for the row's video, and the movie it names, were fetched.
    const auto embeds = server.requests(DemoSite::kEmbedRoute);
    ASSERT_EQ(embeds.size(), 1u);
    EXPECT_EQ(embeds[0].path, "/embed/t1");
    EXPECT_EQ(embeds[0].param("autoplay"), "1");
    EXPECT_EQ(embeds[0].param("showinfo"), "0");
    const auto watches = server.requests(DemoSite::kWatchRoute);
    ASSERT_EQ(watches.size(), 1u) << "the movie fetched once";
    EXPECT_EQ(watches[0].param("v"), "t1");
    EXPECT_EQ(watches[0].status, 200);

    const auto early = platform::Image::fromFile(folder.file("early.png"));
    const auto later = platform::Image::fromFile(folder.file("later.png"));
    // A screenshot the script did not take would leave its image empty, and the scale below reads
    // from the first.
    ASSERT_TRUE(early && later);
    const double scale = early->pixelWidth() / d.width;
    const Compared seen = compare(*early, *later, scale, d.player);
    // On the phone's 2500 samples this means fewer than 1250 black ones, and the next check asks
    // for more than 50 changed ones between shots taken one clock second apart.
    EXPECT_LT(seen.black, 0.5) << "the player shows the movie, not a black box";
    EXPECT_GT(seen.changed, 0.02) << "the player's pictures move";
    EXPECT_EQ(server.hits(GalleryFake::kClickRoute), 1);
}

INSTANTIATE_TEST_SUITE_P(Devices, GalleryPlayerProgramTest, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
