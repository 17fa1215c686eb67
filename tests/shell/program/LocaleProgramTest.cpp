// The program speaks the user's language and writes times the user's way, as the desktop's
// variables say: a new home on each device, under LANGUAGE or LANG, opens the info screen and its
// settings with taps, and the screenshots must show the child-mode row's title and the daily
// reminder's time as the program draws those texts, leaving each screen by its own control.

#include "platform/core/Format.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/ProgramRuns.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/views/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using platform::Rect;

// ---- finding a text in a screenshot

// The pixels a label covers completely (text and shadow), wherever it stands: drawn over two
// backgrounds, the pixels that come out the same are the label's own.
struct TextPixels {
    std::vector<int> x, y;
    std::vector<std::uint32_t> rgb;
};

TextPixels textPixels(platform::Label& label, double scale) {
    label.setBackgroundColor(platform::Color::rgb255(255, 0, 255));
    const auto one = platform::Compositor::renderView(label, scale);
    label.setBackgroundColor(platform::Color::rgb255(0, 255, 0));
    const auto two = platform::Compositor::renderView(label, scale);
    TextPixels pixels;
    for (int y = 0; y < one->pixelHeight(); ++y)
        for (int x = 0; x < one->pixelWidth(); ++x)
            if (const auto p = one->pixelAt(x, y) & 0xffffff; p == (two->pixelAt(x, y) & 0xffffff)) {
                pixels.x.push_back(x);
                pixels.y.push_back(y);
                pixels.rgb.push_back(p);
            }
    return pixels;
}

bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 60)
            return false;
    return true;
}

// The largest share of the text's pixels the screenshot shows alike, over every placing of the
// text whose top left corner lies in area (points).
double bestMatch(const platform::Image& shot, const TextPixels& text, Rect area, double scale) {
    const std::size_t n = text.x.size();
    if (n == 0)
        return 0;
    std::size_t best = 0;
    const int x0 = static_cast<int>(area.origin.x * scale), y0 = static_cast<int>(area.origin.y * scale);
    const int x1 = static_cast<int>((area.origin.x + area.size.width) * scale);
    const int y1 = static_cast<int>((area.origin.y + area.size.height) * scale);
    for (int oy = y0; oy < y1; ++oy)
        for (int ox = x0; ox < x1; ++ox) {
            std::size_t hits = 0, misses = 0;
            for (std::size_t i = 0; i < n && misses <= n - best; ++i) {
                const int x = ox + text.x[i], y = oy + text.y[i];
                if (x < 0 || y < 0 || x >= shot.pixelWidth() || y >= shot.pixelHeight() ||
                    !near(shot.pixelAt(x, y) & 0xffffff, text.rgb[i]))
                    ++misses;
                else
                    ++hits;
            }
            best = std::max(best, hits);
        }
    return static_cast<double>(best) / static_cast<double>(n);
}

// ---- devices and places

struct Device {
    const char* name;
    const char* options;
    bool tablet;
    double scale;
};

void PrintTo(const Device& device, std::ostream* out) {
    *out << device.name;
}

const Device kDevices[] = {
    {"iphone", "--device iphone --retina", false, 2},
    {"ipad", "--device ipad --retina", true, 2},
};

struct Place {
    Rect phone, tablet;
};
constexpr Rect R(double x, double y, double w, double h) {
    return Rect{{x, y}, {w, h}};
}
const Place kInfo{R(220, 62, 40, 40), R(558, 118, 80, 80)};
const Place kAboutSettings{R(10, 95, 300, 50), R(134, 377, 500, 90)};
const Place kSettingsBack{R(0, 0, 58, 44), R(114, 202, 58, 44)};
const Place kAboutClose{R(280, 0, 40, 40), R(574, 202, 80, 80)};
// Where the texts' top left corners may lie: the child-mode row's title, the settings table's
// upper rows.
const Place kChildModeTitleArea{R(0, 0, 160, 200), R(100, 150, 300, 300)};
const Place kSettingsRowsArea{R(0, 0, 200, 300), R(110, 200, 300, 400)};

// ---- the runs

struct Environment {
    const char* what;
    const char* variables;   // set on the program's command line
    const char* no;          // the child-mode question's NO in that language
    const char* childMode;   // the info screen's row title
    const char* otherTitle;  // the title in the other language
    const char* time;        // the daily reminder's 19:00
    const char* otherTime;
};

const Environment kEnvironments[] = {
    {"LANGUAGE=de", "LANGUAGE=de", "NEIN", "Kindermodus", "Child Mode", "7:00 PM", "19:00"},
    {"LANG=en_GB.UTF-8", "LANG=en_GB.UTF-8", "NO", "Child Mode", "Kindermodus", "19:00", "7:00 PM"},
    {"LANG=de_DE.UTF-8", "LANG=de_DE.UTF-8", "NEIN", "Kindermodus", "Child Mode", "19:00", "7:00 PM"},
    {"LC_ALL over LANG", "LANG=de_DE.UTF-8 LC_ALL=en_US.UTF-8", "NO", "Child Mode", "Kindermodus", "7:00 PM",
     "19:00"},
};

class LocaleProgramTest : public ::testing::TestWithParam<Device> {
protected:
    void SetUp() override { ASSERT_TRUE(platform::testing::startServingGrid(server_, DEMO_GRID)); }

    static std::string q(const std::string& text) { return platform::testing::quoted(text); }
    std::string centre(const Place& place) const {
        const Rect r = GetParam().tablet ? place.tablet : place.phone;
        return platform::format("%.1f %.1f", r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
    Rect area(const Place& place) const { return GetParam().tablet ? place.tablet : place.phone; }

    // The child-mode row's title as the info screen draws it.
    std::shared_ptr<platform::Label> rowTitle(const std::string& text) const {
        const bool tablet = GetParam().tablet;
        auto label = platform::Label::create(tablet ? R(0, 0, 300, 70) : R(0, 0, 170, 30));
        label->setFont(platform::Font::boldSystemFont(tablet ? 30 : 18));
        label->setTextColor(platform::Color::white());
        label->setShadowColor(platform::Color::black());
        label->setShadowOffset({1, 1});
        label->setText(text);
        return label;
    }
    // A settings row's detail text.
    static std::shared_ptr<platform::Label> detail(const std::string& text) {
        auto label = platform::Label::create(R(0, 0, 120, 15));
        label->setFont(platform::Font::systemFont(12));
        label->setTextColor(platform::Color::black());
        label->setText(text);
        return label;
    }
    double match(const platform::Image& shot, const std::shared_ptr<platform::Label>& label, Rect where) const {
        return bestMatch(shot, textPixels(*label, GetParam().scale), where, GetParam().scale);
    }

    platform::testing::ScratchFolder scratch_;
    platform::testing::MakerServer server_{platform::testing::MakerServer::defaultFixtures()};
};

TEST_P(LocaleProgramTest, TextsAndTimesFollowTheDesktopsLanguageAndLocale) {
    int run = 0;
    for (const auto& e : kEnvironments) {
        SCOPED_TRACE(e.what);
        const std::string dir = scratch_.file("run-" + std::to_string(++run));
        ASSERT_TRUE(platform::FileSystem::createDirectories(dir));
        const std::string script = platform::format(
            "0.5 tap-title OK\n1.0 tap-title %s\n3.0 tap %s\n4.5 screenshot about.png\n5.0 tap %s\n"
            "6.5 screenshot settings.png\n7.0 tap %s\n8.0 tap %s\n9.5 screenshot scene.png\n",
            e.no, centre(kInfo).c_str(), centre(kAboutSettings).c_str(), centre(kSettingsBack).c_str(),
            centre(kAboutClose).c_str());
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(dir + "/script.txt", script));
        const auto result = platform::testing::runCommand(
            "cd " + q(dir) + " && XDG_STATE_HOME=" + q(dir + "/state") + " " + e.variables + " " +
            q(TUFTIN_PROGRAM) + " --headless --bundle " + q(TUFTIN_BUNDLE_DIR) + " " + GetParam().options +
            " --home " + q(dir + "/home") + " --server " + server_.base() + " --script script.txt --seconds 10");
        ASSERT_EQ(result.status, 0) << result.output;

        const auto about = platform::Image::fromFile(dir + "/about.png");
        const auto settings = platform::Image::fromFile(dir + "/settings.png");
        const auto scene = platform::Image::fromFile(dir + "/scene.png");
        ASSERT_TRUE(about && settings && scene);
        const double title = match(*about, rowTitle(e.childMode), area(kChildModeTitleArea));
        const double otherTitle = match(*about, rowTitle(e.otherTitle), area(kChildModeTitleArea));
        EXPECT_GT(title, 0.9) << e.childMode;
        EXPECT_GT(title - otherTitle, 0.15) << e.otherTitle << " " << otherTitle;
        const double time = match(*settings, detail(e.time), area(kSettingsRowsArea));
        const double otherTime = match(*settings, detail(e.otherTime), area(kSettingsRowsArea));
        EXPECT_GT(time, 0.9) << e.time;
        EXPECT_GT(time - otherTime, 0.15) << e.otherTime << " " << otherTime;
        // Back on the scene: neither text is there any more.
        EXPECT_LT(match(*scene, rowTitle(e.childMode), area(kChildModeTitleArea)), title - 0.1);
        std::printf("[ %s %s ] title %.3f (other %.3f), time %.3f (other %.3f)\n", GetParam().name, e.what, title,
                    otherTitle, time, otherTime);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, LocaleProgramTest, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
