// A new user shares a recording on Facebook where the device has no Facebook account but the
// social network's app: the first run records, confirms the editor and leaves for the sign-on;
// the second, launched with the sign-on reply, resumes and publishes. The fake graph runs in this
// process with the maker's server; the program is told their addresses.

#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/servers/FakeServices.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::testing::FakeServices;
using platform::testing::quoted;

// The files under `root` whose text holds `needle`.
std::vector<std::string> filesHolding(const std::string& root, const std::string& needle) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        const auto bytes = platform::FileSystem::readFile(entry.path().string()).value_or(platform::Data{});
        if (std::string(bytes.begin(), bytes.end()).find(needle) != std::string::npos)
            found.push_back(entry.path().string());
    }
    return found;
}

TEST(FacebookSignOnTest, TheVideoIsPublishedAfterTheSignOnRelaunch) {
    FakeServices fakes;
    fakes.setFacebookToken("T");
    ASSERT_TRUE(fakes.start());
    // The maker's server too, as the fake services tool runs it: its grid asks the user's age.
    platform::testing::MakerServer maker(platform::testing::MakerServer::defaultFixtures());
    maker.gate().open();
    ASSERT_TRUE(maker.start());
    const std::string services = " --server " + quoted(maker.base()) + fakes.programServiceOptions();

    platform::testing::ScratchFolder scratch;
    const std::string home = scratch.file("home");
    const std::string program = "cd " + quoted(scratch.path().string()) + " && XDG_STATE_HOME=" +
                                quoted(scratch.file("state")) + " " + quoted(TUFTIN_PROGRAM) + " --headless --bundle " +
                                quoted(TUFTIN_BUNDLE_DIR) + " --home " + quoted(home) + " --simulators " +
                                quoted(std::string(E2E_SCRIPTS_DIR) + "/facebook_app.json") + services;

    const auto first = platform::testing::runCommand(
        program + " --script " + quoted(std::string(E2E_SCRIPTS_DIR) + "/record_and_facebook.script") + " --seconds 40");
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string appLog = platform::FileSystem::readText(home + "/Documents/QZAppLogs/app.log").value_or("");
    EXPECT_NE(appLog.find("open URL https://signon.social.invalid/dialog/oauth?client_id=731840562097418"), std::string::npos)
        << appLog;
    EXPECT_TRUE(fakes.log().empty()) << "nothing is posted before the sign-on";
    EXPECT_FALSE(filesHolding(home, "QZFacebookVideoSharingFlow.shareFile").empty()) << "the flows' data";
    EXPECT_FALSE(filesHolding(home, "facebookSsoManager.lastFlowClassString").empty()) << "the remembered class";
    std::vector<std::string> videos;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        if (entry.path().filename() == "AR_Video.mp4")
            videos.push_back(entry.path().string());
    ASSERT_EQ(videos.size(), 1u);
    const auto bytes = platform::FileSystem::readFile(videos[0]);
    ASSERT_TRUE(bytes && !bytes->empty());
    const std::string sha1 = FakeServices::sha1Hex(std::string(bytes->begin(), bytes->end()));

    const auto second = platform::testing::runCommand(
        program + " --url " + quoted("fb731840562097418://authorize#access_token=T&expires_in=3600") + " --seconds 20");
    ASSERT_EQ(second.status, 0) << second.output;
    std::vector<FakeServices::LogEntry> posted;
    for (const auto& entry : fakes.log("facebook.graph"))
        if (entry.path == "/me/videos")
            posted.push_back(entry);
    ASSERT_EQ(posted.size(), 1u) << second.output;
    EXPECT_EQ(posted[0].status, 200);
    EXPECT_EQ(posted[0].fileSha1s, std::vector<std::string>{"AR_Video.mp4:" + sha1});
    EXPECT_EQ(posted[0].checks.back(), "token ok");

    std::vector<std::string> shares;
    for (const auto& event : platform::testing::loggedEvents(home))
        if (event.name.starts_with("ShareMenu")) {
            const auto* where = event.args.get("video").string();
            shares.push_back(event.name + " " + (where ? *where : std::string("?")));
        }
    EXPECT_EQ(shares, (std::vector<std::string>{"ShareMenuClicked facebook", "ShareMenuCompleted facebook"}));
    fakes.stop();
    maker.stop();
}

} // namespace
