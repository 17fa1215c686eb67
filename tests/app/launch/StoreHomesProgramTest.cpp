// A payment belongs to the home that paid for it, through the program: a store folder made again
// never hands a home an id it credited before, a pending payment waits for its own home, each
// payment is credited once however the runs end, and a store folder that cannot be locked is
// refused at the start.

#include "platform/foundation/data/Json.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/ProgramRuns.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/servers/MakerServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::FileSystem;
using platform::testing::loggedEventCount;
using platform::testing::MakerServer;
using platform::testing::runCommand;
using platform::testing::RunResult;
using platform::testing::savedToothpaste;

// By name: std::quoted would take the non-const strings.
std::string q(const std::string& text) {
    return platform::testing::quoted(text);
}

constexpr const char* kSmall = "com.pelmora.mirrow.toothpastesmallpack";

// Only the small pack, listed first in the store.
constexpr const char* kGrid = R"({"checkReward": "true", "iapuPacks": [
  {"id": "com.pelmora.mirrow.toothpastesmallpack", "price": "0.99", "items": [{"name": "toothpaste", "amount": "10"}]},
  {"id": "com.pelmora.mirrowipad.toothpastesmallpack", "price": "0.99", "items": [{"name": "toothpaste", "amount": "10"}]}]})";

// Variables that kill a run right after it saves a file ending with `file` holding `holds`
// (tests/store/purchase/program/preload/KillAfterSave.cpp), leaving `mark` behind.
std::string killAfterSave(const std::string& file, const std::string& holds, const std::string& mark) {
    // AddressSanitizer would refuse a library loaded before its own.
    return "LD_PRELOAD=" + q(KILL_AFTER_SAVE) + " TUFTIN_KILL_AFTER_SAVE_OF=" + q(file) +
           " TUFTIN_KILL_WHEN_HOLDS=" + q(holds) + " TUFTIN_KILL_MARK=" + q(mark) +
           " ASAN_OPTIONS=\"${ASAN_OPTIONS}:verify_asan_link_order=0\"";
}

std::size_t lineCount(const std::string& text) {
    const auto ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return ends + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

class StoreHomesProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FileSystem::writeTextAtomically(firstStart, "0.5 tap-title OK\n1.0 tap-title NO\n"));
        // The scene's store button, then the small pack at the top of the store's list.
        ASSERT_TRUE(FileSystem::writeTextAtomically(buy, "2.0 tap 290 455\n3.0 tap 160 110\n"));
    }
    // The store settles payments `delay` seconds after they are made.
    void settleAfter(const std::string& storeFolder, double delay) {
        ASSERT_TRUE(FileSystem::createDirectories(storeFolder));
        ASSERT_TRUE(FileSystem::writeTextAtomically(storeFolder + "/config.json",
                                                    "{\"delay\": " + std::to_string(delay) + "}"));
    }
    // Each home has its maker server, as each device has its answers.
    MakerServer& serverFor(const std::string& home) {
        auto& server = servers[home];
        if (!server) {
            server = std::make_unique<MakerServer>(MakerServer::defaultFixtures());
            server->setGridDocument(std::string(kGrid));
            server->gate().open();
            EXPECT_TRUE(server->start());
        }
        return *server;
    }
    // One run of the program; `before` goes in front of it (variables for this run).
    RunResult tuftin(const std::string& home, const std::string& storeFolder, const std::string& script,
                     double seconds, const std::string& before = "") {
        std::string command = "XDG_STATE_HOME=" + q(state) + " " + before + " " + q(TUFTIN_PROGRAM) +
                              " --headless --bundle " + q(TUFTIN_BUNDLE_DIR) + " --home " + q(home) +
                              " --store-dir " + q(storeFolder) + " --server " + serverFor(home).base() +
                              " --seconds " + std::to_string(seconds);
        if (!script.empty())
            command += " --script " + q(script);
        return runCommand(command);
    }
    // A new user's first start: three toothpaste.
    void firstStartOf(const std::string& home, const std::string& storeFolder) {
        const auto run = tuftin(home, storeFolder, firstStart, 6);
        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_EQ(savedToothpaste(home), 3) << "a new user starts with three";
    }
    std::size_t unfinishedIn(const std::string& storeFolder) const {
        const auto journal =
            platform::Json::parse(FileSystem::readText(storeFolder + "/journal.json").value_or(""));
        return journal ? (*journal)["unfinished"].size() : 0;
    }

    platform::testing::ScratchFolder scratch;
    std::string store = scratch.file("store"), state = scratch.file("state"),
                firstStart = scratch.file("first.txt"), buy = scratch.file("buy.txt");
    std::map<std::string, std::unique_ptr<MakerServer>> servers;
};

// Buying after the store folder was made again (its damaged journal set aside, or another folder
// named) credits the pack as the first purchase was: the home never sees an id it credited before.
TEST_F(StoreHomesProgramTest, AStoreFolderMadeAgainStillCreditsEachPurchase) {
    struct Case {
        const char* name;
        // Makes the store folder again; answers the folder the next run names.
        std::function<std::string(const std::string& folder)> reset;
    };
    const std::vector<Case> cases = {
        {"a damaged journal set aside",
         [](const std::string& folder) {
             EXPECT_TRUE(FileSystem::writeTextAtomically(folder + "/journal.json", "{damaged"));
             return folder;
         }},
        {"another store folder", [](const std::string& folder) { return folder + "-new"; }},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string home = scratch.file("home" + std::to_string(index));
        const std::string folder = scratch.file("store" + std::to_string(index++));
        firstStartOf(home, folder);
        const auto first = tuftin(home, folder, buy, 8);
        ASSERT_EQ(first.status, 0) << first.output;
        ASSERT_EQ(savedToothpaste(home), 13);

        const std::string again = c.reset(folder);
        const auto second = tuftin(home, again, buy, 8);
        ASSERT_EQ(second.status, 0) << second.output;
        EXPECT_EQ(savedToothpaste(home), 23) << "the second purchase is credited too";
        EXPECT_EQ(loggedEventCount(home, "InAppPurchaseCompleted"), 2);
        EXPECT_EQ(unfinishedIn(again), 0u);
    }
}

// Home A pays and its run stops before the store settles. Home B starts on the same store folder
// after A's run has ended: the payment is not B's, so B neither credits nor finishes it, whether
// B runs to its end or would be killed right after a credit; A's next start gets the pack, and
// the payment is credited once in all.
TEST_F(StoreHomesProgramTest, APendingPaymentWaitsForTheHomeThatPaid) {
    settleAfter(store, 5);
    const std::string homeA = scratch.file("a");
    firstStartOf(homeA, store);
    struct Case {
        const char* name;
        bool killAtCredit; // B is killed right after saving a credit of the pack, if it makes one
    };
    int index = 0;
    for (const Case c : {Case{"B runs to its end", false}, Case{"B is killed after a credit", true}}) {
        SCOPED_TRACE(c.name);
        const std::string homeB = scratch.file("b" + std::to_string(index++));
        firstStartOf(homeB, store);
        const int aBefore = static_cast<int>(savedToothpaste(homeA).value_or(0));

        // A pays; the store would settle 5 s later, after A's run.
        const auto paid = tuftin(homeA, store, buy, 6);
        ASSERT_EQ(paid.status, 0) << paid.output;
        ASSERT_EQ(savedToothpaste(homeA), aBefore);
        ASSERT_EQ(unfinishedIn(store), 1u);

        const std::string mark = scratch.file("killed-b" + std::to_string(index));
        const auto runB = tuftin(
            homeB, store, "", 12,
            c.killAtCredit ? killAfterSave("/Documents/characterStatus.plist", kSmall, mark) : std::string());
        EXPECT_FALSE(FileSystem::exists(mark)) << "B credited A's payment\n" << runB.output;
        EXPECT_EQ(runB.status, 0) << runB.output;
        EXPECT_EQ(savedToothpaste(homeB), 3);
        EXPECT_EQ(loggedEventCount(homeB, "InAppPurchaseCompleted"), 0);
        EXPECT_EQ(unfinishedIn(store), 1u) << "B left A's payment alone";

        const auto againA = tuftin(homeA, store, "", 8);
        ASSERT_EQ(againA.status, 0) << againA.output;
        EXPECT_EQ(savedToothpaste(homeA), aBefore + 10);
        EXPECT_EQ(savedToothpaste(homeB), 3) << "credited once, in the home that paid";
        EXPECT_EQ(unfinishedIn(store), 0u);
    }
    EXPECT_EQ(loggedEventCount(homeA, "InAppPurchaseCompleted"), 2);
}

// A copy of a home is the same home to the store. The copy settles and credits the pending
// payment and is killed once the store has noted the credit, before the payment is finished; the
// home it was copied from, which knows nothing of that credit, finishes the payment without a
// second one.
TEST_F(StoreHomesProgramTest, ACreditNotedInTheStoreIsNotRepeatedByAnotherStartOfTheHome) {
    settleAfter(store, 5);
    const std::string home = scratch.file("home"), copy = scratch.file("copy");
    firstStartOf(home, store);
    const auto paid = tuftin(home, store, buy, 6);
    ASSERT_EQ(paid.status, 0) << paid.output;
    ASSERT_EQ(unfinishedIn(store), 1u);
    std::filesystem::copy(home, copy, std::filesystem::copy_options::recursive);
    const std::string mark = scratch.file("killed");
    const auto killed = tuftin(copy, store, "", 12, killAfterSave("/journal.json", "\"credited\"", mark));
    ASSERT_TRUE(FileSystem::exists(mark)) << "not killed once the credit was noted: " << killed.status << "\n"
                                          << killed.output;
    ASSERT_EQ(savedToothpaste(copy), 13) << "credited and saved before the kill";
    ASSERT_EQ(unfinishedIn(store), 1u) << "killed before the finish";

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        const auto later = tuftin(home, store, "", 8);
        ASSERT_EQ(later.status, 0) << later.output;
        EXPECT_EQ(savedToothpaste(home), 3) << "the payment was credited in the copy";
        EXPECT_EQ(loggedEventCount(home, "InAppPurchaseCompleted"), 0);
        EXPECT_EQ(unfinishedIn(store), 0u) << "finished";
    }
}

// Every save of the store's journal is made under its lock: a store folder where the lock cannot
// be taken is refused before anything is shown, with one line and code 2.
TEST_F(StoreHomesProgramTest, AStoreFolderThatCannotBeLockedIsRefused) {
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> prepare;
        std::string before;
    };
    const std::vector<Case> cases = {
        {"flock refused (a file system without locks)", [](const std::string&) {},
         "LD_PRELOAD=" + q(REFUSE_LOCK) +
             " TUFTIN_REFUSE_LOCK_OF=/journal.lock "
             "ASAN_OPTIONS=\"${ASAN_OPTIONS}:verify_asan_link_order=0\""},
        {"a lock file that cannot be opened",
         [](const std::string& folder) { std::filesystem::create_directories(folder + "/journal.lock"); },
         ""},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = scratch.file("locked" + std::to_string(index)),
                          home = scratch.file("locked-home" + std::to_string(index++)),
                          shot = home + "-shot.png";
        ASSERT_TRUE(FileSystem::createDirectories(folder));
        c.prepare(folder);
        const auto run = tuftin(home, folder, "", 1, c.before);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_EQ(lineCount(run.output), 1u) << run.output;
        EXPECT_EQ(run.output.rfind("tuftin: cannot lock store folder '" + folder + "' (", 0), 0u)
            << run.output;
        EXPECT_FALSE(FileSystem::exists(home + "/analytics.jsonl"));
    }
}

} // namespace
