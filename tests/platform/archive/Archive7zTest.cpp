/*
 * Checks that 7z archives are listed, walked and extracted correctly, and that damaged or
 * oversized ones are turned down with the right status. A test puts an archive in a scratch
 * folder, opens it, and either lists its headers or steps with nextEntry and gives extractEntry an
 * output path for the entry it stands on. Damage does not make open fail; it comes out of list or
 * extractEntry. The later tests build raw header bytes by hand to claim sizes and counts that no
 * small archive could hold.
 */
#include "platform/foundation/files/Archive7z.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestArchives.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
using namespace platform::testing;
using Kind = TestArchiveEntry::Kind;

namespace {

class Archive7zTest : public ::testing::Test {
protected:
    // Faults are static state of FileSystem. This runs even when an ASSERT leaves a test early, so
    // a fault cannot leak into the next test.
    void TearDown() override { FileSystem::resetFaults(); }

    std::string make(const std::vector<TestArchiveEntry>& entries,
                     SevenZipMethod method = SevenZipMethod::Lzma2) {
        const std::string path = scratch_.file("test" + std::to_string(++made_) + ".7z");
        EXPECT_TRUE(write7zArchive(path, entries, method));
        return path;
    }
    std::string out(const std::string& name) const { return scratch_.file(name); }

    ScratchFolder scratch_;
    int made_ = 0;
};

// Covers a folder, plain files, a symlink and an empty file. The folder is named without a
// trailing slash here, though the reader lists it with one.
const std::vector<TestArchiveEntry> kMixed = {
    {"anim", "", Kind::Folder},  {"anim/0001.jpg", std::string(5000, 'a')},
    {"anim/0002.jpg", "second"}, {"anim/link", "0001.jpg", Kind::Symlink},
    {"empty.txt", ""},
};

TEST_F(Archive7zTest, ListsEveryEntryFromTheHeaders) {
    auto archive = Archive7z::open(make(kMixed));
    ASSERT_TRUE(archive);
    std::vector<Archive7z::Entry> entries;
    ASSERT_EQ(archive->list(entries), Archive7z::Status::Ok);
    ASSERT_EQ(entries.size(), kMixed.size());
    // The writer stores entries with data first; what matters is that each is listed as itself.
    const auto find = [&](const std::string& name) {
        for (const auto& e : entries)
            if (e.name == name)
                return e;
        // The lambda returns an Entry, so ASSERT cannot be used in it; the failure is recorded and
        // a default entry lets the other checks run.
        ADD_FAILURE() << "not listed: " << name;
        return Archive7z::Entry{};
    };
    EXPECT_EQ(find("anim/").kind, Archive7z::EntryKind::Folder);
    EXPECT_EQ(find("anim/0001.jpg").kind, Archive7z::EntryKind::File);
    EXPECT_EQ(find("anim/0001.jpg").size, 5000u);
    EXPECT_EQ(find("anim/0002.jpg").size, 6u);
    EXPECT_EQ(find("anim/link").kind, Archive7z::EntryKind::Other);
    EXPECT_EQ(find("empty.txt").kind, Archive7z::EntryKind::File);
    EXPECT_EQ(find("empty.txt").size, 0u);
}

TEST_F(Archive7zTest, ListingDecodesNothingSoDamagedDataStillLists) {
    const std::string path =
        make({{"a.bin", std::string(100, 'x')}, {"b.bin", "bbb"}}, SevenZipMethod::Store);
    // Stored data sits in the archive unchanged, so the flip alters one of a.bin's 100 bytes and
    // leaves the headers whole.
    ASSERT_TRUE(flipByte(path, k7zPackedDataOffset + 10));
    auto archive = Archive7z::open(path);
    std::vector<Archive7z::Entry> entries;
    EXPECT_EQ(archive->list(entries), Archive7z::Status::Ok);
    EXPECT_EQ(entries.size(), 2u);

    Archive7z::Entry entry;
    // Listing does not use up the walk: nextEntry still starts at the first entry.
    ASSERT_TRUE(archive->nextEntry(entry));
    EXPECT_EQ(archive->extractEntry(out("a.bin")), Archive7z::Status::CrcError);
    EXPECT_FALSE(FileSystem::exists(out("a.bin"))) << "a damaged entry leaves no partial file";
    // After the checksum error the walk ends, though b.bin was listed as well.
    EXPECT_FALSE(archive->nextEntry(entry));
}

TEST_F(Archive7zTest, WalksInOrderAndWritesToTheGivenPaths) {
    // A solid block larger than the reader's buffers, read entry by entry.
    auto frames = numberedFrames({"a", "b"}, 30, 9000);
    frames.push_back({"big.bin", std::string(300000, 'z')});
    auto archive = Archive7z::open(make(frames));
    std::vector<std::string> names;
    Archive7z::Entry entry;
    int n = 0;
    while (archive->nextEntry(entry)) {
        names.push_back(entry.name.value_or("?"));
        // Renamed on the way out: the output path is the caller's, not the entry's name.
        const std::string path = out("out" + std::to_string(n++));
        ASSERT_EQ(archive->extractEntry(path), Archive7z::Status::Ok) << archive->errorMessage();
        // names already holds the current entry, so its index is size() - 1; the first entry is
        // compared with frames[0] and was written to out0.
        EXPECT_EQ(readWholeFile(path), frames[names.size() - 1].contents);
    }
    // nextEntry returns false both at the end and after an error, so the status has to tell the
    // two apart.
    EXPECT_EQ(archive->status(), Archive7z::Status::Ok);
    ASSERT_EQ(names.size(), frames.size());
    EXPECT_EQ(names.front(), "a/0001.jpg");
    EXPECT_EQ(names.back(), "big.bin");
}

TEST_F(Archive7zTest, SkipsEntriesNotExtracted) {
    auto frames = numberedFrames({"a"}, 5);
    auto archive = Archive7z::open(make(frames));
    Archive7z::Entry entry;
    // Three entries are passed without extraction; the fourth, frames[3], must still come out with
    // its own bytes.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(archive->nextEntry(entry));
    ASSERT_EQ(archive->extractEntry(out("fourth")), Archive7z::Status::Ok);
    EXPECT_EQ(readWholeFile(out("fourth")), frames[3].contents);
}

TEST_F(Archive7zTest, DamagedOrForeignArchivesReportTheDecoderCodes) {
    const std::string good = make(numberedFrames({"a"}, 10));
    const std::string truncated = out("truncated.7z");
    // The main header lies at the end of a 7z file, so losing the last 40 bytes leaves the front
    // pointing at data that is no longer there.
    ASSERT_TRUE(copyTruncated(good, truncated, fileSizeOf(good) - 40));
    const std::string text = out("text.7z");
    ASSERT_TRUE(FileSystem::writeTextAtomically(text, std::string(200, 'q')));
    const std::string zip = out("real.zip");
    ASSERT_TRUE(writeZipArchive(zip, {{"a.txt", "a"}}));

    // A program's prefix in front of an archive: the reader would find the archive behind it,
    // past where its header is weighed (it looks from 0x27000 on).
    const std::string prefixed = out("prefixed.7z");
    // "MZ" takes two bytes, so the zeros bring the prefix to exactly 0x27000 (159,744) bytes and
    // the archive starts right there.
    ASSERT_TRUE(FileSystem::writeTextAtomically(prefixed, "MZ" + std::string(0x27000 - 2, '\0') + readWholeFile(good)));

    struct Case {
        std::string path;
        Archive7z::Status status;
    };
    for (const Case& c :
         {Case{truncated, Archive7z::Status::DataError}, Case{text, Archive7z::Status::Unsupported},
          Case{zip, Archive7z::Status::Unsupported}, Case{prefixed, Archive7z::Status::Unsupported}}) {
        SCOPED_TRACE(c.path);
        auto archive = Archive7z::open(c.path);
        // Each of the four files opens, and the refusal comes from list. A file that does not
        // exist already fails in open, as checked after the loop.
        ASSERT_TRUE(archive);
        std::vector<Archive7z::Entry> entries;
        EXPECT_EQ(archive->list(entries), c.status) << archive->errorMessage();
    }
    EXPECT_FALSE(Archive7z::open(out("missing.7z")));
}

TEST_F(Archive7zTest, OutputFailuresAreTheirOwnAndLeaveNoFile) {
    const auto frames = numberedFrames({"a"}, 2);
    {
        auto archive = Archive7z::open(make(frames));
        Archive7z::Entry entry;
        ASSERT_TRUE(archive->nextEntry(entry));
        // The output path is itself a folder, and its child keeps it from being replaced the way
        // an empty folder could be.
        std::filesystem::create_directories(out("occupied/inside"));
        EXPECT_EQ(archive->extractEntry(out("occupied")), Archive7z::Status::OutputOpenFailed);
    }
    {
        FileSystem::Faults faults;
        faults.freeSpace = 100; // less than one frame
        FileSystem::setFaults(faults);
        auto archive = Archive7z::open(make(frames));
        Archive7z::Entry entry;
        ASSERT_TRUE(archive->nextEntry(entry));
        EXPECT_EQ(archive->extractEntry(out("full")), Archive7z::Status::OutputWriteFailed);
        EXPECT_FALSE(FileSystem::exists(out("full")));
    }
}

} // namespace

namespace {

// A 7z file made by hand: the signature header pointing at `header`, which follows `packed`.
std::string handMade7z(const std::string& header, const std::string& packed = {}) {
    // The 32 bytes in front are a six-byte signature, a two-byte version, a checksum left at zero,
    // the header's offset and size, and a second checksum left at zero. The offset counts from the
    // end of these 32 bytes, so it equals packed.size(): with 16 packed bytes the header starts at
    // byte 48. The explicit length 8 is needed because the literal contains a zero byte.
    std::string file = std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8) + std::string(4, '\0');
    const auto put64 = [&](std::uint64_t value) {
        for (int i = 0; i < 8; ++i)
            file.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put64(packed.size());
    put64(header.size());
    file += std::string(4, '\0');
    return file + packed + header;
}

// The format's variable-length number, in its nine-byte form.
std::string number(std::uint64_t value) {
    // The first byte 0xFF announces eight more, low byte first: 100'000'000 (0x05F5E100) becomes
    // FF 00 E1 F5 05 00 00 00 00.
    std::string bytes(1, '\xFF');
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

TEST_F(Archive7zTest, HeadersAskingForTooMuchAreRefusedBeforeTheReaderSeesThem) {
    const std::string lzma = std::string("\x23\x03\x01\x01\x05", 5); // LZMA, five property bytes
    struct Case {
        const char* name;
        std::string file;
        Archive7z::Status status;
    };
    // Lengths are passed with the byte strings because a zero byte would otherwise end them. The
    // two cases with LZMA properties differ in what is too large: the first names a dictionary of
    // 0xFF000000 bytes, the second a small one of 0x10000 but an unpacked size of 1 << 30. For the
    // header past the end, the first 20 bytes of the front part are kept, and the size behind them
    // becomes eight 0x7F bytes.
    const Case cases[] = {
        {"a hundred million files",
         handMade7z(std::string("\x01\x05", 2) + number(100'000'000) + '\0' + '\0'),
         Archive7z::Status::Unsupported},
        {"a hundred million packed streams",
         handMade7z(std::string("\x01\x04\x06\x00", 4) + number(100'000'000) +
                    std::string("\x00\x00\x00", 3)),
         Archive7z::Status::Unsupported},
        {"a four-gigabyte dictionary",
         handMade7z(std::string("\x17\x06\x00\x01\x09\x10\x00\x07\x0B\x01\x00\x01", 12) + lzma +
                        std::string("\x5D\x00\x00\x00\xFF", 5) + std::string("\x0C\x40\x00\x00\x00", 5),
                    std::string(16, '\0')),
         Archive7z::Status::Unsupported},
        {"a packed header of a gigabyte",
         handMade7z(std::string("\x17\x06\x00\x01\x09\x10\x00\x07\x0B\x01\x00\x01", 12) + lzma +
                        std::string("\x5D\x00\x00\x01\x00", 5) + '\x0C' + number(1ULL << 30) +
                        std::string("\x00\x00", 2),
                    std::string(16, '\0')),
         Archive7z::Status::Unsupported},
        {"a header past the end", handMade7z("").substr(0, 20) + std::string(12, '\x7F'),
         Archive7z::Status::Unsupported},
        {"a header cut short", handMade7z(std::string("\x01\x04\x06", 3)), Archive7z::Status::DataError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = out("hostile.7z");
        ASSERT_TRUE(FileSystem::writeTextAtomically(path, c.file));
        auto archive = Archive7z::open(path);
        ASSERT_TRUE(archive);
        std::vector<Archive7z::Entry> entries;
        EXPECT_EQ(archive->list(entries), c.status);
        // The same status could come from the reader itself; the message shows that the check in
        // front of it refused the header.
        EXPECT_NE(archive->errorMessage().find("header refused"), std::string::npos)
            << archive->errorMessage();
        Archive7z::Entry entry;
        EXPECT_FALSE(archive->nextEntry(entry));
    }
}

TEST_F(Archive7zTest, AnEntryPastTheLimitIsNotWritten) {
    // The limit itself is still allowed: kLimit bytes are extracted in full, and one byte more is
    // refused.
    constexpr std::size_t kLimit = Archive7z::kMaximumEntryLength;
    // Stored, not packed: packing 64 MB would take the test most of its time.
    auto archive = Archive7z::open(
        make({{"fits", std::string(kLimit, 'f')}, {"over", std::string(kLimit + 1, 'o')}}, SevenZipMethod::Store));
    ASSERT_TRUE(archive);
    Archive7z::Entry entry;
    ASSERT_TRUE(archive->nextEntry(entry));
    EXPECT_EQ(archive->extractEntry(out("fits")), Archive7z::Status::Ok);
    EXPECT_EQ(fileSizeOf(out("fits")), kLimit);
    ASSERT_TRUE(archive->nextEntry(entry));
    EXPECT_EQ(archive->extractEntry(out("over")), Archive7z::Status::Unsupported);
    EXPECT_FALSE(FileSystem::exists(out("over")));
}

} // namespace
