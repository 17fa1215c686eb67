// A new user records the kitten and saves the video to the photo album: the program runs the
// script of this folder headless on a fresh home, and the album, the analytics log and the
// screenshots it leaves are read.

#include "tests/sharing/video/VideoProbe.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::testing::quoted;

TEST(RecordAndSaveTest, ARecordingSavedToPhotosIsAWholeVideoInTheAlbum) {
    platform::testing::ScratchFolder scratch;
    const std::string home = scratch.file("home");
    // The command changes to the scratch folder first, so files written under relative names land
    // there, where the screenshots are looked for below. The paths are quoted because the whole
    // command is one string.
    const auto run = platform::testing::runCommand(
        "cd " + quoted(scratch.path().string()) + " && " + quoted(TUFTIN_PROGRAM) + " --headless --bundle " +
        quoted(TUFTIN_BUNDLE_DIR) + " --home " + quoted(home) + " --script " +
        quoted(std::string(E2E_SCRIPTS_DIR) + "/record_and_save.script") + " --seconds 40");
    ASSERT_EQ(run.status, 0) << run.output;

    const auto album = platform::FileSystem::contentsOfDirectory(home + "/PhotoLibrary");
    // Exactly one file on a fresh home means one save. The assertion also guards album[0].
    ASSERT_EQ(album.size(), 1u);
    const std::string video = home + "/PhotoLibrary/" + album[0];
    EXPECT_TRUE(video.ends_with(".mp4"));
    const auto info = video_test::probe(video);
    ASSERT_FALSE(info.is_null());
    // 100 frames at 10 a second make 10 s of picture, longer than the 7 s of sound checked below,
    // so the two streams need not end together.
    video_test::expectFields(info["streams"][0], {{"codec_name", "h264"}, {"profile", "Constrained Baseline"},
                                                  {"width", 320}, {"height", 512}, {"r_frame_rate", "10/1"},
                                                  {"nb_read_frames", "100"}});
    video_test::expectFields(info["streams"][1],
                             {{"codec_name", "aac"}, {"profile", "LC"}, {"sample_rate", "44100"}, {"channels", 1}});
    // One AAC frame holds 1024 samples, about 0.023 s at 44100 Hz, so 0.03 allows the sound to be
    // off by one frame but not two.
    EXPECT_NEAR(video_test::number(info["streams"][1]["duration"]), 7.0, 0.03);
    EXPECT_TRUE(video_test::decodesCleanly(video));

    // The whole list is compared, so a repeated, missing or reordered event fails as well.
    EXPECT_EQ(platform::testing::shareMenuEvents(home, "video"),
              (std::vector<std::string>{"ShareMenuClicked library", "ShareMenuCompleted library"}));

    for (const char* shot : {"share_after_save.png", "share_main.png"}) {
        SCOPED_TRACE(shot);
        EXPECT_TRUE(platform::Image::fromFile(scratch.file(shot)));
    }
}

} // namespace
