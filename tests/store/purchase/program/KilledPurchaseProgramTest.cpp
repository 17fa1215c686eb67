// A purchase through the program whose run is killed right after the credit is saved, before the
// purchase is logged: the next start logs "InAppPurchaseCompleted", once, and later starts do not
// log it again. Killed right after the event is logged, no later start logs it again either. The
// store simulator keeps its folder across the runs, as the phone's store does.

#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/ProgramRuns.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/servers/MakerServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// By name: std::quoted would take the non-const strings.
std::string q(const std::string& text) {
    return platform::testing::quoted(text);
}

using platform::testing::loggedEventCount;
using platform::testing::MakerServer;
using platform::testing::savedToothpaste;

constexpr char kSmall[] = "com.pelmora.mirrow.toothpastesmallpack";

class KilledPurchaseProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            platform::testing::startServingGrid(server, std::string(STORE_FIXTURES) + "/grid_small10.json"));
    }
    // One run of the program on the test's home and store folder; `before` goes in front of it
    // (variables for this run).
    platform::testing::RunResult tuftin(const std::string& script, double seconds,
                                        const std::string& before = "") {
        return platform::testing::runCommand(
            "XDG_STATE_HOME=" + q(scratch.file("state")) + " " + before + " " + q(TUFTIN_PROGRAM) +
            " --headless --bundle " + q(TUFTIN_BUNDLE_DIR) + " --home " + q(home) + " --store-dir " +
            q(scratch.file("store")) + " --server " + server.base() + " --script " +
            q(std::string(STORE_FIXTURES) + "/" + script) + " --seconds " + std::to_string(seconds));
    }

    // The run of buy_small.txt, killed right after it first saves a file whose path ends with
    // `file` and that holds `holds`. (AddressSanitizer would refuse a library loaded before its
    // own.)
    void buyKilledAfterSaving(const char* file, const char* holds) {
        const std::string mark = scratch.file("killed");
        const auto killed = tuftin("buy_small.txt", 12,
                                   "LD_PRELOAD=" + q(KILL_AFTER_SAVE) + " TUFTIN_KILL_AFTER_SAVE_OF=" + file +
                                       " TUFTIN_KILL_WHEN_HOLDS=" + holds + " TUFTIN_KILL_MARK=" + q(mark) +
                                       " ASAN_OPTIONS=\"${ASAN_OPTIONS}:verify_asan_link_order=0\"");
        ASSERT_TRUE(platform::FileSystem::exists(mark))
            << "not killed at that save: " << killed.status << "\n"
            << killed.output;
        EXPECT_NE(killed.status, 0);
    }

    platform::testing::ScratchFolder scratch;
    std::string home = scratch.file("home");
    MakerServer server{MakerServer::defaultFixtures()};
};

TEST_F(KilledPurchaseProgramTest, APurchaseKilledAfterItsCreditIsSavedIsLoggedAtTheNextStartOnce) {
    const auto first = tuftin("first_start.txt", 6);
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(savedToothpaste(home), 3);

    // The first save of the status that names the product is the credit's.
    ASSERT_NO_FATAL_FAILURE(buyKilledAfterSaving("/Documents/characterStatus.plist", kSmall));
    EXPECT_EQ(savedToothpaste(home), 13) << "the credit was saved";
    EXPECT_EQ(loggedEventCount(home, "InAppPurchaseStarted"), 1);
    ASSERT_EQ(loggedEventCount(home, "InAppPurchaseCompleted"), 0) << "killed before the event";

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        const auto later = tuftin("later_start.txt", 4);
        ASSERT_EQ(later.status, 0) << later.output;
        EXPECT_EQ(loggedEventCount(home, "InAppPurchaseCompleted"), 1);
        EXPECT_EQ(savedToothpaste(home), 13) << "credited once";
    }
    const auto events = platform::testing::loggedEvents(home);
    for (const auto& event : events) {
        if (event.name == "InAppPurchaseCompleted") {
            EXPECT_EQ(event.args, (platform::Dictionary{{"purchaseItem", kSmall}}));
        }
    }
}

// The event is logged after the debt is saved away: a run killed as the event reaches the
// analytics log leaves nothing owed for the next start.
TEST_F(KilledPurchaseProgramTest, APurchaseKilledRightAfterItsEventIsLoggedIsNotLoggedAgain) {
    const auto first = tuftin("first_start.txt", 6);
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_NO_FATAL_FAILURE(buyKilledAfterSaving("/analytics.jsonl", "InAppPurchaseCompleted"));
    EXPECT_EQ(savedToothpaste(home), 13) << "the credit was saved";
    ASSERT_EQ(loggedEventCount(home, "InAppPurchaseCompleted"), 1) << "killed after the event";

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        const auto later = tuftin("later_start.txt", 4);
        ASSERT_EQ(later.status, 0) << later.output;
        EXPECT_EQ(loggedEventCount(home, "InAppPurchaseCompleted"), 1) << "logged again";
        EXPECT_EQ(savedToothpaste(home), 13) << "credited once";
    }
}

} // namespace
