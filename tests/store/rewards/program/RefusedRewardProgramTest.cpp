// A server that offers the same reward at every start and refuses spends of it (403): three starts
// of the program credit it once while every spend is refused, and once more at the start whose
// spend the server takes, as the saved toothpaste count and the server's log show.

#include "platform/core/Format.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/ProgramRuns.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace {

using platform::testing::MakerServer;
using platform::testing::savedToothpaste;

TEST(RefusedRewardProgramTest, ARefusedRewardIsCreditedOnceUntilTheServerTakesItsSpend) {
    const struct {
        const char* what;
        int refusals;                           // the first spends answered 403
        std::array<std::int64_t, 3> toothpaste; // after each start
    } cases[] = {
        {"a server that keeps refusing", 3, {3 + 2, 3 + 2, 3 + 2}},
        {"a server that takes it at the third start", 2, {3 + 2, 3 + 2, 3 + 2 + 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::testing::ScratchFolder scratch;
        auto grid = platform::FileSystem::readText(DEMO_GRID);
        ASSERT_TRUE(grid);
        const std::string off = "\"checkReward\": \"false\"";
        ASSERT_NE(grid->find(off), std::string::npos);
        grid->replace(grid->find(off), off.size(), "\"checkReward\": \"true\"");
        // The push registration's reward comes at a later start; it pays nothing here, so every
        // change of the count is the server's reward.
        const std::string push = "\"id\": \"pushRegister\", \"price\": \"0\", \"items\": [{\"name\": "
                                 "\"toothpaste\", \"amount\": \"3\"";
        ASSERT_NE(grid->find(push), std::string::npos);
        grid->replace(grid->find(push) + push.size() - 2, 1, "0");
        MakerServer server{MakerServer::defaultFixtures()};
        server.setGridDocument(*grid);
        server.setOfferedRewards({"daily"});
        for (int i = 0; i < c.refusals; ++i)
            server.script(MakerServer::kSpendRewardRoute, {.status = 403, .body = "refused"});
        server.gate().open();
        ASSERT_TRUE(server.start());

        const std::string home = scratch.file("home");
        const auto q = [](const std::string& text) { return platform::testing::quoted(text); };
        for (int run = 1; run <= 3; ++run) {
            SCOPED_TRACE(run);
            const std::string script = scratch.file("script.txt");
            ASSERT_TRUE(platform::FileSystem::writeTextAtomically(
                script, run == 1 ? "0.5 tap-title OK\n1.0 tap-title NO\n" : "# a later start\n"));
            const auto result = platform::testing::runCommand(
                "XDG_STATE_HOME=" + q(scratch.file("state")) + " " + q(TUFTIN_PROGRAM) +
                " --headless --bundle " + q(TUFTIN_BUNDLE_DIR) + " --home " + q(home) + " --server " +
                server.base() + " --script " + q(script) + " --seconds 8");
            ASSERT_EQ(result.status, 0) << result.output;
            EXPECT_EQ(server.requests(MakerServer::kGetRewardRoute).size(), static_cast<std::size_t>(run))
                << "one check per start";
            // The first start credits and then spends; the later ones spend first.
            EXPECT_EQ(server.requests(MakerServer::kSpendRewardRoute).size(), static_cast<std::size_t>(run))
                << "one spend per start";
            const auto count = savedToothpaste(home);
            ASSERT_TRUE(count);
            std::printf("[ %s, start %d ] toothpaste %lld\n", c.what, run, static_cast<long long>(*count));
            EXPECT_EQ(*count, c.toothpaste[static_cast<std::size_t>(run - 1)]);
        }
        EXPECT_EQ(server.offeredRewards().empty(), c.refusals < 3) << "spent once taken";
    }
}

} // namespace
