// A purchase through the program, as a new user makes it: the first run answers the first-start
// prompts; in the next the user opens the store from the scene and buys the small pack. The
// maker's server is the loopback fake, the store the simulator in a folder of its own.

#include "MainRoadSupport.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/ProgramRuns.h"

#include <optional>

namespace mainroad {
namespace {

using platform::testing::savedToothpaste;

class StoreMainRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto grid = platform::FileSystem::readText(std::string(TUFTIN_SOURCE_DIR) + "/tests/fixtures/store/grid_small10.json");
        ASSERT_TRUE(grid);
        server.setGridDocument(*grid);
        ASSERT_TRUE(server.start());
    }
    RunResult tuftin(const std::string& script, double seconds, const std::string& extra = "") {
        // By name: std::quoted would take the non-const strings.
        const auto q = [](const std::string& text) { return platform::testing::quoted(text); };
        return runCommand(q(TUFTIN_PROGRAM) + " --headless --bundle " + q(TUFTIN_BUNDLE_DIR) + " --home " + q(home) +
                          " --store-dir " + q(storeDir) + " --server " + q(server.base()) + " --script " +
                          q(std::string(TUFTIN_SOURCE_DIR) + "/tests/fixtures/store/" + script) +
                          " --seconds " + std::to_string(seconds) + " " + extra);
    }

    platform::testing::ScratchFolder scratch;
    std::string home = scratch.file("h"), storeDir = scratch.file("s");
    platform::testing::MakerServer server{platform::testing::MakerServer::defaultFixtures()};
};

TEST_F(StoreMainRoadTest, TheSmallPackBoughtFromTheScenesStoreIsCreditedSavedLoggedAndReported) {
    const auto first = tuftin("first_start.txt", 6);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(savedToothpaste(home), 3) << "a new user starts with three";
    const auto reportsBefore = server.requests(platform::testing::MakerServer::kReportTransactionsRoute).size();

    const std::string shot = scratch.file("end.png");
    const auto run = tuftin("buy_small.txt", 12, "--screenshot " + platform::testing::quoted(shot));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(savedToothpaste(home), 13);
    EXPECT_EQ(platform::testing::loggedEventCount(home, "InAppPurchaseStarted"), 1);
    EXPECT_EQ(platform::testing::loggedEventCount(home, "InAppPurchaseCompleted"), 1);
    const auto reports = server.requests(platform::testing::MakerServer::kReportTransactionsRoute);
    ASSERT_EQ(reports.size(), reportsBefore + 1);
    EXPECT_EQ(reports.back().sig, "sig ok");
    EXPECT_NE(reports.back().body.find("receipts"), std::string::npos) << reports.back().body;
    EXPECT_TRUE(platform::FileSystem::exists(shot));
}

} // namespace
} // namespace mainroad
