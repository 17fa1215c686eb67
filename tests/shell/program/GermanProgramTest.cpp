// German through the program, as a German user meets it: a new home under LANG=de_DE.UTF-8 on each
// device, against the fake maker server with the demo grid, visits the scene, the info screen and
// its settings, the video gallery and the share screen of a recording, each left by its own
// control. Every text the program looks up and finds no German for is named in the app log; none
// may be. The house banner shows the bundle's German picture, and the info screen's footer reads
// otherwise than in English.

#include "platform/core/Format.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/testing/ProgramRuns.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/servers/MakerServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::Point;
using platform::Rect;

struct Device {
    const char* name;
    const char* options;
    Point info, settings, settingsBack, infoClose, gallery, galleryClose, record, shareClose;
    Rect banner; // the house banner on the scene
    const char* bannerPicture;
    Rect footer; // the info screen's footer page
};

void PrintTo(const Device& device, std::ostream* out) {
    *out << device.name;
}

// clang-format off
const Device kDevices[] = {
    {"iphone", "--device iphone --retina", {240, 82}, {160, 120}, {29, 22}, {300, 20}, {80, 82}, {285, 25},
     {30, 80}, {300, 22}, {{0, 0}, {320, 50}}, "tuftin-offline-640x100.jpg", {{0, 400}, {320, 80}}},
    {"ipad", "--device ipad --retina", {598, 158}, {384, 422}, {143, 224}, {614, 242}, {170, 158}, {703, 45},
     {60, 155}, {654, 172}, {{20, 0}, {728, 90}}, "tuftin-offline-1456x180.jpg", {{114, 730}, {540, 60}}},
};
// clang-format on

std::string tap(double at, Point p) {
    return platform::format("%.1f tap %.0f %.0f\n", at, p.x, p.y);
}

// Each channel's mean difference between the screenshot's area (points, at the shot's scale)
// and the picture drawn there at its own size.
double difference(const platform::Image& shot, double scale, const Rect& area,
                  const platform::Image& picture) {
    const int x0 = static_cast<int>(area.origin.x * scale), y0 = static_cast<int>(area.origin.y * scale);
    double sum = 0;
    long count = 0;
    for (int y = 0; y < picture.pixelHeight() && y0 + y < shot.pixelHeight(); ++y)
        for (int x = 0; x < picture.pixelWidth() && x0 + x < shot.pixelWidth(); ++x) {
            const std::uint32_t a = shot.pixelAt(x0 + x, y0 + y), b = picture.pixelAt(x, y);
            for (int s : {0, 8, 16})
                sum += std::abs(static_cast<int>((a >> s) & 0xff) - static_cast<int>((b >> s) & 0xff));
            count += 3;
        }
    return count ? sum / static_cast<double>(count) : 255;
}

// The share of the area's points (every 2) whose colour differs between the shots.
double changed(const platform::Image& one, const platform::Image& two, double scale, const Rect& area) {
    int points = 0, differ = 0;
    for (double y = area.origin.y; y < area.origin.y + area.size.height; y += 2)
        for (double x = area.origin.x; x < area.origin.x + area.size.width; x += 2, ++points) {
            const std::uint32_t a = one.pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
            const std::uint32_t b = two.pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
            int most = 0;
            for (int s : {0, 8, 16})
                most = std::max(
                    most, std::abs(static_cast<int>((a >> s) & 0xff) - static_cast<int>((b >> s) & 0xff)));
            differ += most > 40;
        }
    return points ? static_cast<double>(differ) / points : 0;
}

class GermanProgramTest : public ::testing::TestWithParam<Device> {
protected:
    void SetUp() override { ASSERT_TRUE(platform::testing::startServingGrid(server_, DEMO_GRID)); }

    // A new home's run under the language's variables; answers the run's folder.
    std::string run(const std::string& name, const std::string& variables, const std::string& script,
                    double seconds) {
        const std::string dir = scratch_.file(name);
        EXPECT_TRUE(platform::FileSystem::createDirectories(dir));
        EXPECT_TRUE(platform::FileSystem::writeTextAtomically(dir + "/script.txt", script));
        const auto q = platform::testing::quoted;
        const auto result = platform::testing::runCommand(
            "cd " + q(dir) + " && XDG_STATE_HOME=" + q(dir + "/state") + " " + variables + " " +
            q(TUFTIN_PROGRAM) + " --headless --bundle " + q(TUFTIN_BUNDLE_DIR) + " " + GetParam().options +
            " --home " + q(dir + "/home") + " --store-dir " + q(dir + "/store") + " --server " +
            server_.base() + " --script script.txt" + platform::format(" --seconds %.1f", seconds));
        EXPECT_EQ(result.status, 0) << result.output;
        return dir;
    }

    platform::testing::ScratchFolder scratch_;
    platform::testing::MakerServer server_{platform::testing::MakerServer::defaultFixtures()};
};

TEST_P(GermanProgramTest, EveryTextLookedUpHasItsGermanAndTheBannerAndFooterAreGerman) {
    const Device& d = GetParam();
    const std::string german = run("de", "LANG=de_DE.UTF-8",
                                   "0.5 tap-title OK\n1.0 tap-title NEIN\n2.5 screenshot scene.png\n" +
                                       tap(3.0, d.info) + "4.5 screenshot info.png\n" + tap(5.0, d.settings) +
                                       tap(7.0, d.settingsBack) + tap(8.0, d.infoClose) +
                                       // the gallery closes no sooner than 3 s after it shows
                                       tap(10.0, d.gallery) + tap(13.5, d.galleryClose) +
                                       // a recording, and the share screen it opens
                                       tap(15.5, d.record) + tap(18.0, d.record) +
                                       "21.0 screenshot share.png\n" + tap(21.5, d.shareClose),
                                   24);
    const std::string english = run("en", "LANG=en_US.UTF-8",
                                    "0.5 tap-title OK\n1.0 tap-title NO\n2.5 screenshot scene.png\n" +
                                        tap(3.0, d.info) + "4.5 screenshot info.png\n",
                                    5);

    // The app log names each text it showed in English for want of its German.
    const std::string log = platform::FileSystem::readText(german + "/home/tuftin.log").value_or("");
    ASSERT_FALSE(log.empty());
    std::vector<std::string> untranslated;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("no de text") != std::string::npos)
            untranslated.push_back(line.substr(line.find("no de text")));
    std::string listed;
    for (const auto& line : untranslated)
        listed += "\n  " + line;
    EXPECT_TRUE(untranslated.empty()) << untranslated.size() << " texts without German:" << listed;
    EXPECT_TRUE(platform::FileSystem::exists(german + "/share.png")) << "the tour reached the share screen";

    const auto scene = platform::Image::fromFile(german + "/scene.png");
    const auto info = platform::Image::fromFile(german + "/info.png");
    const auto englishInfo = platform::Image::fromFile(english + "/info.png");
    const auto germanBanner =
        platform::Image::fromFile(std::string(TUFTIN_BUNDLE_DIR) + "/de.lproj/" + d.bannerPicture);
    const auto englishBanner =
        platform::Image::fromFile(std::string(TUFTIN_BUNDLE_DIR) + "/en.lproj/" + d.bannerPicture);
    ASSERT_TRUE(scene && info && englishInfo);
    ASSERT_TRUE(germanBanner && englishBanner) << "the house banner's pictures in de.lproj and en.lproj";
    const double scale = scene->pixelWidth() / (d.banner.size.width + 2 * d.banner.origin.x);
    const double toGerman = difference(*scene, scale, d.banner, *germanBanner);
    const double toEnglish = difference(*scene, scale, d.banner, *englishBanner);
    EXPECT_LT(toGerman, 8) << "the banner shows the German picture";
    EXPECT_GT(toEnglish, toGerman * 2) << toGerman << " against " << toEnglish;
    EXPECT_GT(changed(*info, *englishInfo, scale, d.footer), 0.03) << "the footer reads as in English";
}

INSTANTIATE_TEST_SUITE_P(Devices, GermanProgramTest, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
