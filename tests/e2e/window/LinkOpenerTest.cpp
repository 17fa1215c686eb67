// A link the app hands to the desktop, reached as a user reaches it: the program in its window
// (SDL's offscreen driver, on the real clock) on a home whose first launch fetched the demo grid;
// the wheel at the launch is closed and the news' More info opens its app's store page (in German,
// with no news, the grid's second tile does), then the grid's second tile the same page again.
// With no `xdg-open` on PATH, or one that fails, the user is told once, by an alert closed by its
// own OK, and the log names each address; with one that works, the addresses reach it and nothing
// is said. The alert's words are read off the screenshot: its box must show, pixel for pixel, the
// alert this test draws with the words the user must read, in the user's language and naming the
// package to install, and not the same alert with other words.

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/testing/AlertPicture.h"
#include "platform/testing/MachineSlowness.h"
#include "platform/testing/ProgramRuns.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ScreenshotChange.h"
#include "platform/testing/servers/MakerServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

// By name: std::quoted would take the non-const strings.
std::string q(const std::string& text) {
    return platform::testing::quoted(text);
}

// The 4-inch phone (points): the wheel's close, the news' More info, the grid button and the
// grid's second tile.
constexpr const char* kWheelClose = "300 20";
constexpr const char* kMoreInfo = "160 449";
constexpr const char* kGridButton = "290 80";
constexpr const char* kSecondTile = "159 175";
// The screen's left edge beside the kitten, which an alert dims and nothing else covers.
constexpr double kEdgeLeft = 0, kEdgeTop = 150, kEdgeWidth = 30, kEdgeHeight = 250;

// The alert's words, as the user must read them.
struct Words {
    const char* title;
    const char* message;
};
constexpr Words kNoOpenerEnglish{
    "The link cannot be opened",
    "No program to open links is installed. Please install the package xdg-utils and try again."};
constexpr Words kNoOpenerGerman{
    "Der Link kann nicht ge\u00f6ffnet werden",
    "Es ist kein Programm zum \u00d6ffnen von Links installiert. Bitte installiere "
    "das Paket xdg-utils und versuche es erneut."};
constexpr Words kNoBrowserEnglish{
    "The link cannot be opened", "No web browser took the link. Please install a web browser and try again."};
constexpr Words kNoBrowserGerman{
    "Der Link kann nicht ge\u00f6ffnet werden",
    "Kein Webbrowser hat den Link angenommen. Bitte installiere einen Webbrowser "
    "und versuche es erneut."};
// Words the alert must not show: the other language's, and another package's name.
constexpr Words kOtherPackage{
    "The link cannot be opened",
    "No program to open links is installed. Please install the package xdg-open and try again."};

// What PATH offers as `xdg-open`: nothing, an opener that fails as one finding no browser does
// (status 3), or one that takes the address.
struct Opener {
    const char* name;
    const char* script; // nullptr: none
    const char* language;
    const Words* told; // nullptr: nothing is said
    const Words* notTold;
};
const char* const kFailing = "#!/bin/sh\nexit 3\n";
const Opener kOpeners[] = {
    {"no opener in German", nullptr, "de_DE.UTF-8", &kNoOpenerGerman, &kNoOpenerEnglish},
    {"no opener in English", nullptr, "en_US.UTF-8", &kNoOpenerEnglish, &kOtherPackage},
    {"a failing opener in English", kFailing, "en_US.UTF-8", &kNoBrowserEnglish, &kNoBrowserGerman},
    {"a failing opener in German", kFailing, "de_DE.UTF-8", &kNoBrowserGerman, &kNoBrowserEnglish},
    // ("{list}": the file it writes; PATH holds nothing else, printf is the shell's own.)
    {"a working opener", "#!/bin/sh\nprintf '%s\\n' \"$1\" >>{list}\n", "en_US.UTF-8", nullptr, nullptr},
};

void PrintTo(const Opener& opener, std::ostream* out) {
    *out << opener.name;
}

// The alert with these words as the program draws it on the 4-inch phone, at the scale of its
// screenshots.
platform::testing::AlertPicture drawAlert(const Words& words, double scale) {
    return platform::testing::AlertPicture::draw(platform::DeviceProfile::Kind::RetinaPhone4Inch, words.title,
                                                 words.message, "OK", scale);
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class LinkOpenerTest : public ::testing::TestWithParam<Opener> {
protected:
    void SetUp() override {
        // CONTROLS_E2E_KEEP=DIR keeps the runs' home and screenshots there.
        if (const char* keep = std::getenv("CONTROLS_E2E_KEEP")) {
            std::string name = GetParam().name;
            std::replace(name.begin(), name.end(), ' ', '-');
            dir_ = std::string(keep) + "/links/" + name;
            std::filesystem::remove_all(dir_);
            std::filesystem::create_directories(dir_);
            home_ = dir_ + "/home";
        }
        ASSERT_TRUE(platform::testing::startServingGrid(server_, DEMO_GRID));
    }

    // A run of the program with the variables given, on the test's home.
    platform::testing::RunResult tuftin(const std::string& environment, const std::string& options,
                                        const std::string& script, double seconds) {
        const std::string path = file("script-" + std::to_string(++runs_) + ".txt");
        EXPECT_TRUE(platform::FileSystem::writeTextAtomically(path, script));
        return platform::testing::runCommand(
            "env XDG_STATE_HOME=" + q(file("state")) + " " + environment + " " +
            q(TUFTIN_PROGRAM) + " " + options + " --bundle " + q(TUFTIN_BUNDLE_DIR) +
            " --device iphone5 --home " +
            q(home_) + " --store-dir " + q(file("store")) + " --server " + server_.base() +
            " --script " + q(path) + platform::format(" --seconds %.1f", seconds));
    }

    std::shared_ptr<platform::Image> shot(const std::string& name) const {
        return platform::Image::fromFile(file(name + ".png"));
    }

    std::string file(const std::string& name) const { return dir_ + "/" + name; }

    platform::testing::ScratchFolder scratch_;
    std::string dir_ = scratch_.path().string();
    std::string home_ = file("home");
    platform::testing::MakerServer server_{platform::testing::MakerServer::defaultFixtures()};
    int runs_ = 0;
};

TEST_P(LinkOpenerTest, AFailedLinkIsToldOnceInTheUsersLanguageAndEveryOneIsLogged) {
    const Opener& opener = GetParam();
    // The first launch, headless: the start-up questions answered, the grid fetched.
    const auto first = tuftin("", "--headless", "0.5 tap-title OK\n1.0 tap-title NO\n", 8);
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(platform::FileSystem::exists(home_ + "/Documents/Grid2.json")) << "no grid came";

    // PATH holds the case's opener alone.
    const std::string bin = file("bin");
    ASSERT_TRUE(platform::FileSystem::createDirectories(bin));
    if (opener.script) {
        std::string text = opener.script;
        if (const auto at = text.find("{list}"); at != std::string::npos)
            text.replace(at, 6, q(bin + "/opened.txt"));
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(bin + "/xdg-open", text));
        ASSERT_EQ(::chmod((bin + "/xdg-open").c_str(), 0755), 0);
    }
    // The window's run: the gaps leave room for each screen to come, stretched by the machine's
    // slowness. The news item is in English only: in German the first link is the grid's too.
    const double slowness = platform::testing::machineSlowness();
    const auto at = [slowness](double seconds, const std::string& command) {
        return platform::format("%.2f ", seconds * slowness) + command + "\n";
    };
    const bool news = std::string(opener.language).starts_with("en");
    std::string script = at(1.5, std::string("tap ") + kWheelClose);
    script += news ? at(5.0, std::string("tap ") + kMoreInfo)
                   : at(5.0, std::string("tap ") + kGridButton) + at(8.0, std::string("tap ") + kSecondTile);
    script += at(10.5, "screenshot " + file("told.png"));
    if (opener.told)
        script += at(11.0, "tap-title OK");
    script += at(12.5, "screenshot " + file("closed.png")) + at(13.0, std::string("tap ") + kGridButton) +
              at(16.0, std::string("tap ") + kSecondTile) + at(18.5, "screenshot " + file("again.png"));
    // SDL's disk audio driver: a microphone reading silence from a file, so the scene asks for none.
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(file("in.raw"), std::string(2, '\0')));
    const auto run = tuftin(std::string("PATH=") + q(bin) + " LANG=" + opener.language +
                                " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN=" +
                                q(file("in.raw")) + " SDL_DISKAUDIOFILE=" + q(file("out.raw")),
                            "", script, 20 * slowness);
    ASSERT_EQ(run.status, 0) << "the alert's OK was not there to tap: " << run.output;

    const auto told = shot("told"), closed = shot("closed"), again = shot("again");
    ASSERT_TRUE(told && closed && again) << "the run ended early";
    const double dimmed = platform::testing::changedShare(*told, *closed, kEdgeLeft, kEdgeTop, kEdgeWidth, kEdgeHeight);
    const double secondTime =
        platform::testing::changedShare(*closed, *again, kEdgeLeft, kEdgeTop, kEdgeWidth, kEdgeHeight);
    if (opener.told) {
        EXPECT_GT(dimmed, 0.5) << "no alert dimmed the screen";
        const double scale = told->pixelWidth() / 320.0;
        const auto right = drawAlert(*opener.told, scale), wrong = drawAlert(*opener.notTold, scale);
        EXPECT_LT(right.pixelsUnlike(*told), platform::testing::AlertPicture::kStrayPixels)
            << "the alert does not read \"" << opener.told->title << "\" / \"" << opener.told->message
            << "\"";
        EXPECT_GT(wrong.pixelsUnlike(*told), 10 * platform::testing::AlertPicture::kStrayPixels)
            << "the words cannot be told apart";
    } else {
        EXPECT_LT(dimmed, 0.1) << "something was said";
    }
    EXPECT_LT(secondTime, 0.1) << "the second link said something";

    // Both open the puppy's store page.
    const std::string address = server_.base() + "/store/app?ID=101";
    const auto log = platform::FileSystem::readText(home_ + "/tuftin.log").value_or("");
    const auto opened = platform::FileSystem::readText(bin + "/opened.txt").value_or("");
    EXPECT_EQ(occurrences(log, "cannot open link " + address + ": "), opener.told ? 2 : 0) << log;
    EXPECT_EQ(occurrences(opened, address + "\n"), opener.told ? 0 : 2) << opened;
}

INSTANTIATE_TEST_SUITE_P(Openers, LinkOpenerTest, ::testing::ValuesIn(kOpeners), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

} // namespace
