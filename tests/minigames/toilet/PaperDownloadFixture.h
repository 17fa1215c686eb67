/*
 * SetUp prepares the home, starts the server with the routes a derived class adds, and then hooks
 * up the notice observers and the log sink. A test starts downloads against the server, pumps the
 * main loop through waitForDownloads and reads the outcome from two records: the posted notices
 * and the failure lines of the log. TearDown first lets held answers go and waits for running
 * downloads, and resets the globals after that, because a transfer still under way uses them.
 */
#pragma once

// A temporary home on the manual clock, the libcurl transport and a loopback server with one
// generated body; records every download notice with the thread it arrived on.

#include "minigames/MinigamesGlobals.h"
#include "minigames/toilet/ResumableDownload.h"
#include "shell/ShellGlobals.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/servers/RangedBodyServer.h"
#include "platform/testing/TemporaryHome.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace paper_test {

constexpr std::size_t kBodySize = 20000;
// Less than kBodySize, so a cut answer leaves an unfinished part: 4000 bytes out of 20000.
constexpr std::size_t kCutAfter = 4000;

struct Notice {
    std::string name;
    std::shared_ptr<platform::Object> object;
    platform::Dictionary userInfo;
    bool onMainThread = false;
};

class PaperDownloadFixture : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        home_.emplace();
        // Called from SetUp and not from a constructor, so the override of a derived class runs.
        // The routes have to be in place before the server starts.
        addRoutes(server_);
        ASSERT_TRUE(server_.start());
        for (const char* name : {ResumableDownload::kStartNotification, ResumableDownload::kProgressNotification,
                                 ResumableDownload::kDoneNotification, ResumableDownload::kFailedNotification})
            platform::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const platform::Notification& n) {
                    // The thread is noted during delivery, since a test that looks at the notice
                    // later could no longer tell.
                    notices_.push_back({n.name, n.object, n.userInfo, platform::RunLoop::isMainThread()});
                });
        logSink_ = platform::Log::addSink([this](platform::LogLevel, const std::string& text) {
            // Lines can arrive from another thread while loggedFailures reads and clears the list.
            std::lock_guard lock(logMutex_);
            logLines_.push_back(text);
        });
    }
    void TearDown() override {
        platform::Log::removeSink(logSink_);
        // A test that stopped at a failed ASSERT may leave an answer held; with the gate shut, the
        // wait below would not see the count reach zero.
        server_.server().gate().open();
        platform::testing::runMainLoopUntil([] { return ResumableDownload::runningCount() == 0; });
        platform::NotificationCenter::resetDefault();
        platform::FileSystem::resetForTesting();
        MinigamesGlobals::resetForTesting();
        ShellGlobals::resetForTesting();
        home_.reset();
        platform::resetCoreStateForTesting();
        ManualClockTest::TearDown();
    }

    virtual void addRoutes(platform::testing::RangedBodyServer&) {}

    std::vector<Notice> noticesNamed(const std::string& name) const {
        std::vector<Notice> found;
        for (const auto& notice : notices_)
            if (notice.name == name)
                found.push_back(notice);
        return found;
    }
    // The failure codes the downloads logged, in order.
    std::vector<std::string> loggedFailures() {
        // The marker " failed: " is nine characters long, so the text kept starts right after it:
        // a line ending in "failed: Domain 4" gives "Domain 4".
        std::lock_guard lock(logMutex_);
        std::vector<std::string> found;
        for (const auto& line : logLines_)
            if (auto at = line.find(" failed: "); at != std::string::npos)
                found.push_back(line.substr(at + 9));
        // Clearing makes a call return just the lines since the previous one; tests also call it
        // to throw away old lines.
        logLines_.clear();
        return found;
    }
    static bool waitForDownloads() {
        return platform::testing::runMainLoopUntil([] { return ResumableDownload::runningCount() == 0; });
    }
    static void writeFile(const std::string& path, const platform::Data& bytes) {
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(platform::FileSystem::writeFileAtomically(path, bytes));
    }
    static std::optional<platform::Data> read(const std::string& path) { return platform::FileSystem::readFile(path); }

    std::optional<platform::testing::TemporaryHome> home_;
    platform::testing::RangedBodyServer server_{kBodySize, kCutAfter};
    std::vector<Notice> notices_;
    platform::Log::SinkId logSink_ = 0;
    std::mutex logMutex_;
    std::vector<std::string> logLines_;
};

} // namespace paper_test
