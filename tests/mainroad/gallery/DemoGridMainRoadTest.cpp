// The demo as scripts/run.sh runs it: the maker_server tool with the project's demo grid, standing
// in for the video host too, and the program driven through taps. Every feature the grid offers
// leads somewhere: a video gallery row plays the host's video (its pictures move) and takes a vote
// (reported, signed, to the server), the info screen's "Toys" and "My
// website" show their pages, and a completed puzzle picture's share screen offers its services,
// of which Photos saves the picture. Each screen is left by its own close control, on the phone
// and on the tablet.

#include "MainRoadSupport.h"
#include "PuzzleHome.h"

#include "platform/core/Format.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/ChildProcess.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>


namespace mainroad {
namespace {

// One answered request of the server's log.
struct Served {
    std::string method, path, sig;
    int status = 0;
};

// The maker_server tool as scripts/run.sh starts it, stopped when the object goes.
class DemoServer {
public:
    explicit DemoServer(const std::string& folder)
        : portFile_(folder + "/port"), log_(folder + "/server.log"),
          process_({MAKER_SERVER, "--fixtures", MAKER_FIXTURES, "--grid-doc", DEMO_GRID, "--port-file", portFile_,
                    "--log", log_}) {
        // Until it wrote its port, or ended; the minute only bounds a hang.
        for (int i = 0; i < 1200 && process_.pid() > 0 && port_ == 0 && !process_.poll(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (const auto text = platform::FileSystem::readText(portFile_))
                port_ = std::atoi(text->c_str());
        }
    }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<Served> served() const {
        std::vector<Served> found;
        std::istringstream lines(platform::FileSystem::readText(log_).value_or(""));
        for (std::string line; std::getline(lines, line);) {
            const auto entry = platform::Json::parse(line);
            if (!entry)
                continue;
            found.push_back({(*entry)["method"].asString(), (*entry)["path"].asString(), (*entry)["sig"].asString(),
                             static_cast<int>((*entry)["status"].asInt())});
        }
        return found;
    }
    // The statuses answered to path, in order.
    std::vector<int> statuses(const std::string& method, const std::string& path) const {
        std::vector<int> found;
        for (const auto& s : served())
            if (s.method == method && s.path == path)
                found.push_back(s.status);
        return found;
    }

private:
    std::string portFile_, log_;
    platform::testing::ChildProcess process_;
    int port_ = 0;
};

// A point of the screen (points).
struct Point {
    double x, y;
};

// Where the demo's taps land, and what its checks look at, on one device.
struct Device {
    const char* name;
    const char* options;
    double width; // points
    Point galleryButton, firstRow, thumbsUp, info, toys, website, pageClose, puzzle, nextPicture, share, rateClose,
        shareClose, galleryClose, recordButton;
    double pageTop, pageBottom; // where the info pages' own ground shows
    double playerX, playerY, playerSide;            // the first row's player (its thumbnail's place)
    double ratioX, ratioY, ratioWidth, ratioHeight; // the first row's share of thumbs up
};

void PrintTo(const Device& device, std::ostream* out) {
    *out << device.name;
}

const Device kDevices[] = {
    {"iphone", "--device iphone --retina", 320, {80, 82}, {160, 132}, {141, 142}, {240, 82}, {160, 200}, {160, 290},
     {300, 20}, {30, 450}, {291, 455}, {30, 30}, {290, 113}, {300, 22}, {300, 20}, {30, 70}, 60, 400, 10, 82, 100,
     145, 147, 90, 20},
    {"ipad", "--device ipad --retina", 768, {170, 158}, {384, 305}, {390, 305}, {598, 158}, {384, 482}, {384, 582},
     {728, 40}, {60, 940}, {712, 985}, {41, 30}, {641, 271}, {654, 172}, {728, 40}, {60, 155}, 120, 900, 10, 155,
     300, 365, 345, 224, 40},
};

// A point of a screenshot of the device.
Rgb colourAt(const platform::Image& image, const Device& device, double x, double y) {
    return rgbAt(image, x * 320 / device.width, y * 320 / device.width);
}

// The page colour of the server's small pages (#fff6e8).
bool isPage(Rgb c) { return c.r > 245 && c.g > 236 && c.g < 250 && c.b > 222 && c.b < 240; }

// The share of the points (every eighth) between the heights that show the page's ground.
double pageShare(const platform::Image& image, const Device& device) {
    int found = 0, points = 0;
    for (double y = device.pageTop; y < device.pageBottom; y += 8)
        for (double x = 8; x < device.width - 8; x += 8, ++points)
            found += isPage(colourAt(image, device, x, y));
    return points ? static_cast<double>(found) / points : 0;
}

std::string tap(Point p) {
    return platform::format("tap %.0f %.0f\n", p.x, p.y);
}

std::string demoScript(const std::string& dir, const Device& d) {
    return "0.5 tap-title OK\n"
           "1.0 tap-title NO\n"
           // the video gallery: the first Top row plays (its page and movie fetched while the clock
           // stands still), a thumbs up, then "save" closes it
           "3.0 " + tap(d.galleryButton) +
           "4.5 screenshot " + dir + "/gallery.png\n"
           "5.0 " + tap(d.firstRow) +
           "5.1 wait-idle\n"
           "5.8 screenshot " + dir + "/playing.png\n"
           "7.0 screenshot " + dir + "/playing-later.png\n"
           "7.5 " + tap(d.thumbsUp) +
           "8.5 screenshot " + dir + "/voted.png\n"
           "9.0 tap-title save\n"
           // the info screen's Toys page, closed by its close, which also closes the info screen
           "13.0 " + tap(d.info) +
           "15.0 " + tap(d.toys) +
           "18.0 screenshot " + dir + "/toys.png\n"
           "18.5 " + tap(d.pageClose) +
           // and its My website page
           "22.0 " + tap(d.info) +
           "24.0 " + tap(d.website) +
           "27.0 screenshot " + dir + "/website.png\n"
           "27.5 " + tap(d.pageClose) +
           // the puzzle gallery on the second completed picture: its share screen and Photos
           "31.0 " + tap(d.puzzle) +
           "33.0 " + tap(d.nextPicture) +
           "34.5 " + tap(d.share) +
           "37.0 screenshot " + dir + "/share.png\n"
           "37.5 tap-title Photos\n"
           "40.0 screenshot " + dir + "/saved.png\n"
           // the share done asks for a rating a moment later: the dialog's close
           "43.0 " + tap(d.rateClose) +
           "44.5 " + tap(d.shareClose) +
           // the gallery's close (the rating was asked already)
           "46.5 " + tap(d.galleryClose);
}

class DemoGridMainRoadTest : public ::testing::TestWithParam<Device> {};

TEST_P(DemoGridMainRoadTest, EveryFeatureOfTheDemoGridLeadsSomewhere) {
    const Device& device = GetParam();
    platform::testing::ScratchFolder scratch;
    DemoServer server(scratch.path().string());
    ASSERT_GT(server.port(), 0) << "the maker_server tool did not start";

    // The demo video the gallery's addresses lead to: a real video for any good id.
    httplib::Client client("127.0.0.1", server.port());
    const auto video = client.Get("/watch?v=top1");
    ASSERT_TRUE(video);
    EXPECT_EQ(video->status, 200);
    EXPECT_EQ(video->get_header_value("Content-Type"), "video/mp4");
    ASSERT_GT(video->body.size(), 1000u);
    EXPECT_EQ(video->body.substr(4, 4), "ftyp") << "an MP4 file";
    const auto noId = client.Get("/watch?v=%3Cb%3E");
    ASSERT_TRUE(noId);
    EXPECT_EQ(noId->status, 404);

    // DEMO_GRID_KEEP=DIR keeps the run's screenshots there for a look.
    const char* keep = std::getenv("DEMO_GRID_KEEP");
    const std::string home = scratch.file("home"),
                      dir = keep ? std::string(keep) + "/" + device.name : scratch.file("shots");
    prepareThreePictureHome(home);
    ASSERT_TRUE(platform::FileSystem::createDirectories(dir));
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(scratch.file("demo.txt"), demoScript(dir, device)));
    const auto run = runCommand("XDG_STATE_HOME=" + quoted(scratch.file("state")) + " " + quoted(TUFTIN_PROGRAM) +
                                " --headless " + device.options + " --bundle " + quoted(TUFTIN_BUNDLE_DIR) +
                                " --home " + quoted(home) + " --store-dir " + quoted(scratch.file("store")) +
                                " --server " + server.base() + " --service youtube.mobile=" + server.base() +
                                " --script " + quoted(scratch.file("demo.txt")) +
                                " --seconds 49 --screenshot " + quoted(dir + "/end.png"));
    ASSERT_EQ(run.status, 0) << run.output;

    // The row played: its click was tracked when the player loaded, the host's player page and its
    // movie were fetched, the movie's pictures moved, and the vote went out signed.
    EXPECT_EQ(server.statuses("GET", "/click/top1"), std::vector<int>{200});
    EXPECT_EQ(server.statuses("GET", "/embed/top1"), std::vector<int>{200});
    EXPECT_EQ(server.statuses("GET", "/watch"), (std::vector<int>{200, 404, 200}))
        << "this test's two, the player's";
    {
        const auto early = platform::Image::fromFile(dir + "/playing.png");
        const auto later = platform::Image::fromFile(dir + "/playing-later.png");
        ASSERT_TRUE(early && later);
        int points = 0, moved = 0, black = 0;
        for (double y = device.playerY + 1; y < device.playerY + device.playerSide; y += 2)
            for (double x = device.playerX + 1; x < device.playerX + device.playerSide; x += 2, ++points) {
                const Rgb a = colourAt(*early, device, x, y), b = colourAt(*later, device, x, y);
                moved += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 40;
                black += std::max({a.r, a.g, a.b}) < 24;
            }
        EXPECT_LT(black, points / 2) << "the player shows the movie, not a black box";
        EXPECT_GT(moved, points / 50) << "the movie's pictures move";
    }
    {
        // The thumbs up shows in the row's share of thumbs up (12 of 15 from the server, 80 %; 13
        // of 16 with the user's, 81 %).
        const auto before = platform::Image::fromFile(dir + "/gallery.png");
        const auto voted = platform::Image::fromFile(dir + "/voted.png");
        ASSERT_TRUE(before && voted);
        int differ = 0;
        for (double y = device.ratioY; y < device.ratioY + device.ratioHeight; y += 0.5)
            for (double x = device.ratioX; x < device.ratioX + device.ratioWidth; x += 0.5) {
                const Rgb a = colourAt(*before, device, x, y), b = colourAt(*voted, device, x, y);
                differ += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 60;
            }
        EXPECT_GT(differ, 10) << "the share of thumbs up counts the user's vote";
    }
    bool voted = false;
    for (const auto& s : server.served())
        voted = voted || (s.path == "/rest/parlane/v1/video/report-event/YouTube/" && s.sig == "ok" && s.status == 200);
    EXPECT_TRUE(voted) << "a signed vote report";
    const auto events = platform::testing::loggedEvents(home);
    const auto logged = [&](const std::string& name, const std::string& key, const std::string& value) {
        return std::any_of(events.begin(), events.end(), [&](const auto& e) {
            const auto* arg = e.args.find(key);
            return e.name == name && (key.empty() || (arg && arg->asString() == value));
        });
    };
    EXPECT_TRUE(logged("VideoGalleryFlags", "flags", "up"));
    EXPECT_TRUE(logged("VideoGallery", "views", "1-5"));

    // Both info pages were served and drawn.
    EXPECT_EQ(server.statuses("GET", "/shop"), std::vector<int>{200});
    EXPECT_EQ(server.statuses("GET", "/site"), std::vector<int>{200});
    for (const char* page : {"toys.png", "website.png"}) {
        const auto shot = platform::Image::fromFile(dir + "/" + page);
        ASSERT_TRUE(shot) << page;
        EXPECT_GT(pageShare(*shot, device), 0.24) << page << ": the page's own ground";
    }

    // The picture's share screen offered Photos, which saved the picture.
    std::vector<std::string> photos;
    for (const auto& name : platform::FileSystem::contentsOfDirectory(home + "/PhotoLibrary"))
        photos.push_back(name);
    EXPECT_EQ(photos.size(), 1u) << "the shared picture in the photo album";
    EXPECT_TRUE(logged("PuzzleShared", "", ""));

    // Every screen closed by its own control: the scene is back.
    const auto end = platform::Image::fromFile(dir + "/end.png");
    ASSERT_TRUE(end);
    EXPECT_TRUE(isRed(colourAt(*end, device, device.recordButton.x, device.recordButton.y)))
        << "the scene's record button";
}

INSTANTIATE_TEST_SUITE_P(Devices, DemoGridMainRoadTest, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mainroad
