/*
 * Checks the stored times of the toilet game: where a new time lands, which rank and grade it
 * earns, and what reaches the file. loadAndSaveScoresWithScore puts a time, in tenths of a second,
 * into the list of the current mode and saves. The lists also stay in MinigamesGlobals between
 * calls, so a test that wants to see the file has to empty that global first, as saved() does.
 */
#include "../MinigamesHomeTest.h"

#include "minigames/MinigamesGlobals.h"
#include "minigames/toilet/QZTuftinScores.h"
#include "shell/ShellGlobals.h"
#include "shell/VessioAppDelegate.h"
#include "store/StoreGlobals.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/KeyedUnarchiver.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/ui/app/Application.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

class ScoresTest : public MinigamesHomeTest {
protected:
    // The lists as the file holds them now, read by a fresh load (as the next run would).
    static std::shared_ptr<QZTuftinScores> saved() {
        // The shared lists are set aside for the load and put back afterwards, so the test goes on
        // with the object it had.
        auto keep = MinigamesGlobals::shared().scores;
        MinigamesGlobals::shared().scores.reset();
        auto fromFile = QZTuftinScores::loadScores();
        MinigamesGlobals::shared().scores = keep;
        return fromFile;
    }
    // A list of `count` times 10, 20, 30, ... already saved.
    static void seed(std::size_t count) {
        for (std::size_t i = 1; i <= count; ++i)
            QZTuftinScores::loadAndSaveScoresWithScore(static_cast<int>(i * 10));
    }
};

// A rank is one more than the number of faster times: 35 comes after 10, 20 and 30 and is fourth.
// An equal time adds no entry. Ranks 1, 4 and 5 earn grades 3, 2 and 1, and no rank earns 0. A
// full list turns away 5000, while a list of ten takes 500. With 100 times seeded, 995 lands at
// index 99 and memory holds 101 times but the file 100; 505 at index 50 leaves 101 in both.
TEST_F(ScoresTest, PlacingRanksAndGrades) {
    const struct {
        const char* name;
        std::size_t seeded; // 10, 20, ... seeded times
        int time;
        int rank;
        int fart;
        std::size_t inMemory;
        std::size_t inFile;
    } cases[] = {
        {"first time ever", 0, 176, 1, 3, 1, 1},
        {"fourth of ten", 10, 35, 4, 2, 11, 11},
        {"fifth of ten", 10, 45, 5, 1, 11, 11},
        {"best of ten", 10, 5, 1, 3, 11, 11},
        {"equal to the best", 10, 10, 1, 3, 10, 10},
        {"worse than a full list", 100, 5000, -1, 0, 100, 100},
        {"index 99 of a full list", 100, 995, 100, 1, 101, 100},
        {"index 50 of a full list", 100, 505, 51, 1, 101, 101},
        {"worse than a short list", 10, 500, 11, 1, 11, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the lists in memory and the file go, or a case would start with the times of the
        // one before.
        MinigamesGlobals::shared().scores.reset();
        platform::FileSystem::removeItem(QZTuftinScores::filePath());
        seed(c.seeded);
        auto scores = QZTuftinScores::loadAndSaveScoresWithScore(c.time);
        EXPECT_EQ(scores->getRank(c.time), c.rank);
        EXPECT_EQ(scores->getFart(c.time), c.fart);
        EXPECT_EQ(scores->scores().size(), c.inMemory);
        EXPECT_TRUE(std::is_sorted(scores->scores().begin(), scores->scores().end()));
        EXPECT_EQ(saved()->scores().size(), c.inFile);
        EXPECT_TRUE(scores->scoresChild().empty());
    }
}

TEST_F(ScoresTest, ChildAndRegularListsStayApart) {
    QZTuftinScores::loadAndSaveScoresWithScore(200);
    app_->setChildMode(true);
    auto scores = QZTuftinScores::loadAndSaveScoresWithScore(300);
    // 250 beats the 300 of the child list and ranks first; in the regular list it would stand
    // behind 200.
    EXPECT_EQ(scores->getRank(250), 1);
    EXPECT_EQ(scores->currentList(), std::vector<int>{300});
    app_->setChildMode(false);
    // The mode is looked up at the call, so the same object now gives its other list.
    EXPECT_EQ(scores->currentList(), std::vector<int>{200});
    EXPECT_EQ(saved()->scores(), std::vector<int>{200});
    EXPECT_EQ(saved()->scoresChild(), std::vector<int>{300});

    // The file is the keyed archive others read: root "kscoreStatus", the two keys.
    auto root = platform::KeyedUnarchiver::unarchiveObjectWithFile(QZTuftinScores::filePath(), "kscoreStatus");
    // The archive names the class as well, so renaming QZTuftinScores changes the file format.
    EXPECT_TRUE(std::dynamic_pointer_cast<QZTuftinScores>(root));
    const auto text = platform::FileSystem::readFile(QZTuftinScores::filePath());
    ASSERT_TRUE(text);
    const std::string bytes(text->begin(), text->end());
    for (const char* key : {"kscoreStatus", "kScores", "kScoresChild", "QZTuftinScores"})
        EXPECT_NE(bytes.find(key), std::string::npos) << key;
}

TEST_F(ScoresTest, AnUnreadableFileIsSetAsideNotOverwritten) {
    const auto path = QZTuftinScores::filePath();
    // The folder of the score file has to exist before the garbage can be written into it.
    platform::FileSystem::createDirectories(platform::FileSystem::exists(path) ? "" : path.substr(0, path.rfind('/')));
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(path, "garbage, not an archive"));
    auto scores = QZTuftinScores::loadAndSaveScoresWithScore(150);
    // The new time begins a list of its own, since nothing could be taken over from the garbage.
    EXPECT_EQ(scores->scores(), std::vector<int>{150});
    EXPECT_EQ(platform::FileSystem::readText(path + ".bad"), "garbage, not an archive");
    EXPECT_EQ(saved()->scores(), std::vector<int>{150});
}

} // namespace
