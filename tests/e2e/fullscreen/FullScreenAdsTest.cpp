// A user meets the simulated networks' full-screen ads in the program, against the fake maker
// server with a grid of this folder (interstitials from MoPub, videos from Vungle paying 3): the
// interstitial after the toilet game ends at its Close, a rewarded video from the shop pays when
// watched to its end and nothing when closed early, and the premium ad shows at its position with
// its close control. After each the scene works again: a poke on the head plays its sound.

#include "ProgramRunFixture.h"

#include "platform/ads/AdNetworkBanner.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/servers/MakerServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace fullscreen_e2e {
namespace {

using platform::testing::quoted;

// Where things are on the 4-inch phone, in points.
constexpr const char* kFirstStart = "0.5 tap-title OK\n1.0 tap-title NO\n";
constexpr const char* kToiletButton = "92 532";
constexpr const char* kRecordButton = "30 80";
constexpr const char* kShowerButton = "148 532";
constexpr const char* kShareClose = "300 65";
constexpr const char* kToiletClose = "298 26";
constexpr const char* kShopButton = "290 455";
constexpr const char* kShopVideoEntry = "160 244";
constexpr const char* kShopClose = "298 22";
constexpr const char* kHead = "148 255";
constexpr double kPhoneWidth = 320;
// A point of a full-screen ad away from its text and its Close.
constexpr double kPlainX = 40;
constexpr double kPlainY = 400;
// A new user's toothpaste, and what a Vungle video pays in this folder's grid.
constexpr long long kNewUserToothpaste = 3;
constexpr long long kVideoPays = 3;
// A poke's sound is far above the quiet of a scene at rest.
constexpr int kAudible = 1000;

class FullScreenAdsTest : public ProgramRunFixture {
protected:
    void SetUp() override {
        const auto grid =
            platform::FileSystem::readText(std::string(E2E_FULLSCREEN_DIR) + "/grid_fullscreen.json");
        ASSERT_TRUE(grid);
        maker.setGridDocument(*grid);
        maker.gate().open();
        ASSERT_TRUE(maker.start());
    }
    platform::testing::RunResult run(const std::string& adSim, const std::string& script, double seconds,
                                     const std::string& options = {}) {
        // The run's network is the simulator's, whatever the machine's.
        const std::string networks = adSim.substr(0, adSim.rfind('}')) + R"(, "reachability": "wifi"})";
        return tuftin("--server " + quoted(maker.base()) + " --ad-sim " +
                          quoted(write("ads.json", networks)) + " " + options,
                      script, seconds);
    }
    // A new user's first start, the toilet game opened at 6 s and closed at 8 s, then the lines.
    static std::string afterToiletGame(const std::string& then) {
        return std::string(kFirstStart) + "6.0 tap " + kToiletButton + "\n8.0 tap " + kToiletClose + "\n" +
               then;
    }
    static platform::Color pattern(const char* network) {
        return platform::AdNetworkBanner::patternColor(network);
    }

    platform::testing::MakerServer maker{platform::testing::MakerServer::defaultFixtures()};
};

TEST_F(FullScreenAdsTest, TheInterstitialAfterTheToiletGameEndsAtItsCloseAndTheSceneResumes) {
    const auto result = run(R"({"mopub_interstitial": ["fill@1"]})",
                            afterToiletGame("10.0 screenshot interstitial.png\n10.5 tap-title Close\n"
                                            "11.5 screenshot resumed.png\n12.0 tap " +
                                            std::string(kHead) + "\n"),
                            14);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(platform::testing::loggedEventCount(home(), "ToiletGame"), 1);

    const auto shown = shot("interstitial.png");
    const auto resumed = shot("resumed.png");
    ASSERT_TRUE(shown && resumed);
    EXPECT_TRUE(near(colourAt(*shown, kPlainX, kPlainY, kPhoneWidth), pattern("mopub_interstitial")))
        << "the interstitial covers the scene";
    EXPECT_FALSE(near(colourAt(*resumed, kPlainX, kPlainY, kPhoneWidth), pattern("mopub_interstitial")))
        << "and is gone after its Close";
    EXPECT_EQ(speakerPeak(11, 12), 0) << "the scene at rest";
    EXPECT_GT(speakerPeak(12, 13), kAudible) << "the poke plays";
}

TEST_F(FullScreenAdsTest, AVideoFromTheShopPaysWhenWatchedToItsEndAndNothingWhenClosedEarly) {
    // The first start's prompts come on the first run only.
    const std::string open = std::string("6.0 tap ") + kShopButton + "\n7.0 tap " + kShopVideoEntry +
                             "\n8.0 screenshot video.png\n";
    const std::string leave = std::string("14.0 tap ") + kShopClose + "\n15.0 tap " + kHead + "\n";
    const std::string adSim = R"({"vungle": ["fill@1", "play=5"]})";

    // Closed after 2 of its 5 seconds.
    auto early = run(adSim, std::string(kFirstStart) + open + "9.0 tap-title Close\n" + leave, 17);
    ASSERT_EQ(early.status, 0) << early.output;
    const auto video = shot("video.png");
    ASSERT_TRUE(video);
    EXPECT_TRUE(near(colourAt(*video, kPlainX, kPlainY, kPhoneWidth), pattern("vungle")))
        << "the video plays";
    EXPECT_EQ(savedToothpaste(), kNewUserToothpaste) << "an early close pays nothing";
    EXPECT_GT(speakerPeak(15, 16), kAudible) << "the scene works after the shop";

    // The same user watches the next one to its end.
    auto full = run(adSim, open + leave, 17);
    ASSERT_EQ(full.status, 0) << full.output;
    EXPECT_EQ(savedToothpaste(), kNewUserToothpaste + kVideoPays) << "a video watched to its end pays";
    EXPECT_GT(speakerPeak(15, 16), kAudible);
}

TEST_F(FullScreenAdsTest, APremiumAdNamingThePlaceAfterTheToiletGameShowsThereWithItsClose) {
    const auto result =
        run(R"({"mopub_premium": {"outcomes": ["fill@0.5"], "html": "<p>qz_ad_pos_aftertoilet</p>"}})",
            afterToiletGame("9.0 screenshot premium.png\n9.5 tap-title Close\n14.0 screenshot resumed.png\n"
                            "15.0 tap " +
                            std::string(kHead) + "\n"),
            17);
    ASSERT_EQ(result.status, 0) << result.output;
    const auto events = platform::testing::loggedEvents(home());
    const auto request = std::find_if(events.begin(), events.end(),
                                      [](const auto& e) { return e.name == "InContextAdRequest"; });
    ASSERT_NE(request, events.end());
    EXPECT_EQ(request->args.get("SI").asString(), "qz_ad_pos_aftertoilet");

    const auto shown = shot("premium.png");
    const auto resumed = shot("resumed.png");
    ASSERT_TRUE(shown && resumed);
    // The card's top left corner, inside its margin.
    EXPECT_TRUE(near(colourAt(*shown, 40, 170, kPhoneWidth), pattern("mopub_premium"))) << "the ad's card";
    EXPECT_FALSE(near(colourAt(*resumed, 40, 170, kPhoneWidth), pattern("mopub_premium")));
    EXPECT_GT(speakerPeak(15, 16), kAudible) << "the scene resumed";
}

// A premium ad due at the end of a shower stays away while the kitten is recorded: the shower
// under way when REC was pressed ends with no card over the recording, and the same ad shows at
// the next shower once the recording has ended.
TEST_F(FullScreenAdsTest, APremiumAdDueAfterAShowerStaysOffARecordingAndShowsAtTheNextShower) {
    const auto result =
        run(R"({"mopub_premium": {"outcomes": ["fill@0.5"], "html": "<p>qz_ad_pos_shower</p>"}})",
            std::string(kFirstStart) + "7.0 tap " + kRecordButton + "\n8.0 tap " + kShowerButton +
                "\n14.0 screenshot recording.png\n14.5 tap " + kRecordButton + "\n18.0 tap " + kShareClose +
                "\n21.0 tap " + kShowerButton + "\n27.0 screenshot after.png\n",
            28);
    ASSERT_EQ(result.status, 0) << result.output;
    const auto recording = shot("recording.png");
    const auto after = shot("after.png");
    ASSERT_TRUE(recording && after);
    EXPECT_FALSE(near(colourAt(*recording, 40, 170, kPhoneWidth), pattern("mopub_premium")))
        << "the ad's card over the recording";
    EXPECT_TRUE(near(colourAt(*after, 40, 170, kPhoneWidth), pattern("mopub_premium")))
        << "the ad was not due: no card at the shower after the recording";
    // The one request of the run came after the recording, at the second shower.
    const auto events = platform::testing::loggedEvents(home());
    const auto recorded =
        std::find_if(events.begin(), events.end(), [](const auto& e) { return e.name == "VideoRecording"; });
    const auto request = std::find_if(events.begin(), events.end(),
                                      [](const auto& e) { return e.name == "InContextAdRequest"; });
    ASSERT_NE(recorded, events.end());
    ASSERT_NE(request, events.end());
    EXPECT_LT(recorded - events.begin(), request - events.begin());
    EXPECT_EQ(request->args.get("SI").asString(), "qz_ad_pos_shower");
}

TEST_F(FullScreenAdsTest, TheDefaultCreativeShowsAsAFloaterOnEachDeviceUntilItsClose) {
    struct Case {
        const char* device;
        double width, height;
    };
    const Case cases[] = {{"iphone", 320, 480}, {"iphone5", 320, 568}, {"ipad", 768, 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        platform::FileSystem::removeItem(home());
        // The idle animations show the floater within seconds of the ad's load.
        const auto result =
            run(R"({"mopub_premium": ["fill@0.5"]})",
                std::string(kFirstStart) +
                    "12.0 screenshot floater.png\n12.5 tap-title Close\n15.0 screenshot closed.png\n",
                16, std::string("--device ") + c.device);
        ASSERT_EQ(result.status, 0) << result.output;
        const auto floater = shot("floater.png");
        const auto closed = shot("closed.png");
        ASSERT_TRUE(floater && closed);
        // Inside the card's top left corner: the card is centred, 80 % wide and 45 % high.
        const double x = std::round((c.width - std::round(c.width * 0.8)) / 2) + 8;
        const double y = std::round((c.height - std::round(c.height * 0.45)) / 2) + 8;
        EXPECT_TRUE(near(colourAt(*floater, x, y, c.width), pattern("mopub_premium")));
        EXPECT_FALSE(near(colourAt(*closed, x, y, c.width), pattern("mopub_premium")))
            << "gone after its Close";
    }
}

} // namespace
} // namespace fullscreen_e2e
