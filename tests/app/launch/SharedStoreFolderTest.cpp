// Two homes buying through one store folder, as runs on two homes of one user do with the default
// store folder: run A leaves a paid purchase pending (the store settles payments after 5 s, and A stops
// before), while run B, started earlier, buys and saves. Both purchases reach their homes: B's in
// its run, A's in A's next run.

#include "platform/foundation/data/Json.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/ProgramRuns.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/WaitUntil.h"
#include "platform/testing/servers/MakerServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

using platform::FileSystem;
using platform::testing::ChildProcess;
using platform::testing::loggedEventCount;
using platform::testing::MakerServer;
using platform::testing::quoted;
using platform::testing::runCommand;
using platform::testing::RunResult;
using platform::testing::savedToothpaste;
using platform::testing::waitUntil;

// Only the small pack, listed first in the store.
constexpr const char* kGrid = R"({"checkReward": "true", "iapuPacks": [
  {"id": "com.pelmora.mirrow.toothpastesmallpack", "price": "0.99", "items": [{"name": "toothpaste", "amount": "10"}]},
  {"id": "com.pelmora.mirrowipad.toothpastesmallpack", "price": "0.99", "items": [{"name": "toothpaste", "amount": "10"}]}]})";

class SharedStoreFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto* server : {&serverA, &serverB}) {
            server->setGridDocument(std::string(kGrid));
            ASSERT_TRUE(server->start());
        }
        ASSERT_TRUE(FileSystem::createDirectories(store));
        ASSERT_TRUE(FileSystem::writeTextAtomically(store + "/config.json", R"({"delay": 5})"));
        ASSERT_TRUE(FileSystem::writeTextAtomically(firstStart, "0.5 tap-title OK\n1.0 tap-title NO\n"));
        // The scene's store button, then the small pack at the top of the store's list.
        ASSERT_TRUE(FileSystem::writeTextAtomically(buy, "2.0 tap 290 455\n3.0 tap 160 110\n"));
    }
    std::vector<std::string> arguments(const std::string& home, const MakerServer& server,
                                       const std::string& script, double seconds) const {
        std::vector<std::string> args{TUFTIN_PROGRAM, "--headless",  "--bundle",    TUFTIN_BUNDLE_DIR,
                                      "--home",       home,          "--store-dir", store,
                                      "--server",     server.base(), "--seconds",   std::to_string(seconds)};
        if (!script.empty()) {
            args.push_back("--script");
            args.push_back(script);
        }
        return args;
    }
    RunResult tuftin(const std::string& home, const MakerServer& server, const std::string& script,
                     double seconds) const {
        std::string command = "XDG_STATE_HOME=" + quoted(state);
        for (const auto& argument : arguments(home, server, script, seconds))
            command += " " + quoted(argument);
        return runCommand(command);
    }

    platform::testing::ScratchFolder scratch;
    std::string homeA = scratch.file("a"), homeB = scratch.file("b"), store = scratch.file("store"),
                state = scratch.file("state"), firstStart = scratch.file("first.txt"),
                buy = scratch.file("buy.txt");
    MakerServer serverA{MakerServer::defaultFixtures()}, serverB{MakerServer::defaultFixtures()};
};

TEST_F(SharedStoreFolderTest, TwoHomesBuyingThroughOneStoreFolderAreBothCredited) {
    for (const auto& home : {homeA, homeB}) {
        const auto first = tuftin(home, home == homeA ? serverA : serverB, firstStart, 6);
        ASSERT_EQ(first.status, 0) << first.output;
        ASSERT_EQ(savedToothpaste(home), 3) << "a new user starts with three";
    }

    // B starts and reads the store's journal; its clock then stands still while the server holds
    // its reward check, until A has run.
    serverB.script(MakerServer::kGetRewardRoute, {.gated = true, .useRouteHandler = true});
    ChildProcess runB(arguments(homeB, serverB, buy, 12), {"XDG_STATE_HOME=" + state});
    ASSERT_GT(runB.pid(), 0);
    ASSERT_TRUE(waitUntil([&] { return serverB.gate().waiting() > 0; }, 60))
        << "B never asked for its rewards";

    // A buys and stops before the store settles: paid, and not yet in A's home.
    const auto runA = tuftin(homeA, serverA, buy, 6);
    ASSERT_EQ(runA.status, 0) << runA.output;
    EXPECT_EQ(savedToothpaste(homeA), 3);
    EXPECT_EQ(loggedEventCount(homeA, "InAppPurchaseStarted"), 1);

    // B buys and saves the journal, then runs past its own settlement.
    serverB.gate().open();
    const int status = runB.wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(savedToothpaste(homeB), 13);
    EXPECT_EQ(loggedEventCount(homeB, "InAppPurchaseCompleted"), 1);

    // A's next run gets its purchase from the store.
    const auto againA = tuftin(homeA, serverA, "", 8);
    ASSERT_EQ(againA.status, 0) << againA.output;
    EXPECT_EQ(savedToothpaste(homeA), 13);
    EXPECT_EQ(loggedEventCount(homeA, "InAppPurchaseCompleted"), 1);
    EXPECT_EQ(savedToothpaste(homeB), 13) << "B is credited once";
    const auto journal = platform::Json::parse(FileSystem::readText(store + "/journal.json").value_or(""));
    ASSERT_TRUE(journal);
    EXPECT_EQ((*journal)["unfinished"].size(), 0u) << "both transactions finished";
    EXPECT_EQ((*journal)["nextTransaction"].asInt(), 1000000003) << "each with an id of its own";
}

} // namespace
