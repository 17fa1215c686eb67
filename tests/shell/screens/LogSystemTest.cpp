/*
 * Checks the log file that QZLogSystem writes: its first line, the stamp before an entry, and what
 * cleanup() does to later entries. The fixture freezes the clock and sets the time zone, so whole
 * lines can be compared as text. Entries go through the static logging calls and are read back
 * from disk. One test lets several threads log while another closes the log, and checks the form
 * of the result rather than its length.
 */
#include "ScreensFixture.h"

#include "shell/foundation/QZLogSystem.h"
#include "shell/foundation/QZUtils.h"

#include "platform/foundation/files/FileSystem.h"

#include <gmock/gmock.h>

#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// 2014-03-05 14:07:09.250 in Berlin (UTC+1), seconds since 2001.
constexpr double kMarch5 = 415717629.25;

class LogSystemTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // Stamps are in local time: 13:07 UTC is written as 14:07 with this zone.
        setTimeZone("Europe/Berlin");
        clock().setNow(kMarch5);
    }
    static std::string logPath() { return QZUtils::documentsPath("QZAppLogs/app.log"); }
    static std::vector<std::string> logLines() {
        std::vector<std::string> lines;
        // A file that doesn't exist reads as empty text and gives no lines, so tests needn't check
        // for it first.
        std::istringstream in(platform::FileSystem::readText(logPath()).value_or(""));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

TEST_F(LogSystemTest, FirstEntryStartsTheFileAndIsStampedYearDayMonth) {
    EXPECT_EQ(QZLogSystem::logStorePath(), QZUtils::documentsPath("QZAppLogs"));
    EXPECT_FALSE(platform::FileSystem::exists(logPath()));

    QZLogSystem::LogToFile("grid loaded");
    // Half a second on, the fraction goes from .250 to .750, which shows that the stamp is taken
    // per entry and keeps milliseconds.
    clock().setNow(kMarch5 + 0.5);
    QZLogSystem::LogToFileWithFormat("%@ took %d ms", platform::Value("reward check"), 42);

    EXPECT_EQ(platform::FileSystem::readText(logPath()), "QZLogging started\n"
                                                         "14/05/03 14:07:09.250:\tgrid loaded\n"
                                                         "14/05/03 14:07:09.750:\treward check took 42 ms\n");
}

TEST_F(LogSystemTest, AnExistingLogIsContinuedWithoutANewFirstLine) {
    ASSERT_TRUE(platform::FileSystem::createDirectories(QZLogSystem::logStorePath()));
    // The old entry has no stamp, so the check also shows that existing text is kept as it stands.
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(logPath(), "QZLogging started\nold entry\n"));

    QZLogSystem::LogToFile("new entry");

    EXPECT_THAT(logLines(),
                testing::ElementsAre("QZLogging started", "old entry", "14/05/03 14:07:09.250:\tnew entry"));
}

TEST_F(LogSystemTest, EntriesAfterCleanupAreDropped) {
    QZLogSystem::LogToFile("before");
    QZLogSystem::cleanup();
    QZLogSystem::LogToFile("after");
    QZLogSystem::LogToFileWithFormat("after %d", 2);
    // A second cleanup must leave the file as it is.
    QZLogSystem::cleanup();

    EXPECT_THAT(logLines(), testing::ElementsAre("QZLogging started", "14/05/03 14:07:09.250:\tbefore"));
}

TEST_F(LogSystemTest, CleanupBeforeAnyEntryCreatesNothing) {
    // Closing comes first here, so the later entry may not even create the log folder.
    QZLogSystem::cleanup();
    QZLogSystem::LogToFile("dropped");
    EXPECT_FALSE(platform::FileSystem::exists(QZLogSystem::logStorePath()));
}

TEST_F(LogSystemTest, ThreadsLoggingDuringCleanupLeaveOnlyWholeLines) {
    constexpr int kThreads = 4;
    constexpr int kEntries = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < kEntries; ++i)
                QZLogSystem::LogToFileWithFormat("thread %d entry %d", t, i);
        });
    }
    // Runs against the writers on purpose, so anything from no entry to all 800 may reach the
    // file.
    std::thread closer([] { QZLogSystem::cleanup(); });
    for (auto& w : writers)
        w.join();
    closer.join();
    // Cleanup has surely finished once closer is joined, so this entry must be dropped; if
    // written, it would fail the pattern below.
    QZLogSystem::LogToFile("after everything");

    const auto lines = logLines();
    const std::regex entry(R"(14/05/03 14:07:09\.250:\tthread [0-3] entry \d+)");
    std::size_t entries = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        // The opening line is accepted only at the top. Written a second time by a racing thread,
        // it would reach the pattern and fail.
        if (i == 0 && lines[i] == "QZLogging started")
            continue;
        EXPECT_TRUE(std::regex_match(lines[i], entry));
        ++entries;
    }
    EXPECT_LE(entries, static_cast<std::size_t>(kThreads * kEntries));
    const auto text = platform::FileSystem::readText(logPath()).value_or("");
    // getline hides a missing final newline, so the raw text is checked for a last entry cut
    // short.
    EXPECT_TRUE(text.empty() || text.back() == '\n');
}

} // namespace
