// A new user without a simulators file records the kitten and mails the video: the mail sheet
// shows Send and Cancel; Send keeps the message in the home's Outbox, Escape and Cancel close the
// sheet without a mail, and the scene works when the share screen is closed.

#include "ProgramRunFixture.h"

#include "platform/testing/AnalyticsLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fullscreen_e2e {
namespace {

// The record button, the share screen's close and the kitten's head on the 4-inch phone.
constexpr const char* kScript = R"(0.5 tap-title OK
1.0 tap-title NO
3.0 tap 30 80
9.0 tap 30 80
11.0 tap-title Mail
11.6 wait-idle
12.0 wait-idle
13.0 screenshot sheet.png
13.5 tap-title Send
17.0 tap-title Mail
17.5 wait-idle
18.0 wait-idle
19.5 key escape
21.0 tap-title Mail
21.5 wait-idle
22.0 wait-idle
23.0 tap-title Cancel
24.5 tap 300 65
27.0 tap 148 255
)";

class ComposerSheetTest : public ProgramRunFixture {};

TEST_F(ComposerSheetTest, TheMailSheetSendsToTheOutboxAndItsCancelAndEscapeCloseIt) {
    const auto result = tuftin("", kScript, 29);
    ASSERT_EQ(result.status, 0) << result.output;

    const auto outbox = platform::FileSystem::contentsOfDirectory(home() + "/Outbox");
    ASSERT_EQ(outbox.size(), 1u) << "only the sent mail";
    const auto message = platform::FileSystem::readText(home() + "/Outbox/" + outbox[0]).value_or("");
    EXPECT_NE(message.find("video/mp4"), std::string::npos) << "the video goes with it";
    EXPECT_FALSE(platform::FileSystem::exists(home() + "/Drafts"));

    // Each Mail tap after a closed sheet reached the share screen's button again.
    EXPECT_EQ(platform::testing::shareMenuEvents(home(), "video"),
              (std::vector<std::string>{"ShareMenuClicked email", "ShareMenuCompleted email",
                                        "ShareMenuClicked email", "ShareMenuClicked email",
                                        "ShareMenuClicked close"}));
    const auto sheet = shot("sheet.png");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(near(colourAt(*sheet, 160, 300, 320), platform::Color::white())) << "the sheet's page";
    EXPECT_EQ(speakerPeak(26, 27), 0);
    EXPECT_GT(speakerPeak(27, 28), 1000) << "a poke on the head plays after the share screen closed";
}

} // namespace
} // namespace fullscreen_e2e
