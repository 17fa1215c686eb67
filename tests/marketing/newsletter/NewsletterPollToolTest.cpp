/*
 * Runs the newsletter_poll program as a separate process against the fake server and compares its
 * whole output and exit status, so a change to its wording or timing shows up here.
 */
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::MakerServer;
using platform::testing::quoted;
using platform::testing::runCommand;

TEST(NewsletterPollToolTest, PollsAtTwoSixAndFourteenSecondsAndGivesTheFixturesPack) {
    MakerServer fake(MakerServer::defaultFixtures());
    // The third request is the first to be told yes, so the pack comes at 14 s, after waits of 2,
    // 4 and 8 s.
    fake.setNewsletterSubscribedOn(3);
    ASSERT_TRUE(fake.start());
    platform::testing::ScratchFolder home;
    const auto run = runCommand(std::string(quoted(NEWSLETTER_POLL)) + " --home " +
                                quoted(home.path().string()) + " --server " + fake.base());
    EXPECT_EQ(run.status, 0) << run.output;
    // The pack holds five toothpastes: 3 before, 8 after.
    EXPECT_EQ(run.output, "toothpaste 3\n"
                          "request at 2: no\n"
                          "request at 6: no\n"
                          "request at 14: yes\n"
                          "pack given\n"
                          "poll stopped\n"
                          "toothpaste 8\n");
    EXPECT_EQ(fake.hits(MakerServer::kNewsletterStatusRoute), 3);

    // An unknown argument ends the run with status 2 before anything else is printed.
    const auto bad = runCommand(std::string(quoted(NEWSLETTER_POLL)) + " --home " +
                                quoted(home.path().string()) + " --server " + fake.base() + " --later 3");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.output, "newsletter_poll: unexpected argument --later\n");
}

} // namespace
