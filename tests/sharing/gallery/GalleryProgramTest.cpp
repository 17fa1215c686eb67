// The gallery through the tuftin program, as a user reaches it: the fake maker server's grid lists
// two videos (one whose thumbnail is gone); the script opens the gallery from the scene, plays the
// first video, votes it up and closes with "save".

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/testing/servers/GalleryFake.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::GalleryFake;
using platform::testing::MakerServer;
using platform::testing::quoted;

platform::Dictionary video(const std::string& id, const std::string& title) {
    return platform::Dictionary{{"title", title},
                                {"description", "A video from the fake server"},
                                {"thumbnailUrl", "{base}/thumb/" + id + ".jpg"},
                                {"videoUrl", "http://v.example.invalid/watch?v=" + id},
                                {"author", "Fake"},
                                {"videoId", id},
                                {"viewCount", 1200},
                                {"duration", 75},
                                {"thumbsUpCount", 4},
                                {"thumbsDownCount", 1},
                                {"impUrl", "{base}/imp/" + id},
                                {"clickUrl", "{base}/click/" + id}};
}

TEST(GalleryProgramTest, TheScenesGalleryPlaysVotesAndReportsThroughTheFakeServer) {
    MakerServer server(MakerServer::defaultFixtures());
    GalleryFake fake(server);
    auto grid = platform::Json::parse(
        platform::FileSystem::readText(MakerServer::defaultFixtures() + "/grid-iphone.json").value_or(""));
    ASSERT_TRUE(grid && grid->isDictionary());
    grid->dictionary()->set("videoLists",
                            platform::Dictionary{{"topList", platform::Array{video("t1", "Top one"),
                                                                             video("gone-t2", "Gone thumbnail")}},
                                                 {"newList", platform::Array{video("n1", "New one")}}});
    server.setGridDocument(platform::Json::serialize(*grid));
    server.gate().open();
    ASSERT_TRUE(server.start());

    platform::testing::ScratchFolder folder;
    const std::string script = folder.file("script.txt");
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(script, "0.5 tap-title OK\n"
                                                                  "1.0 tap-title NO\n"
                                                                  "6.0 tap 80 82\n"       // the gallery button
                                                                  "8.0 tap 160 132\n"     // the first row
                                                                  "9.5 tap 141 142\n"     // thumbs up
                                                                  "10.5 tap-title save\n"));
    const std::string home = folder.file("home");
    const auto run = platform::testing::runCommand(
        quoted(TUFTIN_PROGRAM) + " --headless --bundle " + quoted(TUFTIN_BUNDLE_DIR) + " --home " + quoted(home) +
        " --server " + server.base() + " --script " + quoted(script) + " --seconds 12");
    ASSERT_EQ(run.status, 0) << run.output;

    const auto reports = fake.reports();
    ASSERT_EQ(reports.size(), 1u) << "nothing to report on opening, the vote on closing";
    EXPECT_TRUE(reports[0].signatureOk);
    EXPECT_EQ(reports[0].rows, (std::vector<GalleryFake::Row>{{"t1", 1, 0, 0}}));
    EXPECT_EQ(server.hits(GalleryFake::kThumbRoute), 2);
    EXPECT_EQ(server.hits(GalleryFake::kClickRoute), 1);
    EXPECT_EQ(server.hits(GalleryFake::kImpressionRoute), 2);

    const auto analytics = platform::FileSystem::readText(home + "/analytics.jsonl").value_or("");
    EXPECT_NE(analytics.find(R"({"name":"VideoGallery","timed":"start")"), std::string::npos) << analytics;
    EXPECT_NE(analytics.find(R"({"name":"VideoGalleryFlags","args":{"flags":"up"}})"), std::string::npos);
    EXPECT_NE(analytics.find(R"({"name":"VideoGallery","timed":"end","args":{"views":"1-5"}})"), std::string::npos);

    const auto list = platform::testing::runCommand("plistutil -i " + quoted(home + "/Documents/myMediaList.plist"));
    EXPECT_NE(list.output.find("<string>t1</string>"), std::string::npos) << list.output;
    EXPECT_EQ(list.output.find("gone-t2"), std::string::npos) << "the video without a thumbnail was dropped";
}

} // namespace
