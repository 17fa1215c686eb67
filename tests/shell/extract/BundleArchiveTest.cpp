/*
 * Extracts each bundled animation archive through LZMAExtractor and compares the files on disk
 * with the archive's own listing, which is read separately through Archive7z. Notices are counted
 * only after the main loop has run until idle.
 */
#include "ExtractFixture.h"

#include "shell/extract/LZMAExtractor.h"

#include "platform/foundation/files/Archive7z.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class BundleArchiveTest : public ExtractFixture, public ::testing::WithParamInterface<const char*> {};

// The generated animation archives extract whole: every listed frame lands at its name with its
// size, through the temporary folder, with progress notices along the way.
TEST_P(BundleArchiveTest, GeneratedAnimationArchiveExtracts) {
    const std::string archive = std::string(TUFTIN_BUNDLE_DIR) + "/" + GetParam();
    auto reader = Archive7z::open(archive);
    ASSERT_TRUE(reader) << archive;
    std::vector<Archive7z::Entry> entries;
    ASSERT_EQ(reader->list(entries), Archive7z::Status::Ok);
    // Guards against a nearly empty listing, with which the loop below would pass while checking
    // little.
    ASSERT_GT(entries.size(), 100u);

    NoticeLog log({LZMAExtractor::kNotificationProgress, LZMAExtractor::kNotificationDone});
    const std::string final = path("Documents/Animations/device");
    ASSERT_EQ(LZMAExtractor::extract7zArchive(archive, path("tmp/Extract7z"), final), 0);
    runUntilIdle();

    std::size_t files = 0;
    for (const auto& entry : entries) {
        // Other kinds of entry are left out of the count because filesBelow returns regular files
        // only.
        if (entry.kind != Archive7z::EntryKind::File)
            continue;
        ++files;
        ASSERT_TRUE(entry.name);
        EXPECT_EQ(FileSystem::fileSize(final + "/" + *entry.name), entry.size) << *entry.name;
    }
    // Equal counts show that nothing beyond the listed files was left in the final folder.
    EXPECT_EQ(filesBelow(final).size(), files);
    EXPECT_EQ(log.count(LZMAExtractor::kNotificationDone), 1u);
    EXPECT_GE(log.count(LZMAExtractor::kNotificationProgress), 15u);
}

INSTANTIATE_TEST_SUITE_P(Bundle, BundleArchiveTest,
                         ::testing::Values("AnimationsTuftin.7z", "AnimationsTuftinIpad.7z"));

} // namespace
