#pragma once

// The screens' tests: a key window on the chosen device, a temporary home, the manual clock, the
// generated bundle, a network the test switches on and off, recorded analytics and opened
// addresses, and the shell's and marketing library's shared state put back afterwards.

#include "shell/net/NetworkStateTesting.h"
#include "shell/foundation/QZUtils.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellState.h"

#include "marketing/MarketingState.h"
#include "marketing/analytics/QZAnalitics.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/Services.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/ui/app/UrlOpener.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/TouchTesting.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/ViewSearch.h"
#include "platform/ui/Window.h"

#include <optional>
#include <string>

class ScreensFixture : public platform::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        home_.emplace();
        platform::Bundle::setMainPath(TUFTIN_TEST_BUNDLE_DIR);
        platform::Services::install<platform::ReachabilityBackend>(reach_);
        platform::Services::install<platform::AnalyticsService>(analytics_);
        platform::Services::install<platform::UrlOpener>(opener_);
    }
    void TearDown() override {
        resetShellNetworkStateForTesting();
        resetMarketingStateForTesting();
        QZAnalitics::resetForTesting();
        ShellGlobals::resetForTesting();
        resetShellStateForTesting();
        home_.reset();
        platform::Bundle::resetMain();
        platform::resetCoreStateForTesting();
        UiTest::TearDown();
    }

    // The device of the fixture with another time zone.
    void setTimeZone(const std::string& zone) {
        auto profile = platform::DeviceProfile::current();
        ASSERT_TRUE(profile.setTimeZoneName(zone));
        platform::DeviceProfile::setCurrent(profile);
    }

    void setOnline(bool online) {
        reach_->setStatus(online ? platform::NetworkStatus::Wifi : platform::NetworkStatus::None);
    }
    // The cached grid document the marketing library reads.
    static void writeGrid(const std::string& json) {
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZUtils::documentsPath("Grid2.json"), json));
    }
    std::vector<platform::AnalyticsSimulator::Event> events(const std::string& name) const {
        std::vector<platform::AnalyticsSimulator::Event> found;
        for (const auto& e : analytics_->events())
            if (e.name == name)
                found.push_back(e);
        return found;
    }

    // Lets presentations, pushes and animations finish.
    void settle() { runFor(1.0); }

    // A finger on the centre of the view, then the loop settles.
    void tapView(const std::shared_ptr<platform::View>& view) {
        ASSERT_NE(view, nullptr);
        window()->layoutIfNeeded();
        const auto centre = view->convertPointToView(view->bounds().center(), window().get());
        platform::tapAt(window(), centre);
        settle();
    }
    // Taps the frontmost visible button with the title; false when there is none.
    bool tapButton(const std::string& title) {
        auto button = platform::findVisibleButtonWithTitle(*window(), title);
        if (!button)
            return false;
        tapView(button);
        return true;
    }
    // The alert shown on top, if any.
    std::shared_ptr<platform::AlertView> visibleAlert() const {
        const auto& subviews = window()->subviews();
        for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
            if (auto alert = std::dynamic_pointer_cast<platform::AlertView>(*it); alert && alert->isVisible())
                return alert;
        }
        return nullptr;
    }

    std::optional<platform::testing::TemporaryHome> home_;
    std::shared_ptr<platform::FakeReachabilityBackend> reach_ =
        std::make_shared<platform::FakeReachabilityBackend>();
    std::shared_ptr<platform::AnalyticsSimulator> analytics_ =
        std::make_shared<platform::AnalyticsSimulator>();
    std::shared_ptr<platform::RecordingUrlOpener> opener_ = std::make_shared<platform::RecordingUrlOpener>();
};
