// The banner through the program, as a new user meets it: the house default banner over the top
// of the scene, a network's banner when the ad simulator file gives one, and a bad file refused.

#include "MainRoadSupport.h"

#include "platform/ads/AdNetworkBanner.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace mainroad {
namespace {

class AdsMainRoadTest : public ::testing::Test {
protected:
    RunResult tuftin(const std::string& home, const std::string& arguments) {
        return runCommand(quoted(TUFTIN_PROGRAM) + " --headless --bundle " + quoted(TUFTIN_BUNDLE_DIR) +
                          " --home " + quoted(home) + " " + arguments);
    }
    // A home whose user has answered the first-start prompts: "OK", then "NO".
    std::string answeredHome(const std::string& name) {
        const std::string home = scratch.file(name);
        platform::FileSystem::writeTextAtomically(scratch.file("ok.txt"),
                                                  "0.5 tap-title OK\n1.0 tap-title NO\n");
        const auto answer = tuftin(home, "--script " + quoted(scratch.file("ok.txt")) + " --seconds 3");
        EXPECT_EQ(answer.status, 0) << answer.output;
        return home;
    }
    static void expectNear(std::uint32_t pixel, int r, int g, int b, int tolerance, const char* what) {
        const int pr = (pixel >> 16) & 0xFF, pg = (pixel >> 8) & 0xFF, pb = pixel & 0xFF;
        EXPECT_LE(std::abs(pr - r), tolerance) << what << " red " << pr;
        EXPECT_LE(std::abs(pg - g), tolerance) << what << " green " << pg;
        EXPECT_LE(std::abs(pb - b), tolerance) << what << " blue " << pb;
    }

    platform::testing::ScratchFolder scratch;
};

TEST_F(AdsMainRoadTest, TheHouseDefaultBannerShowsOverTheTopOfTheScene) {
    const std::string home = answeredHome("home");
    const std::string shot = scratch.file("banner.png");
    const auto run = tuftin(home, "--seconds 8 --screenshot " + quoted(shot));
    ASSERT_EQ(run.status, 0) << run.output;
    auto image = platform::Image::fromFile(shot);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixelWidth(), 640);
    // The default banner's warm gradient along its top edge, on both sides of its text.
    expectNear(image->pixelAt(630, 3), 0xFF, 0xE0, 0x8A, 24, "banner top right");
    expectNear(image->pixelAt(4, 3), 0xFF, 0xE0, 0x8A, 24, "banner top left");
    expectNear(image->pixelAt(630, 97), 0xF7, 0xA4, 0x40, 24, "banner bottom right");
}

TEST_F(AdsMainRoadTest, AScriptedNetworkFillShowsItsBannerAndABadFileEndsTheRun) {
    const std::string home = answeredHome("home");
    // The grid's provider list names MoPub (under its key before and after the rename).
    platform::FileSystem::writeTextAtomically(
        home + "/Documents/Grid2.json",
        "{\"adProviders\": [\"mopub\"], \"adProviderPriority\": [\"mopub\"]}");
    platform::FileSystem::writeTextAtomically(scratch.file("ads.json"),
                                              "{\"mopub\": [\"fill@2\"], \"reachability\": \"wifi\"}");
    const std::string shot = scratch.file("mopub.png");
    const auto run = tuftin(home, "--ad-sim " + quoted(scratch.file("ads.json")) +
                                      " --seconds 8 --screenshot " + quoted(shot));
    ASSERT_EQ(run.status, 0) << run.output;
    auto image = platform::Image::fromFile(shot);
    ASSERT_TRUE(image);
    const auto colour = platform::AdNetworkBanner::patternColor("mopub");
    expectNear(image->pixelAt(630, 50), static_cast<int>(colour.red * 255 + 0.5),
               static_cast<int>(colour.green * 255 + 0.5), static_cast<int>(colour.blue * 255 + 0.5), 3,
               "MoPub's test pattern");

    platform::FileSystem::writeTextAtomically(scratch.file("bad.json"), "{\"mopub\": [\"sometimes\"]}");
    for (const std::string& file : {scratch.file("bad.json"), scratch.file("missing.json")}) {
        const auto bad = tuftin(home, "--ad-sim " + quoted(file) + " --seconds 1");
        EXPECT_EQ(bad.status, 2);
        EXPECT_EQ(std::count(bad.output.begin(), bad.output.end(), '\n'), 1) << bad.output;
        EXPECT_EQ(bad.output.rfind("tuftin: ", 0), 0u) << bad.output;
    }
}

} // namespace
} // namespace mainroad
