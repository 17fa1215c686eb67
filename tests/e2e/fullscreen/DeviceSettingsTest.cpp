// The simulated device settings a user meets: a microphone the user refused shows the warning
// popup whose FIX IT opens the help page; an undetermined one is asked by the system's own
// question; a device without the H.264 writer records and saves its video as an MJPEG AVI.

#include "ProgramRunFixture.h"

#include "tests/sharing/video/VideoProbe.h"

#include "platform/testing/AnalyticsLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fullscreen_e2e {
namespace {

using platform::testing::quoted;

class DeviceSettingsTest : public ProgramRunFixture {};

// How many of a screenshot's sample points differ between two pictures.
int differingPoints(const platform::Image& a, const platform::Image& b) {
    int differing = 0;
    for (double y = 20; y < 568; y += 40)
        for (double x = 20; x < 320; x += 40)
            differing += near(colourAt(a, x, y, 320), colourAt(b, x, y, 320)) ? 0 : 1;
    return differing;
}

TEST_F(DeviceSettingsTest, ARefusedMicrophoneShowsTheWarningWhoseFixItOpensTheHelpPage) {
    // The first start: the app's popup, then the system's question, which the user refuses.
    const auto first =
        tuftin("--simulators " + quoted(write("undetermined.json", R"({"microphone": "undetermined"})")),
               "0.5 tap-title OK\n1.0 screenshot question.png\n1.5 tap-title Don't Allow\n"
               "2.0 tap-title NO\n",
               3);
    ASSERT_EQ(first.status, 0) << first.output;

    // The next start on a device whose settings hold the refusal.
    const auto next = tuftin("--simulators " + quoted(write("denied.json", R"({"microphone": "denied"})")),
                             "0.5 tap-title FIX IT\n2.0 screenshot help.png\n2.5 tap 300 20\n"
                             "3.5 screenshot scene.png\n4.0 tap 148 255\n",
                             6);
    ASSERT_EQ(next.status, 0) << next.output;
    const auto help = shot("help.png");
    const auto scene = shot("scene.png");
    ASSERT_TRUE(help && scene);
    EXPECT_GT(differingPoints(*help, *scene), 100) << "the help page covers the scene until its close";
    EXPECT_GT(speakerPeak(4, 5), 1000) << "the scene works after the help page";
}

TEST_F(DeviceSettingsTest, ADeviceWithoutTheH264WriterSavesItsRecordingAsAnMjpegAvi) {
    const auto script =
        platform::FileSystem::readText(std::string(E2E_SCRIPTS_DIR) + "/record_and_save.script");
    ASSERT_TRUE(script);
    const auto result =
        tuftin("--simulators " + quoted(write("old.json", R"({"h264": false})")), *script, 20);
    ASSERT_EQ(result.status, 0) << result.output;

    const auto album = platform::FileSystem::contentsOfDirectory(home() + "/PhotoLibrary");
    ASSERT_EQ(album.size(), 1u);
    const std::string video = home() + "/PhotoLibrary/" + album[0];
    EXPECT_TRUE(video.ends_with(".avi"));
    const auto info = video_test::probe(video);
    ASSERT_FALSE(info.is_null());
    EXPECT_EQ(info["streams"][0]["codec_name"], "mjpeg");
    EXPECT_EQ(platform::testing::shareMenuEvents(home(), "video"),
              (std::vector<std::string>{"ShareMenuClicked library", "ShareMenuCompleted library"}));
}

} // namespace
} // namespace fullscreen_e2e
