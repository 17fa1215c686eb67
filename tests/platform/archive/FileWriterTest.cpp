/*
 * Checks that FileWriter streams pieces into a file, replaces what was there before, and reports
 * injected faults with the matching error code. The fixture's write runs open, the writes and
 * close in turn and stops at the first failure; the table test sets a fault first and then
 * compares the error that comes back.
 */
#include "platform/foundation/files/FileWriter.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestArchives.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace platform;
using namespace platform::testing;

namespace {

class FileWriterTest : public ::testing::Test {
protected:
    void TearDown() override { FileSystem::resetFaults(); }
    // Writes the pieces to name; the first failing step's error, or nothing.
    std::optional<Error> write(const std::string& name, const std::vector<std::string>& pieces) {
        FileWriter writer;
        Error error;
        if (!writer.open(scratch_.file(name), &error))
            return error;
        for (const auto& piece : pieces)
            if (!writer.write(piece.data(), piece.size(), &error))
                return error;
        // Closing counts as a step of its own, so a failure that shows only at the end is reported
        // too.
        if (!writer.close(&error))
            return error;
        return std::nullopt;
    }
    ScratchFolder scratch_;
};

TEST_F(FileWriterTest, WritesPiecesAndReplacesAnOlderFile) {
    // Longer than the new text, so leftover bytes at the end would show.
    ASSERT_TRUE(FileSystem::writeTextAtomically(scratch_.file("f"), "a much longer older content"));
    EXPECT_EQ(write("f", {"one ", "two"}), std::nullopt);
    EXPECT_EQ(readWholeFile(scratch_.file("f")), "one two");
}

TEST_F(FileWriterTest, FaultHookFailsStreamedWrites) {
    struct Case {
        const char* what;
        FileSystem::Faults faults;
        std::vector<std::string> pieces;
        int code; // 0: succeeds
    };
    FileSystem::Faults second;
    second.failWriteNumber = 2;
    FileSystem::Faults under;
    under.failUnder = {scratch_.path().string()};
    FileSystem::Faults space;
    space.freeSpace = 15;
    // Free space is 15: 10 + 10 bytes exceed it with the second piece, while 10 + 5 fill it
    // exactly and pass. With no pieces there is no write call, so that error has to come from open
    // or close.
    const Case cases[] = {
        {"the k-th file fails, the first passes", second, {"abc"}, EIO},
        {"every file under a folder fails, even an empty one", under, {}, EIO},
        {"free space is compared with all bytes written so far", space, {"0123456789", "0123456789"}, ENOSPC},
        {"what fits in the free space passes", space, {"0123456789", "01234"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileSystem::setFaults(c.faults);
        if (c.faults.failWriteNumber == 2) {
            // Takes up number one, so that "file" below is the second file and gets the fault.
            ASSERT_EQ(write("first", {"x"}), std::nullopt);
        }
        const auto error = write("file", c.pieces);
        if (c.code == 0) {
            EXPECT_EQ(error, std::nullopt);
        } else {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code, c.code);
        }
    }
}

} // namespace
