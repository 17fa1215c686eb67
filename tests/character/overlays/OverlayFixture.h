/*
 * Puts process-wide state in place around each overlay test and collects the movie player's
 * notices. The fixture sets up the home, bundle path and text measurer before the test body, then
 * clears them afterwards along with the shell and core state. The recorder works on its own: it
 * listens to the shared notification center from construction to destruction, so a test makes it
 * before playing anything.
 */
#pragma once

// The overlays' fixture: a window on the manual clock, a temporary home, the generated bundle
// (pictures and the tutorial movie), a device chosen per test, and a recorder of the movie
// player's finish notices.

#include "shell/ShellGlobals.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class OverlayFixture : public platform::UiTest {
protected:
    using Kind = platform::DeviceProfile::Kind;

    void SetUp() override {
        UiTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        home_.emplace();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        useFixedTextMeasurer();
    }
    // The base is set up first and torn down last, so its services are still there while the rest
    // is undone.
    void TearDown() override {
        ShellGlobals::resetForTesting();
        platform::Bundle::resetMain();
        home_.reset();
        platform::resetCoreStateForTesting();
        UiTest::TearDown();
    }

    static void useDevice(Kind kind) { platform::DeviceProfile::setCurrent(platform::DeviceProfile(kind)); }

    // EXPECT is used because gtest's ASSERT needs a function returning void. A missing movie fails
    // the test but still returns an empty path.
    static std::string tutorialPath(const char* name = "puzzle_instructions") {
        auto path = platform::Bundle::main().pathForResource(name, "mp4");
        EXPECT_TRUE(path) << name;
        return path.value_or("");
    }

    // Optional, so that TearDown can end it at a chosen point, before the core state is reset.
    std::optional<platform::testing::TemporaryHome> home_;
};

// Every movie-finished notice, with the clock time it came at.
class FinishRecorder {
public:
    // Holds a strong pointer: a recorded player lives at least as long as its entry.
    struct Finish {
        std::shared_ptr<platform::Object> player;
        platform::Dictionary userInfo;
        double at;
    };
    FinishRecorder() {
        token_ = platform::NotificationCenter::defaultCenter().addObserver(
            platform::kMoviePlayerPlaybackDidFinishNotification, nullptr,
            [this](const platform::Notification& n) {
                finishes.push_back({n.object, n.userInfo, platform::Clock::shared().monotonic()});
            });
    }
    ~FinishRecorder() { platform::NotificationCenter::defaultCenter().removeObserver(token_); }
    // The observer captures this object's address and the destructor removes its token, so a copy
    // would remove the same token again.
    FinishRecorder(const FinishRecorder&) = delete;
    FinishRecorder& operator=(const FinishRecorder&) = delete;

    std::vector<Finish> finishes;

private:
    platform::NotificationCenter::Token token_ = 0;
};
