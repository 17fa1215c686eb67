// The AVI writer's byte layout, read back from the file it wrote.

#include "sharing/recording/AviWriter.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes small AVI files and checks them byte by byte at fixed offsets: the header, the chunks,
// the padding and the index. u32 reads a little-endian number and id a four-character code;
// neither checks bounds, so the bytes must reach four past the offset. indexOf builds on both,
// following the size of the movi list to the index behind it. The last test instead makes writes
// fail one after another and checks that closing the file reports it.
std::uint32_t u32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

std::string id(const Bytes& b, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

Bytes readAll(const std::string& path) {
    return platform::FileSystem::readFile(path).value_or(Bytes{});
}

// The fields stand in the order of the file, four bytes each, so an entry takes 16 bytes.
struct IndexEntry {
    std::string id;
    std::uint32_t flags, offset, size;
};

// The idx1 entries; the chunk list must end where idx1 begins.
std::vector<IndexEntry> indexOf(const Bytes& b) {
    // The list size at 4100 counts from the "movi" characters at 4104. An empty list has size 4,
    // which puts idx1 at 4108.
    const std::size_t idx1 = 4104 + u32(b, 4100);
    EXPECT_EQ(id(b, idx1), "idx1");
    std::vector<IndexEntry> entries;
    for (std::size_t at = idx1 + 8; at + 16 <= idx1 + 8 + u32(b, idx1 + 4); at += 16)
        entries.push_back({id(b, at), u32(b, at + 4), u32(b, at + 8), u32(b, at + 12)});
    return entries;
}

class AviWriterTest : public ::testing::Test {
protected:
    // The faults belong to the file system and not to the test, so a failed ASSERT that skips the
    // reset would otherwise carry them into the next test.
    void TearDown() override { platform::FileSystem::resetFaults(); }
    platform::testing::ScratchFolder scratch;
    // One channel of 16 bits at 44,100 samples a second: two bytes a sample, the block align
    // expected in the header.
    const avi_audio_format audio{1, 16, 44100};
};

} // namespace

TEST_F(AviWriterTest, AnEmptyFileStillHasItsHeaderAnEmptyMoviListAndAnIndex) {
    const std::string path = scratch.file("empty.avi");
    avi_writer* avi = avi_open(path, 240, 360, "MJPG", 10, nullptr);
    ASSERT_NE(avi, nullptr);
    ASSERT_TRUE(avi_close(avi));
    const Bytes b = readAll(path);
    // 4,096 bytes of header, 12 for the head of the empty movi list and 8 for the head of the
    // empty index. The RIFF size leaves out its own first 8 bytes, hence 4108.
    ASSERT_EQ(b.size(), 4116u);
    EXPECT_EQ(id(b, 0), "RIFF");
    EXPECT_EQ(u32(b, 4), 4108u);
    EXPECT_EQ(id(b, 8), "AVI ");
    EXPECT_EQ(id(b, 12), "LIST");
    EXPECT_EQ(u32(b, 16), 192u);
    EXPECT_EQ(id(b, 20), "hdrl");
    EXPECT_EQ(u32(b, 32), 100000u);           // usec per frame
    EXPECT_EQ(u32(b, 44), 16u);               // has an index
    EXPECT_EQ(u32(b, 56), 1u);                // one stream
    EXPECT_EQ(id(b, 112), "MJPG");
    EXPECT_EQ(id(b, 212), "JUNK");
    // The JUNK chunk fills the header up to the movi list: its data starts at 220, and 220 + 3,876
    // = 4,096.
    EXPECT_EQ(u32(b, 216), 3876u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 220), 24), "JUNK IN THE CHUNK! JUNK ");
    EXPECT_EQ(id(b, 4096), "LIST");
    EXPECT_EQ(u32(b, 4100), 4u);
    EXPECT_EQ(id(b, 4104), "movi");
    EXPECT_EQ(id(b, 4108), "idx1");
    EXPECT_EQ(u32(b, 4112), 0u);
}

TEST_F(AviWriterTest, ChunksArePaddedIndexedAndTheHeaderIsRewrittenWithTheCounts) {
    const std::string path = scratch.file("movie.avi");
    avi_writer* avi = avi_open(path, 240, 360, "MJPG", 10, &audio);
    ASSERT_NE(avi, nullptr);
    // Read while the writer is still open, to compare the header of this moment with the one left
    // after closing.
    const Bytes atOpen = readAll(path);
    ASSERT_GE(atOpen.size(), 4108u);

    const std::vector<std::int16_t> second(44100, 3);
    Bytes jpeg(1001);
    for (std::size_t i = 0; i < jpeg.size(); ++i)
        jpeg[i] = std::uint8_t(i * 7 + 1);
    ASSERT_TRUE(avi_add_audio(avi, second.data(), 88200));
    ASSERT_TRUE(avi_add_video_frame(avi, jpeg.data(), 1001));
    ASSERT_TRUE(avi_add_video_frame(avi, jpeg.data(), 1000));
    ASSERT_TRUE(avi_close(avi));
    const Bytes b = readAll(path);

    // The audio stream makes the header list 102 bytes longer than the 192 of a file without
    // sound. JUNK shrinks by the same amount, from 3,876 to 3,774, so the movi list stays at 4096.
    EXPECT_EQ(u32(b, 16), 294u);
    EXPECT_EQ(id(b, 314), "JUNK");
    EXPECT_EQ(u32(b, 318), 3774u);
    EXPECT_EQ(u32(b, 4), b.size() - 8);
    // Bytes 12-4,095 as written at open but for the counts.
    for (std::size_t at = 12; at < 4096; ++at) {
        // The three counts are known only at the end, so closing goes back to fill them in. The
        // RIFF size at byte 4 changes as well, which is why the comparison starts at 12.
        const bool count = (at >= 48 && at < 52) || (at >= 140 && at < 144) || (at >= 264 && at < 268);
        if (!count) {
            ASSERT_EQ(b[at], atOpen[at]) << at;
        }
    }
    EXPECT_EQ(u32(b, 48), 2u);      // total frames
    EXPECT_EQ(u32(b, 140), 2u);     // video length
    EXPECT_EQ(u32(b, 264), 44100u); // audio length, in samples
    EXPECT_EQ(u32(b, 256), 44100u);     // audio rate
    EXPECT_EQ(u32(b, 272), 0xFFFFFFFFu); // quality
    EXPECT_EQ(u32(b, 276), 2u);          // sample size: the block align

    const auto index = indexOf(b);
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[0].id, "01wb");
    EXPECT_EQ(index[1].id, "00dc");
    // Chunks are padded to a multiple of four, and the stored size includes the padding: 1,001
    // becomes 1,004, while 1,000 stays. With the 8 bytes of chunk head the next chunk starts 1,012
    // further on.
    EXPECT_EQ(index[1].size, 1004u);
    EXPECT_EQ(index[2].offset - index[1].offset, 1012u);
    EXPECT_EQ(index[2].size, 1000u);
    for (const auto& entry : index) {
        EXPECT_EQ(entry.flags, 16u);
        // Offsets count from the "movi" characters.
        EXPECT_EQ(id(b, 4104 + entry.offset), entry.id);
        EXPECT_EQ(u32(b, 4104 + entry.offset + 4), entry.size);
    }
    const std::size_t jpegAt = 4104 + index[1].offset + 8;
    EXPECT_EQ(0, std::memcmp(b.data() + jpegAt, jpeg.data(), 1001));
    EXPECT_EQ(b[jpegAt + 1001], 0);
    EXPECT_EQ(b[jpegAt + 1002], 0);
    EXPECT_EQ(b[jpegAt + 1003], 0);
}

TEST_F(AviWriterTest, TheIndexGrowsByAThousandAndTwentyFourSlots) {
    avi_writer* avi = avi_open(scratch.file("many.avi"), 16, 16, "MJPG", 10, nullptr);
    ASSERT_NE(avi, nullptr);
    const std::uint8_t byte = 1;
    for (int i = 0; i < 1023; ++i)
        avi_add_video_frame(avi, &byte, 1);
    // The index grows as soon as its last slot is taken: 1,023 entries still fit the first 1,024
    // slots, and the next one doubles them.
    EXPECT_EQ(avi->index_capacity, 1024);
    avi_add_video_frame(avi, &byte, 1);
    EXPECT_EQ(avi->index_capacity, 2048);
    EXPECT_EQ(avi->index_next, 1024);
    ASSERT_TRUE(avi_close(avi));
    const Bytes b = readAll(scratch.file("many.avi"));
    const auto index = indexOf(b);
    ASSERT_EQ(index.size(), 1024u);
    // A one-byte frame takes 12 bytes, 8 of head and 4 of padded data. The first starts at 4,
    // behind the "movi" characters, so the last of 1,024 starts at 12,280.
    EXPECT_EQ(index.back().offset, 4u + 1023u * 12u);
}

TEST_F(AviWriterTest, EveryFailedWriteFlushOrCloseIsReported) {
    const std::string path = scratch.file("fail.avi");
    const std::uint8_t frame[10] = {};
    int failures = 0;
    // Each round fails one write later than the round before. The loop ends when k lies beyond the
    // last write and closing succeeds; 399 failures would mean that this never happened.
    for (int k = 1; k < 400; ++k) {
        platform::FileSystem::Faults faults;
        faults.failWriteNumber = k;
        platform::FileSystem::setFaults(faults);
        avi_writer* avi = avi_open(path, 16, 16, "MJPG", 10, &audio);
        ASSERT_NE(avi, nullptr);
        // The result is not checked because the failing write may come before or after this frame.
        // Closing has to report it in either case.
        avi_add_video_frame(avi, frame, 10);
        const bool whole = avi_close(avi);
        platform::FileSystem::resetFaults();
        if (whole)
            break;
        ++failures;
    }
    EXPECT_GT(failures, 100) << "every put, seek-back write, the flush and the close";
    EXPECT_LT(failures, 399);

    platform::FileSystem::Faults full;
    // Less than the 4,096 bytes of header, so there is no room left when the frame is added.
    // Opening still gives a writer; null is for a file that cannot be created, as in the missing
    // folder below.
    full.freeSpace = 4000;
    platform::FileSystem::setFaults(full);
    avi_writer* avi = avi_open(path, 16, 16, "MJPG", 10, &audio);
    ASSERT_NE(avi, nullptr);
    EXPECT_FALSE(avi_add_video_frame(avi, frame, 10)) << "the header alone fills the disk";
    EXPECT_FALSE(avi_close(avi));

    EXPECT_EQ(avi_open(scratch.file("missing/folder.avi"), 16, 16, "MJPG", 10, nullptr), nullptr);
}
