// Answers to the grid request that would exhaust memory or disk: an archive that unpacks to far
// more than it weighs, and endless bodies. Each fails as a load cycle the app already knows, and
// the cached grid stays as it was.

#include "GridFixture.h"

#include "shell/foundation/QZUtils.h"

#include "platform/testing/PeakMemory.h"
#include "platform/testing/media/TestArchives.h"

using namespace grid_test;
using platform::FileSystem;
using platform::testing::PeakMemory;
using platform::testing::ScriptedAnswer;

namespace {

// What a refused answer may add to the memory held: its bounded buffers, far below what the
// answers carry.
constexpr std::uint64_t kHeldAtMost = 48ULL * 1024 * 1024;
// The same for the endless answers, whose buffers grow to the cap: a sanitized build's runtime
// holds each one it outgrew for a while, besides a shadow of what is allocated. A 100 MB answer
// held whole still goes over.
#if TUFTIN_SANITIZED
constexpr std::uint64_t kGrownHeldAtMost = 80ULL * 1024 * 1024;
#else
constexpr std::uint64_t kGrownHeldAtMost = kHeldAtMost;
#endif

class GridHostileAnswerTest : public GridFixture {
protected:
    // A forced load answered as scripted; true when its cycle ended.
    bool forcedLoad(ScriptedAnswer answer) {
        primary.script(MakerServer::kGridPhoneRoute, std::move(answer));
        runFor(30);
        grid()->setForceGridRefreshFlag(true);
        grid()->updateGridItemsIfNeeded();
        return waitForLoads(loaded + 1);
    }
};

TEST_F(GridHostileAnswerTest, AZipBombIsRefusedWhileUnpackingAndTheCacheStays) {
    startUp();
    const std::string cached = gridFile();
    const auto pushUrl = grid()->pushNotificationsURL();
    constexpr std::uint64_t kUnpacked = 64ULL * 1024 * 1024;
    const std::string bomb = platform::testing::zipBombBytes({{"grid", kUnpacked}});
    ASSERT_FALSE(bomb.empty());
    ASSERT_LT(bomb.size(), 100'000u) << "the bomb weighs what a grid archive does";

    ASSERT_TRUE(PeakMemory::reset());
    ASSERT_TRUE(forcedLoad({.body = bomb, .contentType = "application/zip"}));
    const auto grown = PeakMemory::growthBytes();
    ASSERT_TRUE(grown);
    EXPECT_LT(*grown, kHeldAtMost) << "nothing near the 64 MB unpacked is held";

    EXPECT_EQ(gridFile(), cached) << "byte-identical";
    EXPECT_EQ(grid()->pushNotificationsURL(), pushUrl) << "values in memory stay";
    EXPECT_EQ(grid()->hooks.back().first, "failed");
    EXPECT_EQ(gridErrors(), std::vector<std::string>{"grid-zip-extract"});
    EXPECT_TRUE(FileSystem::contentsOfDirectory(QZAppsGrid::getGridZIPDir()).empty())
        << "nothing unpacked stays";
}

// The answer that carries the grid and every list in it (the gallery's videos among them).
TEST_F(GridHostileAnswerTest, AHundredMegabyteAnswerFailsAsALoadWithTheCacheKept) {
    startUp();
    const std::string cached = gridFile();
    constexpr std::uint64_t kHundredMegabytes = 100ULL * 1024 * 1024;
    int cycles = 1;
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "announced" : "without a length");
        ASSERT_TRUE(PeakMemory::reset());
        ASSERT_TRUE(forcedLoad({.contentType = "application/zip",
                                .generatedLength = kHundredMegabytes,
                                .announced = announced}));
        ++cycles;
        EXPECT_LT(PeakMemory::growthBytes().value_or(~0ULL), kGrownHeldAtMost) << "the answer is never held whole";
        EXPECT_EQ(gridFile(), cached);
        EXPECT_EQ(grid()->hooks.back().first, "failed");
    }
    EXPECT_EQ(loaded, cycles);
    EXPECT_EQ(gridErrors(), (std::vector<std::string>{"grid-load", "grid-load"}));
}

} // namespace
