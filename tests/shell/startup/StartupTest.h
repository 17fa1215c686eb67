#pragma once

// A fixture for the start-up preparation: a temporary home, the generated bundle as the main
// bundle, a device profile and a key window on the manual clock. TearDown puts the shell's and the
// scene engine's process-wide state back.

#include "scene/SceneGlobals.h"
#include "app/convert/QZConvertOnStartViewController.h"
#include "shell/startup/QZStartupProgressView.h"
#include "shell/ShellState.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
// Readable rectangles in failure messages.
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
} // namespace platform

class StartupTest : public platform::UiTest {
protected:
    using Kind = platform::DeviceProfile::Kind;

    void SetUp() override {
        UiTest::SetUp();
        home_ = std::make_unique<platform::testing::TemporaryHome>();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    }

    void TearDown() override {
        resetShellStateForTesting();
        SceneGlobals::resetForTesting();
        platform::Bundle::resetMain();
        home_.reset();
        screenWindow_.reset();
        UiTest::TearDown();
    }

    // A device of that kind with a key window of its screen's size.
    void useDevice(Kind kind, std::vector<std::string> languages = {"en"}) {
        platform::DeviceProfile profile(kind);
        profile.setPreferredLanguages(std::move(languages));
        platform::DeviceProfile::setCurrent(profile);
        // The storage place is decided once per run: a new device stands for a new run.
        resetShellStateForTesting();
        screenWindow_ = platform::Window::create();
        screenWindow_->makeKeyAndVisible();
    }

    std::shared_ptr<platform::Window> keyWindow() const {
        return platform::Application::shared().keyWindow();
    }

    static std::string documents(const std::string& name = {}) {
        return name.empty() ? platform::Sandbox::documentsPath()
                            : platform::Sandbox::documentsPath() + "/" + name;
    }
    static std::string temporary(const std::string& name) {
        return platform::Sandbox::temporaryPath() + "/" + name;
    }

    // Runs the main loop until the predicate holds, for at most `seconds` of real time.
    static bool waitFor(const std::function<bool()>& predicate, double seconds = 30) {
        return platform::testing::runMainLoopUntil(predicate, seconds);
    }

    // The alerts shown in the window, bottom first.
    std::vector<std::shared_ptr<platform::AlertView>> alerts() const {
        std::vector<std::shared_ptr<platform::AlertView>> found;
        for (const auto& view : keyWindow()->subviews())
            if (auto alert = std::dynamic_pointer_cast<platform::AlertView>(view))
                found.push_back(alert);
        return found;
    }

private:
    std::unique_ptr<platform::testing::TemporaryHome> home_;
    std::shared_ptr<platform::Window> screenWindow_;
};

// Remembers every value the controller shows.
class RecordingProgressView : public QZStartupProgressView {
public:
    void setProgress(float progress) override { values.push_back(progress); }
    std::vector<float> values;
};

// Counts QZConvertOnStartDone and notes whether each came on the main thread.
class RecordingStartDelegate : public QZConvertOnStartDelegate {
public:
    void QZConvertOnStartDone() override {
        ++doneCount;
        onMainThread = onMainThread && platform::RunLoop::isMainThread();
    }
    int doneCount = 0;
    bool onMainThread = true;
};
