#pragma once

// A temporary home, a clock standing still until the test moves it, and every piece of
// process-wide state this suite touches put back afterwards.

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/files/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class StillClock final : public platform::Clock {
public:
    explicit StillClock(double now) : now_(now) {}
    double now() const override { return now_; }
    double monotonic() const override { return now_; }
    std::uint64_t hostTime() const override { return secondsToHostTime(now_); }
    void set(double now) { now_ = now; }

private:
    double now_;
};

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tuftin-data-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        platform::Sandbox::setHome(home_);
        clock_ = std::make_shared<StillClock>(1000);
        platform::Clock::setShared(clock_);
        platform::Log::setWritesToStandardError(false);
    }
    void TearDown() override {
        platform::UserDefaults::resetStandard();
        platform::FileSystem::resetForTesting();
        platform::Clock::resetShared();
        platform::resetCoreStateForTesting();
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }
    // A process restart as far as this library is concerned: in-memory state is dropped.
    void restart() {
        platform::UserDefaults::resetStandard();
        platform::FileSystem::resetForTesting();
    }
    std::string path(const std::string& name) const { return home_ + "/" + name; }

    std::string home_;
    std::shared_ptr<StillClock> clock_;
};
