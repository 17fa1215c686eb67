/*
 * Checks that zip archives are listed and read entry by entry, and that damage is reported instead
 * of being returned as content. An archive is opened, the cursor is moved with goToFirstEntry and
 * goToNextEntry, and the readEntry helper opens the current entry, reads until 0 and closes it.
 * Some archives come from the test writer; others are damaged copies or bare end records.
 */
#include "platform/foundation/files/ZipArchive.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestArchives.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::testing;
using Kind = TestArchiveEntry::Kind;

namespace {

// Reads the current entry in pieces of `piece` bytes; nothing on a failure (also a bad checksum).
std::optional<std::string> readEntry(ZipArchive& zip, std::size_t piece) {
    if (!zip.openCurrentEntry())
        return std::nullopt;
    std::string bytes;
    std::vector<char> buffer(piece);
    for (;;) {
        // Below zero is an error and zero the end of the entry. Fewer bytes than asked for are
        // fine, as only n of them are appended.
        const long n = zip.readCurrentEntry(buffer.data(), buffer.size());
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
    // The bytes count only once closing succeeds, since a checksum cannot be judged before the
    // whole entry is read.
    if (!zip.closeCurrentEntry())
        return std::nullopt;
    return bytes;
}

TEST(ZipArchiveTest, ListsNamesAndReadsEntriesInPieces) {
    ScratchFolder scratch;
    const std::string path = scratch.file("a.zip");
    const std::string large(50000, 'L');
    ASSERT_TRUE(writeZipArchive(
        path, {{"pages", "", Kind::Folder}, {"pages/index.html", "<html/>"}, {"big", large}}));

    auto zip = ZipArchive::open(path);
    ASSERT_TRUE(zip);
    EXPECT_EQ(zip->entryNames(), (std::vector<std::string>{"pages/", "pages/index.html", "big"}));

    ASSERT_TRUE(zip->goToFirstEntry());
    EXPECT_EQ(zip->currentEntryName(), "pages/");
    ASSERT_EQ(zip->goToNextEntry(), ZipArchive::Step::Moved);
    // Seven bytes in pieces of 3 need at least three reads; the 50000 below in pieces of 16384
    // need at least four.
    EXPECT_EQ(readEntry(*zip, 3), "<html/>");
    ASSERT_EQ(zip->goToNextEntry(), ZipArchive::Step::Moved);
    EXPECT_EQ(readEntry(*zip, 16384), large);
    EXPECT_EQ(zip->goToNextEntry(), ZipArchive::Step::End);
}

TEST(ZipArchiveTest, DamageIsReported) {
    ScratchFolder scratch;
    const std::string good = scratch.file("good.zip");
    ASSERT_TRUE(writeZipArchive(good, {{"data.bin", std::string(1000, 'd')}}, /*stored=*/true));

    const std::string flipped = scratch.file("flipped.zip");
    ASSERT_TRUE(copyTruncated(good, flipped, fileSizeOf(good)));
    // Offset 538 falls inside the 1000 data bytes, and storing them unpacked keeps the damage to a
    // single content byte. The directory stays whole, which is why opening and listing still work.
    ASSERT_TRUE(flipByte(flipped, 30 + 8 + 500)); // local header, name, then stored data
    auto zip = ZipArchive::open(flipped);
    ASSERT_TRUE(zip);
    ASSERT_TRUE(zip->entryNames());
    ASSERT_TRUE(zip->goToFirstEntry());
    EXPECT_EQ(readEntry(*zip, 100), std::nullopt) << "the checksum catches the flipped byte";

    const std::string truncated = scratch.file("truncated.zip");
    // An end record without a comment is 22 bytes long, so a cut of 30 takes it and the last of
    // the directory.
    ASSERT_TRUE(copyTruncated(good, truncated, fileSizeOf(good) - 30));
    EXPECT_FALSE(ZipArchive::open(truncated));

    ASSERT_TRUE(FileSystem::writeTextAtomically(scratch.file("text.zip"), "not a zip at all"));
    EXPECT_FALSE(ZipArchive::open(scratch.file("text.zip")));
    EXPECT_FALSE(ZipArchive::open(scratch.file("missing.zip")));
}

TEST(ZipArchiveTest, ArchiveWithoutEntriesOpensEmpty) {
    ScratchFolder scratch;
    // The end record alone, with and without a comment: well formed, no entries.
    const std::string bare = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    std::string commented = bare;
    // Byte 20 is the low byte of the comment length, and "hey" has three characters.
    commented[20] = 3;
    commented += "hey";
    for (const auto& bytes : {bare, commented}) {
        const std::string path = scratch.file("empty.zip");
        ASSERT_TRUE(FileSystem::writeFileAtomically(path, Data(bytes.begin(), bytes.end())));
        auto zip = ZipArchive::open(path);
        ASSERT_TRUE(zip);
        EXPECT_EQ(zip->entryNames(), std::vector<std::string>{});
        EXPECT_FALSE(zip->goToFirstEntry());
        EXPECT_EQ(zip->goToNextEntry(), ZipArchive::Step::End);
        EXPECT_FALSE(zip->openCurrentEntry());
    }
    // An end record that counts entries it does not have stays damaged.
    std::string lying = bare;
    // Bytes 8 and 10 are the low bytes of the two entry counts, which now say 1 while the
    // directory size is still zero.
    lying[8] = lying[10] = 1;
    ASSERT_TRUE(FileSystem::writeFileAtomically(scratch.file("lying.zip"), Data(lying.begin(), lying.end())));
    EXPECT_FALSE(ZipArchive::open(scratch.file("lying.zip")));
}

} // namespace
