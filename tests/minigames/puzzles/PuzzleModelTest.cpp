/*
 * Checks how the puzzle manager moves progress forward, numbers pictures and parts, and finds
 * picture files. The tests write the unlocked count and the revealed mask straight into a counting
 * store shared with the manager, call the manager, then read the store, its number of saves and
 * the logged tiles. The count is the number of completed pictures and the mask holds nine bits for
 * the next one, so completing a picture adds one and clears the mask. Random steps run on scripted
 * draws, which must be listed in the order the manager asks for them.
 */
#include "minigames/MinigamesConstants.h"
#include "../CountingPuzzleData.h"
#include "minigames/QZPuzzleManager.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/core/CoreState.h"
#include "platform/core/Random.h"
#include "platform/core/SequenceRandom.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/Services.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TemporaryHome.h"

#include <gtest/gtest.h>

#include <bit>
#include <optional>

namespace {

class PuzzleModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 13 packs of 5 pictures make the 65 pictures that the tests below count up to.
        store = std::make_shared<CountingPuzzleData>(13, 5); // the product's shape
        manager = std::make_shared<QZPuzzleManager>();
        manager->setData(store);
        analytics = std::make_shared<platform::AnalyticsSimulator>();
        platform::Services::install<platform::AnalyticsService>(analytics);
    }
    // The services, the current device and the main bundle are process-wide, so a test that left
    // them changed would affect the ones after it.
    void TearDown() override {
        platform::Services::reset();
        platform::DeviceProfile::resetCurrent();
        platform::Bundle::resetMain();
        platform::resetCoreStateForTesting();
    }
    // Collects the tile values in logging order and checks on the way that no other kind of event
    // was logged.
    std::vector<std::string> tiles() const {
        std::vector<std::string> values;
        for (const auto& event : analytics->events()) {
            EXPECT_EQ(event.name, kPuzzleTileCompletedEvent);
            values.push_back(event.parameters.find("tile")->asString());
        }
        return values;
    }

    // The manager holds the same object, so a test can change the progress between two calls
    // without going through the manager.
    std::shared_ptr<CountingPuzzleData> store;
    std::shared_ptr<QZPuzzleManager> manager;
    std::shared_ptr<platform::AnalyticsSimulator> analytics;
};

TEST_F(PuzzleModelTest, RevealStepFollowsTheDrawOrder) {
    // Draws: the count (r mod 7: 0 -> 3, 1 or 2 -> 2, else 1), then one per part, k = r mod h
    // among the parts still hidden, walked from 0 to 8.
    const struct {
        const char* name;
        unsigned unlocked;
        unsigned mask;
        // One draw for the count, then one for each part really revealed, so the list is one
        // longer than the answered count. With a single hidden part and three drawn, {0, 5} is
        // enough: 0 asks for three, and 5 mod 1 picks the only part left.
        std::vector<std::uint64_t> draws;
        unsigned revealed;     // answered count
        unsigned wantUnlocked;
        unsigned wantMask;
        // The tile is nine times the completed pictures before the step plus the parts revealed
        // after it. Four pictures and three parts give 4 * 9 + 3 = 39; completing the picture at
        // index 2 gives 2 * 9 + 9 = 27.
        std::string tile;
    } cases[] = {
        // A new store: only the centre is hidden, whatever count is drawn.
        {"fresh, one drawn", 0, 495, {3, 0}, 1, 1, 0, "9"},
        {"fresh, three drawn", 0, 495, {0, 5}, 1, 1, 0, "9"},
        // Mask 0 and three drawn: k = 2 of 0..8 -> part 2; then 0 of {0,1,3..8} -> part 0;
        // then 6 of {1,3,4,5,6,7,8} -> part 8.
        {"fresh picture, three", 4, 0, {0, 2, 0, 6}, 3, 4, 0b100000101, "39"},
        // Two hidden (parts 1 and 7) and three drawn: both revealed, the picture completes.
        {"two hidden, three drawn", 2, 511 & ~0b010000010u, {7, 1, 0}, 2, 3, 0, "27"},
        // Three hidden (0, 4, 8) and two drawn: 2 -> part 8, then 0 -> part 0; part 4 stays.
        {"three hidden, two drawn", 5, 511 & ~0b100010001u, {1, 2, 0}, 2, 5, 511 & ~0b000010000u, "53"},
        // A stored 511 (never written by the model): nothing to reveal, the picture completes.
        {"nothing hidden", 7, 511, {4}, 0, 8, 0, "72"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        analytics->clear();
        store->unlocked = c.unlocked;
        store->revealed = c.mask;
        // The store is shared by all cases, so its save counter starts again for each.
        store->saves = 0;
        auto random = std::make_shared<platform::SequenceRandom>(c.draws);
        platform::Random::setShared(random);
        EXPECT_EQ(manager->revealPuzzlePartsRandomly(), c.revealed);
        EXPECT_EQ(store->unlocked, c.wantUnlocked);
        EXPECT_EQ(store->revealed, c.wantMask);
        // One save per step, however many parts it revealed, and also when it only completes a
        // picture with nothing hidden.
        EXPECT_EQ(store->saves, 1);
        EXPECT_EQ(tiles(), std::vector<std::string>{c.tile});
        // Exactly the scripted draws were made, each a 32-bit one.
        const auto bounds = random->requestedBounds();
        // Too few draws would mean that a part was skipped, and too many that the manager drew
        // again after the hidden parts ran out.
        EXPECT_EQ(bounds.size(), c.draws.size());
        for (auto bound : bounds)
            EXPECT_EQ(bound, std::uint64_t{1} << 32);
    }
}

TEST_F(PuzzleModelTest, ThreeDrawnOnAFreshPictureRevealsThreeDistinctParts) {
    // Every k draws the same index: the parts must still be distinct.
    for (std::uint64_t k : {0u, 1u, 8u, 100u}) {
        store->unlocked = 3;
        store->revealed = 0;
        platform::Random::setShared(std::make_shared<platform::SequenceRandom>(std::vector<std::uint64_t>{0, k, k, k}));
        EXPECT_EQ(manager->revealPuzzlePartsRandomly(), 3u);
        EXPECT_EQ(std::popcount(store->revealed), 3);
        EXPECT_EQ(store->unlocked, 3u);
    }
}

TEST_F(PuzzleModelTest, NothingHappensOnceEveryPictureIsComplete) {
    store->unlocked = 65;
    store->revealed = 0;
    // A first draw of 0 would ask for three parts, so the script could start a step. The empty
    // list of bounds shows that the manager stops before drawing.
    auto random = std::make_shared<platform::SequenceRandom>(std::vector<std::uint64_t>{0});
    platform::Random::setShared(random);
    EXPECT_EQ(manager->revealPuzzlePartsRandomly(), 0u);
    EXPECT_TRUE(random->requestedBounds().empty());
    EXPECT_EQ(store->saves, 0);
    EXPECT_TRUE(analytics->events().empty());
}

TEST_F(PuzzleModelTest, UnlocksAndTheAllCompleteAnswer) {
    store->unlocked = 4;
    store->revealed = 0;
    manager->unlockNextPuzzle();
    EXPECT_EQ(store->unlocked, 5u);
    // The next picture starts with all nine parts hidden. The mask 495, with only the centre
    // hidden, belongs to a new store.
    EXPECT_EQ(store->revealed, 0u);
    EXPECT_EQ(store->saves, 1);

    store->revealed = 0b1011; // a paid unlock completes whatever was revealed
    manager->unlockNextPuzzle();
    EXPECT_EQ(store->unlocked, 6u);
    EXPECT_EQ(store->revealed, 0u);
    EXPECT_FALSE(manager->areAllPuzzlesUnlocked());

    manager->unlockAllPuzzles();
    // The second call leaves the same count and mask but still saves, which is why four saves are
    // expected below: two single unlocks and two unlock-all calls.
    manager->unlockAllPuzzles();
    EXPECT_EQ(store->unlocked, 65u);
    EXPECT_EQ(store->revealed, 0u);
    EXPECT_EQ(store->saves, 4);
    EXPECT_TRUE(manager->areAllPuzzlesUnlocked());
    // A count of 65 is not enough for the all-complete answer; the mask has to be 0 as well.
    store->revealed = 1; // a picture still in progress
    EXPECT_FALSE(manager->areAllPuzzlesUnlocked());
    // Unlocking logs no tile, unlike revealing parts, even when it finishes a picture that was
    // partly revealed.
    EXPECT_TRUE(analytics->events().empty());
}

TEST_F(PuzzleModelTest, PartArraysAndNumbering) {
    // Bit k stands for part k, and 495 is 511 - 16, so only part 4 is false.
    const auto parts = QZPuzzleManager::partsNumberToArray(495);
    for (unsigned k = 0; k < 9; ++k)
        EXPECT_EQ(parts[k], k != 4) << k;
    // 512 is the bit above the nine parts, and it is ignored.
    EXPECT_EQ(QZPuzzleManager::partsNumberToArray(495 + 512), parts);
    EXPECT_EQ(QZPuzzleManager::arrayToPartsNumber(parts), 495u);
    EXPECT_EQ(QZPuzzleManager::arrayToPartsNumber(QZPuzzleManager::partsNumberToArray(511)), 511u);

    EXPECT_EQ(manager->availablePuzzlesCount(), 65u);
    // Pictures are numbered through the packs, five in each: 12 is 2 * 5 + 2, so pack 2 and image
    // 2, and the last one, 64, is 12 * 5 + 4.
    EXPECT_EQ(manager->getPackForPuzzle(12), 2u);
    EXPECT_EQ(manager->getImageForPuzzle(12), 2u);
    EXPECT_EQ(manager->getPackForPuzzle(64), 12u);
    EXPECT_EQ(manager->getImageForPuzzle(64), 4u);
}

TEST_F(PuzzleModelTest, PictureLookupPerDevice) {
    platform::testing::TemporaryHome home;
    platform::testing::ScratchFolder bundle;
    platform::Bundle::setMainPath(bundle.path().string());
    // The files hold plain text, not a picture, so the lookup is tested on paths alone.
    auto place = [](const std::string& path) {
        platform::FileSystem::createDirectories(std::filesystem::path(path).parent_path().string());
        platform::FileSystem::writeTextAtomically(path, "jpeg");
    };
    const auto root = bundle.path().string() + "/";
    // The folder is named after the pack and the file after the image within it, both padded to
    // four digits. Index 64 is therefore puzzle0012/0004.jpg, and both tablet kinds look for it in
    // the same folder.
    place(root + "puzzlesIPhoneRetina/puzzle0000/0000.jpg");
    place(root + "puzzlesIPad/puzzle0012/0004.jpg");
    place(root + "puzzlesIPhone/puzzle0002/0002.jpg");

    using Kind = platform::DeviceProfile::Kind;
    const struct {
        Kind kind;
        unsigned index;
        std::optional<std::string> found; // relative to the bundle
    } cases[] = {
        {Kind::RetinaPhone4Inch, 0, "puzzlesIPhoneRetina/puzzle0000/0000.jpg"},
        {Kind::RetinaPad, 64, "puzzlesIPad/puzzle0012/0004.jpg"},
        {Kind::Pad, 64, "puzzlesIPad/puzzle0012/0004.jpg"},
        {Kind::Phone, 12, "puzzlesIPhone/puzzle0002/0002.jpg"},
        {Kind::Phone, 0, std::nullopt},        // only the retina folder has it
        {Kind::RetinaPhone, 12, std::nullopt}, // only the older phone's folder has it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(c.kind));
        auto path = manager->getPuzzlePath(c.index);
        if (c.found)
            EXPECT_EQ(path, root + *c.found);
        else
            EXPECT_EQ(path, std::nullopt);
    }

    // Documents serves a picture the bundle lacks.
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(Kind::Phone));
    EXPECT_EQ(QZPuzzleManager::bundlePathForPuzzles(2), "puzzlesIPhone/puzzle0002");
    const auto placed = QZPuzzleManager::tempPathForPack(3) + "/0001.jpg";
    EXPECT_EQ(placed, home.path().string() + "/Documents/puzzle0003/0001.jpg");
    // Index 16 is pack 3, image 1. It is asked for before and after the file is placed, so an
    // earlier miss must not be remembered.
    EXPECT_EQ(manager->getPuzzlePath(16), std::nullopt);
    place(placed);
    EXPECT_EQ(manager->getPuzzlePath(16), placed);
}

} // namespace
