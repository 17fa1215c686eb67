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
#include "platform/testing/DeviceRuns.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/ProgramRuns.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/views/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
// text whose top left corner lies in area (points), when some placing shows at least `floor` of
// them; otherwise a share under `floor`. A placing stops counting as soon as it can reach neither
// the floor nor the best so far: far fewer pixels are read than when every placing is counted out.
double bestMatch(const platform::Image& shot, const TextPixels& text, Rect area, double scale, double floor) {
    const std::size_t n = text.x.size();
    if (n == 0)
        return 0;
    // Beat this many hits to count.
    const double wanted = std::ceil(std::max(floor, 0.0) * static_cast<double>(n));
    std::size_t best = wanted > 0 ? static_cast<std::size_t>(wanted) - 1 : 0;
    const int width = shot.pixelWidth(), height = shot.pixelHeight();
    const int x0 = static_cast<int>(area.origin.x * scale), y0 = static_cast<int>(area.origin.y * scale);
    const int x1 = static_cast<int>((area.origin.x + area.size.width) * scale);
    const int y1 = static_cast<int>((area.origin.y + area.size.height) * scale);
    const auto alikeAt = [&](int x, int y, std::uint32_t rgb) {
        return x >= 0 && y >= 0 && x < width && y < height && near(shot.pixelAt(x, y) & 0xffffff, rgb);
    };
    // The pixels that most placings get wrong are read first (counted on a sparse grid of
    // placings), so a placing that cannot win is given up after few reads; the order changes
    // no count.
    std::vector<std::size_t> misses(n), order(n);
    for (int oy = y0; oy < y1; oy += 16)
        for (int ox = x0; ox < x1; ox += 16)
            for (std::size_t i = 0; i < n; ++i)
                misses[i] += alikeAt(ox + text.x[i], oy + text.y[i], text.rgb[i]) ? 0 : 1;
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return misses[a] > misses[b]; });
    // Where each text pixel lies from the placing's corner, in the screenshot's rows: placings
    // that hold the whole text read the pixels directly.
    std::vector<int> xs(n), ys(n);
    std::vector<std::uint32_t> rgbs(n);
    std::vector<std::ptrdiff_t> at(n);
    int right = 0, bottom = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = order[k];
        xs[k] = text.x[i];
        ys[k] = text.y[i];
        rgbs[k] = text.rgb[i];
        at[k] = static_cast<std::ptrdiff_t>(ys[k]) * width + xs[k];
        right = std::max(right, xs[k]);
        bottom = std::max(bottom, ys[k]);
    }
    for (int oy = y0; oy < y1; ++oy)
        for (int ox = x0; ox < x1; ++ox) {
            const bool inside = ox >= 0 && oy >= 0 && ox + right < width && oy + bottom < height;
            const std::uint32_t* corner = inside ? shot.pixels() + static_cast<std::ptrdiff_t>(oy) * width + ox : nullptr;
            std::size_t hits = 0, wrong = 0;
            for (std::size_t i = 0; i < n && wrong < n - best; ++i) {
                if (inside ? near(corner[at[i]] & 0xffffff, rgbs[i]) : alikeAt(ox + xs[i], oy + ys[i], rgbs[i]))
                    ++hits;
                else
                    ++wrong;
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
    void SetUp() override {
        // The phone on every change (the tablet's run takes minutes); both in the full run.
        if (!platform::testing::runsOnDevice(GetParam().name, "iphone"))
            GTEST_SKIP() << platform::testing::kOtherDevices;
        ASSERT_TRUE(platform::testing::startServingGrid(server_, DEMO_GRID));
    }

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
    double match(const platform::Image& shot, const std::shared_ptr<platform::Label>& label, Rect where,
                 double floor) const {
        return bestMatch(shot, textPixels(*label, GetParam().scale), where, GetParam().scale, floor);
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
        // Each text found in full, and the other language's text (or the title, once back on the
        // scene) nowhere near as well: those searches only need to know whether any placing gets
        // that close, which keeps them short.
        const double title = match(*about, rowTitle(e.childMode), area(kChildModeTitleArea), 0.9);
        EXPECT_GT(title, 0.9) << e.childMode;
        const double otherTitle = match(*about, rowTitle(e.otherTitle), area(kChildModeTitleArea), title - 0.15);
        EXPECT_LT(otherTitle, title - 0.15) << e.otherTitle;
        const double time = match(*settings, detail(e.time), area(kSettingsRowsArea), 0.9);
        EXPECT_GT(time, 0.9) << e.time;
        const double otherTime = match(*settings, detail(e.otherTime), area(kSettingsRowsArea), time - 0.15);
        EXPECT_LT(otherTime, time - 0.15) << e.otherTime;
        // Back on the scene: neither text is there any more.
        EXPECT_LT(match(*scene, rowTitle(e.childMode), area(kChildModeTitleArea), title - 0.1), title - 0.1);
        std::printf("[ %s %s ] title %.3f, time %.3f\n", GetParam().name, e.what, title, time);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, LocaleProgramTest, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
