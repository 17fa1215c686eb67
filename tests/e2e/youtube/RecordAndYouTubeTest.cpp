// A new user records the kitten and uploads the video to YouTube: the program runs headless on a
// fresh home with a simulated device that offers nothing for the video's link, against the fake
// services and the maker's server (whose grid asks the user's age); the upload the fake read, the
// analytics log and the run's screenshots are checked.

#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/servers/FakeServices.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::testing::FakeServices;
using platform::testing::quoted;

TEST(RecordAndYouTubeTest, TheRecordingIsUploadedOnceAndTheDoneMessageShows) {
    FakeServices fakes;
    ASSERT_TRUE(fakes.start());
    platform::testing::MakerServer maker(platform::testing::MakerServer::defaultFixtures());
    maker.gate().open();
    ASSERT_TRUE(maker.start());
    const std::string services = " --server " + quoted(maker.base()) + fakes.programServiceOptions();

    platform::testing::ScratchFolder scratch;
    const std::string home = scratch.file("home");
    const std::string e2e = E2E_SCRIPTS_DIR;
    const auto run = platform::testing::runCommand(
        "cd " + quoted(scratch.path().string()) + " && XDG_STATE_HOME=" + quoted(scratch.file("state")) + " " +
        quoted(TUFTIN_PROGRAM) + " --headless --bundle " + quoted(TUFTIN_BUNDLE_DIR) + " --home " + quoted(home) +
        " --device iphone --retina --simulators " + quoted(e2e + "/no_link_destinations.json") + " --script " +
        quoted(e2e + "/record_and_youtube.script") + " --seconds 40" + services);
    ASSERT_EQ(run.status, 0) << run.output;

    const auto uploads = fakes.youTubeUploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].title, "Video") << "the editor's title, confirmed as it stood";
    EXPECT_GT(uploads[0].videoBytes, 0u);

    std::vector<std::string> shares;
    for (const auto& event : platform::testing::loggedEvents(home))
        if (event.name.starts_with("ShareMenu")) {
            const auto* where = event.args.get("video").string();
            shares.push_back(event.name + " " + (where ? *where : std::string("?")));
        }
    EXPECT_EQ(shares, (std::vector<std::string>{"ShareMenuClicked youtube", "ShareMenuCompleted youtube"}));

    // Each phase left its own picture.
    std::vector<platform::Data> shots;
    for (const char* shot : {"youtube_converting.png", "youtube_edit.png", "youtube_done.png"}) {
        SCOPED_TRACE(shot);
        EXPECT_TRUE(platform::Image::fromFile(scratch.file(shot)));
        shots.push_back(platform::FileSystem::readFile(scratch.file(shot)).value_or(platform::Data{}));
    }
    for (std::size_t i = 1; i < shots.size(); ++i)
        EXPECT_NE(shots[i], shots[i - 1]) << "screenshot " << i << " shows a new phase";
}

} // namespace
