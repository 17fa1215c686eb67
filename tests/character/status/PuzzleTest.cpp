/*
 * Exercises the puzzle manager through the status that holds its data: revealing hidden parts at
 * random, moving on when a picture is complete, and unlocking everything at once. A picture has
 * nine parts kept as bits of a mask, next to a count of finished pictures. The tests set the
 * shared random source before a reveal, then compare the returned number with the mask, the saved
 * file and the analytics events. The last test stands apart and checks the delay of a download.
 */
#include "StatusFixture.h"

#include "minigames/MinigamesConstants.h"
#include "minigames/QZPuzzleManager.h"
#include "minigames/TuftinResourceManager.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/core/Random.h"
#include "platform/core/SequenceRandom.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/testing/AnalyticsLog.h"

#include <bit>

namespace {

class PuzzleTest : public StatusFixture {};

TEST_F(PuzzleTest, RevealsOneTwoOrThreeHiddenPartsByChance) {
    // The first 32-bit draw modulo 7 picks the count (0: three parts, 1 or 2: two, else one);
    // each later draw picks among the parts still hidden.
    auto analytics = std::make_shared<platform::AnalyticsSimulator>();
    // Installed before the first reveal and kept for all cases, so the events add up over the loop
    // and the last one belongs to the current case.
    platform::Services::install<platform::AnalyticsService>(analytics);
    // 7 and 13 show that the remainder counts and not the draw itself: 7 % 7 = 0 reveals three
    // parts, 13 % 7 = 6 reveals one.
    const struct {
        std::uint64_t draw;
        unsigned parts;
    } cases[] = {{0, 3}, {1, 2}, {2, 2}, {3, 1}, {6, 1}, {7, 3}, {13, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        // The case's draw comes first and decides the count. The three zeros after it are enough
        // for the largest reveal.
        auto random = std::make_shared<platform::SequenceRandom>(std::vector<std::uint64_t>{c.draw, 0, 0, 0});
        platform::Random::setShared(random);
        auto status = statusWith(3);
        status->setUnlockedPuzzles(1); // the first picture would read back with its fixed start
        status->setRevealedPuzzleParts(0);
        EXPECT_EQ(status->puzzleManager()->revealPuzzlePartsRandomly(), c.parts);
        EXPECT_EQ(std::popcount(status->revealedPuzzleParts()), static_cast<int>(c.parts));
        // The count is taken from a full 32-bit draw that is reduced afterwards. Asking for a
        // number below 7 directly would change the requested bound and fail here.
        EXPECT_EQ(random->requestedBounds().front(), std::uint64_t{1} << 32);
        EXPECT_EQ(savedStatus()->revealedPuzzleParts(), status->revealedPuzzleParts());
        ASSERT_FALSE(analytics->events().empty());
        const auto event = analytics->events().back();
        EXPECT_EQ(event.name, kPuzzleTileCompletedEvent);
        // The tile number runs on across pictures: nine parts of the one finished picture plus
        // those just revealed, so draw 0 reports 9 + 3 = 12.
        EXPECT_EQ(event.parameters.find("tile")->asString(), std::to_string(9 + c.parts));
    }
    // A reveal sends one event however many parts it uncovers.
    EXPECT_EQ(analytics->events().size(), std::size(cases));
    // Each reveal reaches the analytics client's log.
    EXPECT_EQ(platform::testing::loggedEventCount(platform::Sandbox::home(), kPuzzleTileCompletedEvent),
              static_cast<int>(std::size(cases)));
}

TEST_F(PuzzleTest, TheLastHiddenPartUnlocksThePicture) {
    platform::Random::setShared(
        std::make_shared<platform::SequenceRandom>(std::vector<std::uint64_t>{0, 0, 0, 0}));
    auto status = statusWith(3);
    // 495 is 511 - 16: all nine bits set except bit 4, the centre.
    ASSERT_EQ(status->revealedPuzzleParts(), 495u);                      // only the centre is hidden
    EXPECT_EQ(status->puzzleManager()->revealPuzzlePartsRandomly(), 1u); // three drawn, one hidden
    EXPECT_EQ(status->unlockedPuzzles(), 1u);
    // Completing a picture raises the count and empties the mask, so the next picture starts with
    // every part hidden.
    EXPECT_EQ(status->revealedPuzzleParts(), 0u);
    EXPECT_EQ(savedStatus()->unlockedPuzzles(), 1u);
    EXPECT_FALSE(status->puzzleManager()->areAllPuzzlesUnlocked());
}

TEST_F(PuzzleTest, RevealsOnlyPartsThatWereHidden) {
    platform::Random::setShared(std::make_shared<platform::DefaultRandom>(7));
    auto status = statusWith(3);
    status->setUnlockedPuzzles(3);
    status->setRevealedPuzzleParts(0);
    unsigned before = 0;
    while (status->unlockedPuzzles() == 3) {
        const unsigned revealed = status->puzzleManager()->revealPuzzlePartsRandomly();
        // Fatal because the loop ends only when the picture is completed: a reveal of 0 parts
        // would keep it running forever.
        ASSERT_GE(revealed, 1u);
        ASSERT_LE(revealed, 3u);
        // The pass that completes the picture resets the mask, so comparing it with the earlier
        // one makes sense only while the count is still 3.
        if (status->unlockedPuzzles() == 3) {
            EXPECT_EQ(status->revealedPuzzleParts() & before, before);
            // Together with the line above this rules out counting a part twice: with mask 7 and
            // two parts revealed, exactly five bits must be set.
            EXPECT_EQ(std::popcount(status->revealedPuzzleParts()),
                      std::popcount(before) + static_cast<int>(revealed));
        }
        before = status->revealedPuzzleParts();
    }
    EXPECT_EQ(status->unlockedPuzzles(), 4u);
}

TEST_F(PuzzleTest, UnlockingAllAndNothingLeftToReveal) {
    auto status = statusWith(3);
    auto manager = status->puzzleManager();
    EXPECT_EQ(manager->availablePuzzles(), 65u);
    manager->unlockAllPuzzles();
    EXPECT_EQ(status->unlockedPuzzles(), 65u);
    EXPECT_EQ(status->revealedPuzzleParts(), 0u);
    EXPECT_TRUE(manager->areAllPuzzlesUnlocked());
    EXPECT_EQ(savedStatus()->unlockedPuzzles(), 65u);

    // Removes the file written by unlockAllPuzzles, so that statusSaved shows whether the reveal
    // itself wrote anything.
    platform::FileSystem::removeItem(statusPath());
    EXPECT_EQ(manager->revealPuzzlePartsRandomly(), 0u);
    EXPECT_FALSE(statusSaved());
    EXPECT_EQ(platform::testing::loggedEventCount(platform::Sandbox::home(), kPuzzleTileCompletedEvent), 0)
        << "nothing revealed, nothing reported";
    // A full count is not enough: a mask other than 0 also makes the answer false.
    status->setRevealedPuzzleParts(1);
    EXPECT_FALSE(manager->areAllPuzzlesUnlocked());
}

TEST_F(PuzzleTest, TheManagerDoesNotKeepItsStatusAlive) {
    std::weak_ptr<TuftinCharacterStatus> weak;
    std::shared_ptr<QZPuzzleManager> manager;
    {
        // The block holds the only strong reference the test takes. If the manager owned its
        // status, the weak pointer would not expire after the block.
        auto status = TuftinCharacterStatus::loadStatus();
        weak = status;
        manager = status->puzzleManager();
    }
    EXPECT_TRUE(weak.expired());
    // With its status gone the manager answers 0 and false instead of touching the data.
    EXPECT_EQ(manager->revealPuzzlePartsRandomly(), 0u);
    EXPECT_FALSE(manager->areAllPuzzlesUnlocked());
}

TEST_F(PuzzleTest, ToiletPaperDownloadStartsAHundredthOfASecondLater) {
    auto downloader = TuftinResourceManager::sharedInstance();
    EXPECT_EQ(TuftinResourceManager::sharedInstance(), downloader);
    downloader->startDownloading();
    // The two waits add up to 0.01 seconds. Starting only schedules the download, so the count is
    // still 0 just before that moment.
    runFor(0.009);
    EXPECT_EQ(downloader->downloadProcessCount(), 0);
    runFor(0.001);
    EXPECT_EQ(downloader->downloadProcessCount(), 1);
}

} // namespace
