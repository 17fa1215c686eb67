/*
 * Checks QZFileLib's date stamping, folder sizing and blocking downloads against real files in a
 * per-test scratch folder. Time comes from a StillClock installed as the shared Clock, while
 * downloads go to a LoopbackServer whose handlers must be installed before start(). The fixture's
 * TearDown resets the shared clock and the file system, so a test may replace either without
 * cleaning up.
 */
#include "shell/foundation/QZFileLib.h"

#include "LoopbackServer.h"
#include "ShellFoundationFixture.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

using namespace platform;

namespace {

// A wall clock standing still, so stamped dates are exact.
class StillClock final : public Clock {
public:
    explicit StillClock(double now) : now_(now) {}
    double now() const override { return now_; }
    // Constant as well: code measuring elapsed time under this clock would find none.
    double monotonic() const override { return 1000; }
    std::uint64_t hostTime() const override { return 0; }

private:
    double now_;
};

class FileLibTest : public ShellFoundationTest {};

// lstat describes the entry itself, so a symbolic link would count with its own size and not its
// target's. A path that cannot be examined gives 0.
std::uint64_t entrySize(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

} // namespace

TEST_F(FileLibTest, DatesAreStampedAndReadThroughTheClock) {
    Clock::setShared(std::make_shared<StillClock>(500000000));
    const std::string file = scratchFile("f.txt");
    ASSERT_TRUE(FileSystem::writeTextAtomically(file, "x"));
    EXPECT_EQ(QZFileLib::getFileModificationDate(file), Date{500000000});

    // The date stamped here is fixed and does not come from the clock, which still stands at
    // 500000000.
    EXPECT_TRUE(QZFileLib::setOldFileDate(file));
    EXPECT_EQ(QZFileLib::getFileModificationDate(file)->unixSeconds(), 1009152000); // 2001-12-24 00:00 UTC

    // A new clock value keeps this stamp distinct from the first one, so reading it back shows
    // that touchFile took the present time.
    Clock::setShared(std::make_shared<StillClock>(600000000));
    EXPECT_TRUE(QZFileLib::touchFile(file));
    EXPECT_EQ(QZFileLib::getFileModificationDate(file), Date{600000000});

    EXPECT_TRUE(QZFileLib::setFileModificationDate(file, Date{123}));
    EXPECT_EQ(QZFileLib::getFileModificationDate(file), Date{123});

    const std::string missing = scratchFile("missing");
    EXPECT_FALSE(QZFileLib::getFileModificationDate(missing));
    EXPECT_FALSE(QZFileLib::setOldFileDate(missing));
    EXPECT_FALSE(QZFileLib::touchFile(missing));
}

TEST_F(FileLibTest, FolderSizeCountsEveryEntryAtAnyDepth) {
    namespace fs = std::filesystem;
    const fs::path root = scratchFile("tree");
    fs::create_directories(root / "a" / "b");
    ASSERT_TRUE(FileSystem::writeTextAtomically((root / "one").string(), std::string(100, 'x')));
    ASSERT_TRUE(FileSystem::writeTextAtomically((root / "a" / "b" / "two").string(), std::string(1000, 'y')));
    // Folders count with their own entry sizes, whatever the file system makes them.
    const std::uint64_t folders = entrySize(root / "a") + entrySize(root / "a" / "b");
    EXPECT_EQ(QZFileLib::folderSize(root.string()), 1100 + folders);
    // The folder asked about is left out of its own total: from the root, "a" and "b" are added
    // but not the root; from "a", only "b" is.
    EXPECT_EQ(QZFileLib::folderSize((root / "a").string()), 1000 + entrySize(root / "a" / "b"));
    EXPECT_EQ(QZFileLib::folderSize(scratchFile("missing")), 0u);
}

TEST_F(FileLibTest, BlockingDownloadsOverLoopback) {
    const Data png = Image::filled(3, 2, Color::rgba(1, 0, 0))->encodePng();
    LoopbackServer loopback;
    auto& server = loopback.server();
    // The handler runs on the server's thread and holds png by reference. png is declared before
    // loopback, so it outlives the server, whose destructor joins that thread.
    server.Get("/cat.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    server.Get("/text",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    server.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    loopback.start();

    auto image = QZFileLib::getUIImageFromURL(loopback.url("/cat.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 3);
    EXPECT_EQ(image->pixelHeight(), 2);
    EXPECT_FALSE(QZFileLib::getUIImageFromURL(loopback.url("/text"))); // not an image
    EXPECT_FALSE(QZFileLib::getUIImageFromURL(loopback.url("/gone")));
    EXPECT_FALSE(QZFileLib::getUIImageFromURL(std::nullopt));

    const std::string target = scratchFile("saved.txt");
    EXPECT_TRUE(QZFileLib::saveFileFromURL(loopback.url("/text"), target));
    EXPECT_EQ(FileSystem::readText(target), "hi");
    // A failed download leaves the file as it was.
    EXPECT_FALSE(QZFileLib::saveFileFromURL(loopback.url("/gone"), target));
    EXPECT_FALSE(QZFileLib::saveFileFromURL(std::nullopt, target));
    EXPECT_EQ(FileSystem::readText(target), "hi");
    // A failing write reports false.
    failWritesUnder(scratchFile(""));
    // The same URL was saved successfully above, so this false comes from the write and not from
    // the download.
    EXPECT_FALSE(QZFileLib::saveFileFromURL(loopback.url("/text"), scratchFile("other.txt")));
}
