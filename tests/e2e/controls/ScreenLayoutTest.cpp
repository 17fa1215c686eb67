// The screens as a user sees them, on the phone and the tablet: the program runs headless against
// the fake maker server with the demo grid, is touched through its script, and its screenshots are
// measured: each control of the tablet's info screen whole and working, the grid and its sheets
// modal, the tell-a-friend mail sent by its Send, and texts readable (contrast in their region) and
// unclipped (their ink inside their own frame, clear of the next label's).

#include "platform/core/Format.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::Point;
using platform::Rect;

constexpr Rect R(double x, double y, double w, double h) {
    return Rect{{x, y}, {w, h}};
}

// ---- screenshots, measured in points

struct Rgb {
    int r = 0, g = 0, b = 0;
    int distance(Rgb o) const { return std::max({std::abs(r - o.r), std::abs(g - o.g), std::abs(b - o.b)}); }
};

constexpr Rgb hex(unsigned v) {
    return {static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff),
            static_cast<int>(v & 0xff)};
}

// WCAG relative luminance.
double luminance(Rgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

class Shot {
public:
    Shot(std::shared_ptr<platform::Image> image, double screenWidth)
        : image_(std::move(image)), scale_(image_ ? image_->pixelWidth() / screenWidth : 1) {}
    explicit operator bool() const { return image_ != nullptr; }

    Rgb at(double x, double y) const {
        const int px = std::clamp(static_cast<int>(x * scale_), 0, image_->pixelWidth() - 1);
        const int py = std::clamp(static_cast<int>(y * scale_), 0, image_->pixelHeight() - 1);
        const std::uint32_t p = image_->pixelAt(px, py);
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                static_cast<int>(p & 0xff)};
    }
    // Every pixel of the area, with its place in points.
    void each(const Rect& area, const std::function<void(double x, double y, Rgb)>& visit) const {
        const double step = 1 / scale_;
        for (double y = area.origin.y + step / 2; y < area.origin.y + area.size.height; y += step)
            for (double x = area.origin.x + step / 2; x < area.origin.x + area.size.width; x += step)
                visit(x, y, at(x, y));
    }
    // The smallest frame around the pixels of the area that match; empty when none does.
    Rect inkBox(const Rect& area, const std::function<bool(Rgb)>& ink) const {
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        each(area, [&](double x, double y, Rgb c) {
            if (!ink(c))
                return;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        });
        return x1 < x0 ? Rect{} : R(x0, y0, x1 - x0, y1 - y0);
    }
    // The contrast ratio of a text with its ground: the ground is the area's median luminance, the
    // text the 0.2 % of pixels farthest from it on the darker or the lighter side, whichever
    // differs more (a one-digit amount inks less than 1 % of its plate). `inkShare` is the share
    // of pixels that differ from the ground by a ratio of 1.5.
    double contrast(const Rect& area, double* inkShare = nullptr) const {
        std::vector<double> values;
        each(area, [&](double, double, Rgb c) { values.push_back(luminance(c)); });
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        const double ground = values[values.size() / 2];
        const double dark = values[values.size() / 500],
                     light = values[values.size() - 1 - values.size() / 500];
        auto ratio = [](double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); };
        if (inkShare) {
            const auto differ =
                std::count_if(values.begin(), values.end(), [&](double v) { return ratio(v, ground) > 1.5; });
            *inkShare = static_cast<double>(differ) / values.size();
        }
        return std::max(ratio(dark, ground), ratio(light, ground));
    }
    // The share of points (every 4) of the area whose colour differs between the shots.
    double changed(const Shot& other, const Rect& area) const {
        int points = 0, differ = 0;
        for (double y = area.origin.y + 1; y < area.origin.y + area.size.height; y += 4)
            for (double x = area.origin.x + 1; x < area.origin.x + area.size.width; x += 4) {
                ++points;
                differ += at(x, y).distance(other.at(x, y)) > 24;
            }
        return points ? static_cast<double>(differ) / points : 0;
    }
    // Runs of consecutive pixel rows of the area holding a pixel that matches, as (first, last) y.
    std::vector<std::pair<double, double>> inkRows(const Rect& area,
                                                   const std::function<bool(Rgb)>& ink) const {
        return runs(area.origin.y, area.origin.y + area.size.height, [&](double y) {
            for (double x = area.origin.x + 0.5 / scale_; x < area.origin.x + area.size.width;
                 x += 1 / scale_)
                if (ink(at(x, y)))
                    return true;
            return false;
        });
    }
    // Runs of consecutive pixels down the column x over [top, bottom) that match, as (first, last) y.
    std::vector<std::pair<double, double>> runsDown(double x, double top, double bottom,
                                                    const std::function<bool(Rgb)>& match) const {
        return runs(top, bottom, [&](double y) { return match(at(x, y)); });
    }

private:
    std::vector<std::pair<double, double>> runs(double top, double bottom,
                                                const std::function<bool(double y)>& rowMatches) const {
        std::vector<std::pair<double, double>> found;
        bool in = false;
        for (double y = top + 0.5 / scale_; y < bottom; y += 1 / scale_) {
            const bool m = rowMatches(y);
            if (m && !in)
                found.push_back({y, y});
            if (m)
                found.back().second = y;
            in = m;
        }
        return found;
    }

    std::shared_ptr<platform::Image> image_;
    double scale_;
};

// ---- devices and places (points)

struct Device {
    const char* name;
    const char* options;
    bool tablet;
    double width, height;
};

const Device kPhone{"iphone", "--device iphone --retina", false, 320, 480};
const Device kTablet{"ipad", "--device ipad --retina", true, 768, 1024};

void PrintTo(const Device& device, std::ostream* out) {
    *out << device.name;
}

// A place's centre on the phone and on the tablet.
struct Spot {
    Point phone, tablet;
};

const Spot kWheelClose{{300, 20}, {728, 40}};
const Spot kNewsClose{{290, 30}, {599, 257}};
const Spot kInfoButton{{240, 82}, {598, 158}};
const Spot kGridButton{{290, 80}, {708, 155}};
const Spot kStopwatch{{295, 145}, {718, 290}};
const Spot kStoreButton{{290, 376}, {708, 810}};
const Spot kStoreClose{{298, 22}, {724, 43}};
const Spot kPageClose{{300, 20}, {728, 40}};
const Spot kReminderEntry{{160, 280}, {384, 590}};

// The tablet's form sheet (540 x 620, centred) and the info screen inside it: the close button's
// 80 points, then in the scroll view the two panels (70 high, 5 apart) and the column of big
// buttons (100 high) from 150; the footer page over the sheet's last 80 points.
constexpr Point kSheet{114, 202};
constexpr double kInfoScrollTop = kSheet.y + 80;
constexpr Point kSheetClose{kSheet.x + 500, kSheet.y + 40};
constexpr Point kSettingsRow{384, kInfoScrollTop + 75 + 35};
constexpr Point kSettingsBack{kSheet.x + 29, kSheet.y + 22};
constexpr double kColumnTop = kInfoScrollTop + 150;
constexpr double kFooterTop = kSheet.y + 620 - 80;
// The grid's first tile, this app's, with its send icon.
constexpr Point kSendIcon{kSheet.x + 130, kSheet.y + 130};

// ---- the program

class ScreenRun : public ::testing::Test {
protected:
    void SetUp() override {
        const char* keep = std::getenv("CONTROLS_E2E_KEEP");
        dir_ = keep
                   ? std::string(keep) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name()
                   : scratch_.path().string();
        if (keep)
            platform::FileSystem::removeItem(dir_);
        ASSERT_TRUE(platform::FileSystem::createDirectories(dir_ + "/shots"));
        home_ = dir_ + "/home";
    }

    // Serves the demo grid (each edit replaces a text of it) and starts the program once on a new
    // home: the start-up questions answered, the grid fetched, the script's own lines run.
    void firstLaunch(const Device& device, const std::vector<std::pair<std::string, std::string>>& edits = {},
                     const std::string& script = {}, double seconds = 8) {
        device_ = device;
        auto grid = platform::FileSystem::readText(DEMO_GRID);
        ASSERT_TRUE(grid);
        for (const auto& [from, to] : edits) {
            const auto found = grid->find(from);
            ASSERT_NE(found, std::string::npos) << from;
            grid->replace(found, from.size(), to);
        }
        server_.setGridDocument(*grid);
        server_.gate().open();
        ASSERT_TRUE(server_.start());
        const auto first = launch("0.5 tap-title OK\n1.0 tap-title NO\n" + script, seconds);
        ASSERT_EQ(first.status, 0) << first.output;
        ASSERT_TRUE(platform::FileSystem::exists(home_ + "/Documents/Grid2.json")) << "no grid came";
    }

    // A later launch: the daily wheel and the waiting news closed by their close buttons first
    // (the scene is free from 6 s), then the script's own lines.
    platform::testing::RunResult launch(const std::string& script, double seconds) {
        const std::string path = dir_ + "/script-" + std::to_string(++launches_) + ".txt";
        EXPECT_TRUE(platform::FileSystem::writeTextAtomically(path, script));
        return platform::testing::runCommand("cd " + q(dir_) + " && XDG_STATE_HOME=" + q(dir_ + "/state") +
                                             " " + q(TUFTIN_PROGRAM) + " --headless --bundle " +
                                             q(TUFTIN_BUNDLE_DIR) + " " + device_.options + " --home " +
                                             q(home_) + " --server " + server_.base() + " --script " +
                                             q(path) + platform::format(" --seconds %.1f", seconds));
    }
    std::string afterLaunchScreens() const {
        return line(1.0, "tap " + at(kWheelClose)) + line(3.5, "tap " + at(kNewsClose));
    }

    static std::string q(const std::string& text) { return platform::testing::quoted(text); }
    static std::string line(double when, const std::string& command) {
        return platform::format("%.2f ", when) + command + "\n";
    }
    static std::string point(Point p) { return platform::format("%.1f %.1f", p.x, p.y); }
    std::string at(const Spot& spot) const { return point(device_.tablet ? spot.tablet : spot.phone); }
    std::string shotPath(const std::string& name) const { return dir_ + "/shots/" + name + ".png"; }
    std::string shoot(double when, const std::string& name) const {
        return line(when, "screenshot " + shotPath(name));
    }
    Shot shot(const std::string& name) const {
        return Shot(platform::Image::fromFile(shotPath(name)), device_.width);
    }

    platform::testing::ScratchFolder scratch_;
    std::string dir_;
    std::string home_;
    Device device_ = kPhone;
    platform::testing::MakerServer server_{platform::testing::MakerServer::defaultFixtures()};
    int launches_ = 0;
};

bool near(Rgb c, Rgb target, int tolerance) {
    return c.distance(target) <= tolerance;
}

// ---- the tablet's screens

class TabletScreensTest : public ScreenRun {};

TEST_F(TabletScreensTest, InfoScreenRowsStandApartAndEachOpensItsOwnScreen) {
    firstLaunch(kTablet);
    std::string script = afterLaunchScreens();
    script += line(6.0, "tap " + at(kInfoButton)) + shoot(7.5, "info");
    // the settings row, and back
    script += line(8.0, "tap " + point(kSettingsRow)) + shoot(9.5, "settings");
    script += line(10.0, "tap " + point(kSettingsBack)) + shoot(11.5, "info-again");
    // each big button at its centre opens its page; the page's close closes the info screen too
    double t = 12.0;
    const char* pages[] = {"toys", "website", "how-to-play"};
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            script += line(t - 2.0, "tap " + at(kInfoButton));
        script += line(t, "tap " + point({384, kColumnTop + 50 + 100 * i})) + shoot(t + 1.5, pages[i]);
        script += line(t + 2.0, "tap " + at(kPageClose)) + shoot(t + 3.5, std::string(pages[i]) + "-closed");
        t += 6.0;
    }
    const auto run = launch(script, t + 1);
    ASSERT_EQ(run.status, 0) << run.output;

    const Shot info = shot("info");
    ASSERT_TRUE(info);
    // Down the sheet's middle: the two panels' dark borders, top and bottom of each, then the three
    // buttons' orange borders; a row covered by the next loses its bottom border.
    const auto panelEdges =
        info.runsDown(384, kInfoScrollTop, kFooterTop, [](Rgb c) { return near(c, hex(0x7A4620), 20); });
    ASSERT_EQ(panelEdges.size(), 4u) << "the child-mode and settings panels are not both whole";
    const auto buttonEdges = info.runsDown(384, panelEdges.back().second + 1, kFooterTop + 80,
                                           [](Rgb c) { return near(c, hex(0xD9964A), 20); });
    ASSERT_EQ(buttonEdges.size(), 6u) << "the three big buttons are not all whole";
    EXPECT_GE(buttonEdges.front().first - panelEdges.back().second, 2)
        << "the settings panel meets the column";
    EXPECT_LT(buttonEdges.back().second, kFooterTop) << "the footer page lies over the last button";

    const Rect sheet = R(kSheet.x, kSheet.y, 540, 620);
    EXPECT_GT(info.changed(shot("settings"), sheet), 0.3) << "the settings do not open";
    EXPECT_LT(info.changed(shot("info-again"), sheet), 0.05) << "Back does not return to the info screen";
    for (const char* page : pages) {
        SCOPED_TRACE(page);
        const Shot opened = shot(page);
        ASSERT_TRUE(opened);
        // The page's orange header across the top of the screen.
        EXPECT_TRUE(near(opened.at(20, 40), hex(0xE88A32), 48)) << "the page does not open";
        const Shot closed = shot(std::string(page) + "-closed");
        ASSERT_TRUE(closed);
        EXPECT_GT(closed.changed(info, sheet), 0.3) << "the info screen stays after the page closed";
    }
    std::size_t closes = 0;
    for (const auto& event : platform::testing::loggedEvents(home_))
        closes += event.name == "AboutScreen";
    EXPECT_EQ(closes, 3u) << "each page's close closes the info screen";
}

TEST_F(TabletScreensTest, TheGridIsModalTheStopwatchBeneathItStaysShut) {
    firstLaunch(kTablet);
    std::string script = afterLaunchScreens();
    script += shoot(5.9, "scene") + line(6.0, "tap " + at(kGridButton)) + shoot(7.5, "grid");
    // the stopwatch, its scene button right of the sheet, then the grid's own close
    script += line(8.0, "tap " + at(kStopwatch)) + shoot(9.5, "grid-touched");
    script += line(10.0, "tap " + point(kSheetClose)) + shoot(11.5, "closed");
    // and the stopwatch works once the grid has gone
    script += line(12.0, "tap " + at(kStopwatch)) + shoot(13.5, "timer");
    const auto run = launch(script, 15);
    ASSERT_EQ(run.status, 0) << run.output;

    const Shot scene = shot("scene"), grid = shot("grid"), touched = shot("grid-touched"),
               closed = shot("closed"), timer = shot("timer");
    ASSERT_TRUE(scene && grid && touched && closed && timer);
    const Rect screen = R(0, 0, 768, 1024);
    EXPECT_GT(scene.changed(grid, screen), 0.35) << "the grid does not open";
    EXPECT_LT(grid.changed(touched, screen), 0.02) << "a touch beside the sheet reaches the scene beneath";
    // The timer's meter across the bottom of the screen.
    const Rect meter = R(130, 880, 500, 140);
    EXPECT_LT(scene.changed(closed, meter), 0.05) << "the timer opened beneath the grid";
    EXPECT_GT(scene.changed(timer, meter), 0.2) << "the stopwatch does nothing after the grid";
    bool gridClosed = false;
    for (const auto& event : platform::testing::loggedEvents(home_))
        gridClosed = gridClosed || event.name == "GridClose";
    EXPECT_TRUE(gridClosed);
}

TEST_F(TabletScreensTest, TheGridsTellAFriendMailIsSentByItsSendButton) {
    firstLaunch(kTablet);
    std::string script = afterLaunchScreens() + line(6.0, "tap " + at(kGridButton));
    // This app's own tile carries the send icon on its top right; the mail sheet comes over the grid.
    script += line(8.0, "tap " + point(kSendIcon)) + shoot(9.5, "mail");
    script += line(10.0, "tap-title Send") + shoot(11.5, "sent");
    script += line(12.0, "tap-title OK") + line(13.0, "tap " + point(kSheetClose));
    const auto run = launch(script, 15);
    ASSERT_EQ(run.status, 0) << run.output;

    // The sheet's Send stands inside the sheet, on screen, and sends the mail into the outbox.
    const Shot mail = shot("mail");
    ASSERT_TRUE(mail);
    const Rect bar = R(kSheet.x, kSheet.y, 540, 44);
    const Rect blue = mail.inkBox(R(kSheet.x + 540 - 80, kSheet.y, 80, 44),
                                  [](Rgb c) { return near(c, hex(0x157EFB), 60); });
    EXPECT_GT(blue.size.width, 10) << "no Send at the sheet's right end";
    EXPECT_TRUE(bar.contains(blue));
    const auto message = platform::FileSystem::readText(home_ + "/Outbox/message-1.eml");
    ASSERT_TRUE(message) << "the mail was not sent";
    EXPECT_NE(message->find("Check out"), std::string::npos) << *message;
    bool sentEvent = false;
    for (const auto& event : platform::testing::loggedEvents(home_))
        sentEvent = sentEvent || event.name == "GridTellAFriendEmailSent";
    EXPECT_TRUE(sentEvent);
}

// The time picker fits the tablet's sheet: pushed from the settings and presented by the store
// alike, nothing of it reaches below the sheet, where the screen beneath still shows.
TEST_F(TabletScreensTest, TheTimePickerStaysInsideItsSheet) {
    firstLaunch(kTablet);
    const Point reminderTimeRow{384, kInfoScrollTop + 52};
    std::string script = afterLaunchScreens();
    script += line(6.0, "tap " + at(kInfoButton)) + line(7.5, "tap " + point(kSettingsRow));
    script += line(9.5, "tap " + point(reminderTimeRow)) + shoot(11.0, "pushed");
    script += line(11.5, "tap " + point(kSettingsBack)) + line(12.5, "tap " + point(kSettingsBack));
    script += line(13.5, "tap " + point(kSheetClose)) + line(15.0, "tap " + at(kStoreButton));
    script += line(17.0, "drag 384 870 384 205 0.5");
    script += line(19.5, "tap " + at(kReminderEntry)) + line(20.5, "tap-title OK") + shoot(22.0, "presented");
    script += line(22.5, "tap-title Cancel") + line(24.0, "tap " + at(kStoreClose));
    const auto run = launch(script, 25);
    ASSERT_EQ(run.status, 0) << run.output;

    // The picker's own ground under its wheels: the grouped table's grey.
    const Rect sheetBottom = R(kSheet.x, kSheet.y + 620 - 30, 540, 28);
    const Rect below = R(kSheet.x, kSheet.y + 620 + 2, 540, 1024 - kSheet.y - 620 - 2);
    const auto tableGrey = [](Rgb c) { return near(c, hex(0xEFEFF4), 3); };
    for (const char* name : {"pushed", "presented"}) {
        SCOPED_TRACE(name);
        const Shot picker = shot(name);
        ASSERT_TRUE(picker);
        const Rect ground = picker.inkBox(sheetBottom, tableGrey);
        EXPECT_GT(ground.size.width, 500) << "no picker in the sheet";
        EXPECT_EQ(picker.inkBox(below, tableGrey).size.width, 0) << "the picker reaches below the sheet";
    }
}

// ---- readable, unclipped texts on the phone and the tablet

class ScreenTextsTest : public ScreenRun, public ::testing::WithParamInterface<Device> {};

// WCAG's least contrast for normal text.
constexpr double kReadable = 4.5;

TEST_P(ScreenTextsTest, ThePacksBlackTextsStandOnALightPlate) {
    const Device& device = GetParam();
    firstLaunch(device);
    std::string script = afterLaunchScreens() + line(6.0, "tap " + at(kStoreButton)) + shoot(8.0, "store-0");
    // Down the list: each drag moves it by most of a screen.
    const double x = device.width / 2, from = device.height * 0.85, to = device.height * 0.2;
    for (int i = 1; i <= 3; ++i)
        script += line(6.5 + 2.5 * i, "drag " + point({x, from}) + " " + point({x, to}) + " 0.5") +
                  shoot(8.0 + 2.5 * i, "store-" + std::to_string(i));
    script += line(16.5, "tap " + at(kStoreClose));
    const auto run = launch(script, 18);
    ASSERT_EQ(run.status, 0) << run.output;

    // The plates, found down a column near their right end; each whole one is checked.
    const double plateLeft = device.tablet ? 430 : 167, plateRight = device.tablet ? 740 : 306;
    const double minHeight = device.tablet ? 80 : 40;
    int plates = 0;
    for (int i = 0; i <= 3; ++i) {
        const Shot list = shot("store-" + std::to_string(i));
        ASSERT_TRUE(list);
        for (const auto& [top, bottom] : list.runsDown(plateRight - 8, 0, device.height,
                                                       [](Rgb c) { return near(c, hex(0xFFF8EC), 12); })) {
            if (bottom - top < minHeight || top < 2 || bottom > device.height - 2)
                continue;
            ++plates;
            double inkShare = 0;
            const Rect text = R(plateLeft + 4, top + 2, plateRight - plateLeft - 12, bottom - top - 4);
            EXPECT_GE(list.contrast(text, &inkShare), kReadable)
                << "shot " << i << ": the plate at y " << top << " is hard to read";
            EXPECT_GT(inkShare, 0.01) << "shot " << i << ": the plate at y " << top << " shows no text";
        }
    }
    // Four bought packs (three of toothpaste, the puzzles), some free ones and the restore.
    EXPECT_GE(plates, 6) << "the packs' texts stand on no light plate";
}

TEST_P(ScreenTextsTest, TheInfoFooterIsReadableOnItsPaper) {
    const Device& device = GetParam();
    firstLaunch(device);
    const auto run = launch(afterLaunchScreens() + line(6.0, "tap " + at(kInfoButton)) + shoot(8.0, "info") +
                                line(8.5, "tap " + (device.tablet ? point(kSheetClose) : at(kPageClose))),
                            10);
    ASSERT_EQ(run.status, 0) << run.output;
    const Shot info = shot("info");
    ASSERT_TRUE(info);
    // The text right of the footer's icon (the icon's own colours left out).
    const Rect footer = device.tablet ? R(kSheet.x + 290, kFooterTop + 4, 220, 28) : R(170, 414, 140, 58);
    double inkShare = 0;
    EXPECT_GE(info.contrast(footer, &inkShare), kReadable);
    EXPECT_GT(inkShare, 0.01) << "no footer text there";
}

TEST_P(ScreenTextsTest, TheUpdateBannersTitleStandsAboveItsButton) {
    const Device& device = GetParam();
    // The banner slides in as the scene shows, once per run, and closes itself after 10 s: it is
    // looked for between the launch's screens and then.
    firstLaunch(device,
                {{"\"checkReward\"", "\"updateUrl\": \"{base}/store/app?ID=100\",\n  \"checkReward\""}});
    std::string script = afterLaunchScreens();
    for (int i = 0; i < 6; ++i)
        script += shoot(1.5 + i, "banner-" + std::to_string(i));
    const auto run = launch(script, 8);
    ASSERT_EQ(run.status, 0) << run.output;

    const Rgb sky = hex(0x6FBDE8);
    int seen = 0;
    for (int i = 0; i < 6; ++i) {
        const Shot banner = shot("banner-" + std::to_string(i));
        ASSERT_TRUE(banner);
        // The banner's sky-blue plate, then the button's green on it.
        // Below the house banner (whose badge is blue too), where the banner comes to rest.
        const double rest = device.tablet ? 90 : 50, height = device.tablet ? 180 : 90;
        const Rect plate =
            banner.inkBox(R(0, rest, device.width, height), [&](Rgb c) { return near(c, sky, 40); });
        if (plate.size.width < device.width * 0.8 || plate.origin.y > rest + 16 ||
            !near(banner.at(device.width * 0.15, plate.origin.y + height * 0.75), sky, 40))
            continue;
        ++seen;
        SCOPED_TRACE("shot " + std::to_string(i));
        const Rect button =
            banner.inkBox(plate, [](Rgb c) { return c.g > 150 && c.r < 190 && c.b < 140 && c.g > c.r + 30; });
        ASSERT_GT(button.size.width, 0) << "no button";
        // Right of the app's icon (white in its face too), above the button.
        const double iconEnd = device.tablet ? 160 : 78;
        const Rect title = banner.inkBox(R(plate.origin.x + iconEnd, plate.origin.y,
                                           plate.size.width - iconEnd, button.origin.y - plate.origin.y),
                                         [](Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; });
        ASSERT_GT(title.size.width, 0) << "no title";
        // Leave out the arrow at the button's left end (white too).
        const double arrow = device.tablet ? 44 : 22;
        const Rect onButton =
            R(button.origin.x + arrow, button.origin.y, button.size.width - arrow, button.size.height);
        const Rect whiteOnButton =
            banner.inkBox(onButton, [](Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; });
        EXPECT_EQ(whiteOnButton.size.width, 0) << "the title is drawn across the button";
        EXPECT_TRUE(plate.contains(title)) << "the title leaves its banner";
    }
    EXPECT_GT(seen, 0) << "the banner never showed";
}

TEST_P(ScreenTextsTest, TheTimersDigitsStayInsideTheirWindow) {
    const Device& device = GetParam();
    firstLaunch(device);
    const auto run = launch(afterLaunchScreens() + line(6.0, "tap " + at(kStopwatch)) + shoot(8.2, "timer") +
                                line(9.0, "tap " + at(kPageClose)),
                            10);
    ASSERT_EQ(run.status, 0) << run.output;
    const Shot timer = shot("timer");
    ASSERT_TRUE(timer);
    // The meter lies centred on the bottom edge; its round window at its left, the seconds spinner
    // below the window's lower left.
    const double u = device.tablet ? 2 : 1;
    const Rect meter = R((device.width - 300 * u) / 2, device.height - 81 * u, 300 * u, 81 * u);
    const Rect window = R(meter.origin.x + 24 * u, meter.origin.y, 68 * u, meter.size.height);
    const auto ring = timer.inkRows(window, [](Rgb c) { return near(c, hex(0x7FA38A), 24); });
    ASSERT_FALSE(ring.empty()) << "no window";
    const double ringTop = ring.front().first, ringBottom = ring.back().second;
    const Rect topRow = timer.inkBox(R(window.origin.x, ringTop, window.size.width, 2 * u),
                                     [](Rgb c) { return near(c, hex(0x7FA38A), 24); });
    const Point centre{topRow.origin.x + topRow.size.width / 2, (ringTop + ringBottom) / 2};
    const double radius = (ringBottom - ringTop) / 2 - 2 * u;
    const Rect digits = timer.inkBox(R(meter.origin.x, meter.origin.y, 92 * u, 56 * u),
                                     [](Rgb c) { return c.g > 150 && c.r < 90 && c.b < 90; });
    ASSERT_GT(digits.size.width, 10 * u) << "no time shown";
    for (const Point corner :
         {digits.origin, Point{digits.origin.x + digits.size.width, digits.origin.y},
          Point{digits.origin.x, digits.origin.y + digits.size.height},
          Point{digits.origin.x + digits.size.width, digits.origin.y + digits.size.height}}) {
        EXPECT_LE(std::hypot(corner.x - centre.x, corner.y - centre.y), radius)
            << "the time's corner at " << corner.x << ", " << corner.y << " lies outside the window";
    }
}

TEST_P(ScreenTextsTest, TheRewardBubblesFreeLineClearsTheAmount) {
    const Device& device = GetParam();
    firstLaunch(device, {{"\"checkReward\": \"false\"", "\"checkReward\": \"true\""}});
    // The server offers the push-registration pack: three free toothpastes, shown in a bubble.
    server_.setOfferedRewards({"pushRegister"});
    std::string script = afterLaunchScreens();
    for (int i = 0; i < 4; ++i)
        script += shoot(6.0 + 2 * i, "bubble-" + std::to_string(i));
    const auto run = launch(script, 14);
    ASSERT_EQ(run.status, 0) << run.output;

    const double w = device.tablet ? 480 : 240, h = device.tablet ? 340 : 170;
    const Rect bubble = R((device.width - w) / 2, (device.height - h) / 2 + (device.tablet ? 20 : 10), w, h);
    int seen = 0;
    for (int i = 0; i < 4; ++i) {
        const Shot shown = shot("bubble-" + std::to_string(i));
        ASSERT_TRUE(shown);
        if (!near(shown.at(bubble.origin.x + w * 0.1, bubble.origin.y + h * 0.2), hex(0xF4FAFF), 20))
            continue;
        ++seen;
        // Where the right-aligned amount ends and the centred "FREE" passes: two bands of ink.
        const auto bands = shown.inkRows(R(bubble.origin.x + w * 0.3, bubble.origin.y, w * 0.2, h * 0.82),
                                         [](Rgb c) { return near(c, hex(0x113749), 60); });
        ASSERT_EQ(bands.size(), 2u) << "shot " << i << ": \"FREE\" and the amount run together";
        EXPECT_GE(bands[1].first - bands[0].second, 2) << "shot " << i << ": the lines touch";
    }
    EXPECT_GT(seen, 0) << "no reward bubble showed";
}

TEST_P(ScreenTextsTest, TheReminderTimePickersTitleIsWhole) {
    const Device& device = GetParam();
    firstLaunch(device);
    // The store's daily-reminder entry, fifth in the list (a drag brings it up), asks first, then
    // shows the time picker with Cancel and Save.
    std::string script = afterLaunchScreens() + line(6.0, "tap " + at(kStoreButton));
    const double x = device.width / 2;
    script += line(9.0, "drag " + point({x, device.height * 0.85}) + " " + point({x, device.height * 0.2}) +
                            " 0.5");
    script += line(11.0, "tap " + at(kReminderEntry)) + line(12.0, "tap-title OK") + shoot(13.5, "picker");
    script += line(14.0, "tap-title Cancel") + line(15.5, "tap " + at(kStoreClose));
    const auto run = launch(script, 17);
    ASSERT_EQ(run.status, 0) << run.output;
    const Shot picker = shot("picker");
    ASSERT_TRUE(picker);
    // The bar's title between its two buttons, in black.
    const Rect bar = device.tablet ? R(kSheet.x + 80, kSheet.y, 380, 44) : R(80, 0, 160, 44);
    auto black = [](Rgb c) { return luminance(c) < 0.05; };
    const Rect title = picker.inkBox(bar, black);
    ASSERT_GT(title.size.width, 40) << "no title";
    EXPECT_GT(title.origin.x, bar.origin.x) << "the title runs under Cancel";
    EXPECT_LT(title.origin.x + title.size.width, bar.origin.x + bar.size.width)
        << "the title runs under Save";
    // A title cut short ends in three dots on its baseline; the whole one in the "e" of "time".
    const Rect end =
        picker.inkBox(R(title.origin.x + title.size.width - 1.5, bar.origin.y, 2, bar.size.height), black);
    EXPECT_GT(end.size.height, title.size.height * 0.4) << "the title ends in dots: it is cut";
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreenTextsTest, ::testing::Values(kPhone, kTablet),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
