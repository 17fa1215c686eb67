// A new user records the kitten and mails the video: the program runs headless on a fresh home
// with a simulated device that has a mail account and sends what it is given; the message it
// leaves in "Outbox/" is opened as a mail reader opens it.

#include "tests/platform/mailoutbox/MailReader.h"
#include "tests/sharing/video/VideoProbe.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::FileSystem;
using platform::testing::quoted;

TEST(RecordAndMailTest, AMailedRecordingLeavesOneMessageWithTheWholeVideoInTheOutbox) {
    platform::testing::ScratchFolder scratch;
    const std::string home = scratch.file("home");
    const std::string e2e = E2E_SCRIPTS_DIR;
    const auto run = platform::testing::runCommand(
        "cd " + quoted(scratch.path().string()) + " && XDG_STATE_HOME=" + quoted(scratch.file("state")) + " " +
        quoted(TUFTIN_PROGRAM) + " --headless --bundle " + quoted(TUFTIN_BUNDLE_DIR) + " --home " + quoted(home) +
        " --device iphone --retina --simulators " + quoted(e2e + "/mail_sent.json") + " --script " +
        quoted(e2e + "/record_and_mail.script") + " --seconds 40");
    ASSERT_EQ(run.status, 0) << run.output;

    const auto outbox = FileSystem::contentsOfDirectory(home + "/Outbox");
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_TRUE(FileSystem::contentsOfDirectory(home + "/Drafts").empty());
    const auto raw = FileSystem::readText(home + "/Outbox/" + outbox[0]);
    ASSERT_TRUE(raw);
    const auto mail = mail_test::readMail(*raw);
    ASSERT_TRUE(mail);
    ASSERT_EQ(mail->parts.size(), 2u);
    EXPECT_EQ(mail->parts[0].mimeType, "text/html");
    const auto& video = mail->parts[1];
    EXPECT_EQ(video.mimeType, "video/mp4");
    EXPECT_EQ(video.fileName, "Mirrow.mp4");

    // The attachment is the converted video itself, a whole H.264 video of the recording.
    const auto converted = FileSystem::readFile(home + "/Library/Caches/qzarc/AR_Video.mp4");
    ASSERT_TRUE(converted);
    EXPECT_EQ(video.data, *converted);
    const std::string attached = scratch.file("attached.mp4");
    ASSERT_TRUE(FileSystem::writeFileAtomically(attached, video.data));
    const auto info = video_test::probe(attached);
    ASSERT_FALSE(info.is_null());
    video_test::expectFields(info["streams"][0], {{"codec_name", "h264"}, {"nb_read_frames", "100"}});
    EXPECT_TRUE(video_test::decodesCleanly(attached));

    EXPECT_EQ(platform::testing::shareMenuEvents(home, "video"),
              (std::vector<std::string>{"ShareMenuClicked email", "ShareMenuCompleted email"}));
}

} // namespace
