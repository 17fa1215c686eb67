// A new user records the kitten, publishes the video to YouTube and mails its link from the link
// screen: the program runs headless with fake_services beside it, serving the grid whose texts put
// the link into the mail, and the message it leaves in "Outbox/" is read.

#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::FileSystem;
using platform::testing::quoted;

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

TEST(YouTubeThenMailTest, TheMailFromTheLinkScreenCarriesThePublishedVideosLink) {
    platform::testing::ScratchFolder scratch;
    const std::string home = scratch.file("home");
    const std::string e2e = E2E_SCRIPTS_DIR;
    const std::string grid = e2e + "/grid_promo.json";
    ASSERT_TRUE(FileSystem::createDirectories(home + "/Documents"));
    ASSERT_TRUE(FileSystem::writeFileAtomically(home + "/Documents/Grid2.json", *FileSystem::readFile(grid)));
    const std::string flags = scratch.file("flags");
    // The fakes stop on their own should the run fail before it ends them.
    const auto run = platform::testing::runCommand(
        "cd " + quoted(scratch.path().string()) + " && { " + quoted(FAKE_SERVICES_TOOL) + " --grid-doc " +
        quoted(grid) + " --flags-file " + quoted(flags) + " --log " + quoted(scratch.file("fake.jsonl")) +
        " --seconds 300 >/dev/null & F=$!; until [ -s " + quoted(flags) + " ]; do sleep 0.1; done; XDG_STATE_HOME=" +
        quoted(scratch.file("state")) + " " + quoted(TUFTIN_PROGRAM) + " --headless --bundle " +
        quoted(TUFTIN_BUNDLE_DIR) + " --home " + quoted(home) + " --device iphone --retina --simulators " +
        quoted(e2e + "/mail_sent.json") + " --script " + quoted(e2e + "/youtube_then_mail.script") +
        " --seconds 80 $(cat " + quoted(flags) + "); S=$?; kill $F; exit $S; }");
    ASSERT_EQ(run.status, 0) << run.output;

    const auto outbox = FileSystem::contentsOfDirectory(home + "/Outbox");
    ASSERT_EQ(outbox.size(), 1u) << run.output;
    const auto message = FileSystem::readText(home + "/Outbox/" + outbox[0]);
    ASSERT_TRUE(message);
    EXPECT_NE(message->find("Subject: My kitten sings\r\n"), std::string::npos) << *message;
    EXPECT_NE(message->find("Content-Type: text/html"), std::string::npos);
    EXPECT_EQ(occurrences(*message, "<a href=\"http://www.youtube.test/watch?v=yt0001\">the video</a>"), 1u)
        << *message;
    EXPECT_EQ(occurrences(*message, "Content-Disposition"), 0u) << "a link mail has no attachment";
}

} // namespace
