#include "KittenFixture.h"

namespace kitten_test {
namespace {

class FurModeTest : public KittenTest {};

TEST_F(FurModeTest, EveryRunStartsDryAndSavesTheDryModeAboutASecondLater) {
    seedStatusFile(MirrowViewController::kModeFluffy);
    showScene();
    EXPECT_EQ(status->tuftinMode(), MirrowViewController::kModeDry);
    const auto path = TuftinCharacterStatus::statusFilePath();
    platform::FileSystem::removeItem(path);
    runFor(0.9);
    EXPECT_FALSE(platform::FileSystem::exists(path));
    runFor(0.2);
    ASSERT_TRUE(platform::FileSystem::exists(path));
    EXPECT_EQ(TuftinCharacterStatus::loadStatus()->tuftinMode(), MirrowViewController::kModeDry);
}

} // namespace
} // namespace kitten_test
