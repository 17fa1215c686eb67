#pragma once

// A temporary home and keychain folder per test, and every piece of shared state reset after it.

#include "shell/ShellState.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/security/Keychain.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

class ShellFoundationTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Sandbox::setHome(home());
        // Beside the home, as the keychain lives outside it.
        platform::Keychain::setDirectory(keychainFolder());
        platform::Log::setWritesToStandardError(false);
        platform::Log::addSink([this](platform::LogLevel, const std::string& text) {
            std::lock_guard lock(logMutex_);
            log_.push_back(text);
        });
    }

    void TearDown() override {
        resetShellStateForTesting();
        platform::Keychain::resetForTesting();
        platform::DeviceProfile::resetCurrent();
        platform::FileSystem::resetForTesting();
        platform::UserDefaults::resetStandard();
        platform::Bundle::resetMain();
        platform::Clock::resetShared();
        platform::resetCoreStateForTesting();
    }

    std::string home() const { return scratch_.file("home"); }
    std::string keychainFolder() const { return scratch_.file("keychain"); }
    std::string scratchFile(const std::string& name) const { return scratch_.file(name); }

    // A new process on the same home and keychain: per-run caches and in-memory stores forgotten.
    void restartProcess() {
        resetShellStateForTesting();
        platform::Keychain::resetForTesting();
        platform::Keychain::setDirectory(keychainFolder());
        platform::FileSystem::resetForTesting();
        platform::UserDefaults::resetStandard();
    }

    // Every write under path fails from now on (CI runs as root: permissions cannot do it).
    static void failWritesUnder(const std::string& path) {
        platform::FileSystem::Faults faults;
        faults.failUnder = {path};
        platform::FileSystem::setFaults(faults);
    }

    std::vector<std::string> logLines() {
        std::lock_guard lock(logMutex_);
        return log_;
    }

private:
    platform::testing::ScratchFolder scratch_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};
