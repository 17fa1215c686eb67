#pragma once

// What the overlay, banner and rate tests share: a key window showing a plain screen (so an overlay
// is never the window's first subview), the generated bundle, a temporary home, analytics to the
// home's log, a recorded URL opener, a reachability the test sets and a fake maker server as the
// primary host. The grid is the document the test writes.

#include "marketing/MarketingState.h"
#include "marketing/grid/QZAppsGrid.h"

#include "shell/net/NetworkStateTesting.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/TouchTesting.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/app/UrlOpener.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace marketing_ui_test {

using platform::testing::MakerServer;

class MarketingUiFixture : public platform::UiTest {
protected:
    static constexpr double kStartNow = 800'000'000; // May 2026

    void SetUp() override {
        UiTest::SetUp();
        clock().setNow(kStartNow);
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        platform::Services::install<platform::AnalyticsService>(std::make_shared<platform::AnalyticsSimulator>());
        platform::Services::install<platform::UrlOpener>(opener);
        platform::Services::install<platform::ReachabilityBackend>(reach);
        resetShellNetworkStateForTesting();
        resetMarketingStateForTesting();
        ASSERT_TRUE(server.start());
        QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary, server.base().substr(7));
        parent = platform::ViewController::create();
        window()->setRootViewController(parent);
        runFor(0.1);
    }
    void TearDown() override {
        platform::testing::runMainLoopUntil([] { return QZAsyncHttpRequest::registeredRequestCount() == 0; });
        platform::Application::shared().setStatusBarOrientation(platform::InterfaceOrientation::portrait);
        resetMarketingStateForTesting();
        resetShellNetworkStateForTesting();
        UiTest::TearDown();
    }

    // The grid the application reads: the document, fresh.
    static void writeGrid(const platform::Dictionary& document) {
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(),
                                                              platform::Json::serialize(platform::Value(document))));
        resetMarketingStateForTesting();
    }
    void setOnline(bool online) {
        reach->setStatus(online ? platform::NetworkStatus::Wifi : platform::NetworkStatus::None);
        runFor(0.01);
    }
    static std::vector<platform::testing::LoggedEvent> events(const std::string& prefix) {
        std::vector<platform::testing::LoggedEvent> found;
        for (auto& event : platform::testing::loggedEvents(platform::Sandbox::home()))
            if (event.name.starts_with(prefix))
                found.push_back(std::move(event));
        return found;
    }
    // A point of the view in window coordinates.
    static platform::Point onScreen(const platform::View& view, std::optional<platform::Point> point = {}) {
        return view.convertPointToView(point.value_or(view.bounds().center()), nullptr);
    }

    platform::testing::TemporaryHome home;
    std::shared_ptr<platform::FakeReachabilityBackend> reach =
        std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::Wifi);
    std::shared_ptr<platform::RecordingUrlOpener> opener = std::make_shared<platform::RecordingUrlOpener>();
    MakerServer server{MakerServer::defaultFixtures()};
    std::shared_ptr<platform::ViewController> parent;
};

} // namespace marketing_ui_test
