#pragma once

// What the grid tests share: the HTTP fixture (manual clock, temporary home, bundle "qztuftin"
// 1.2.3), two fake maker servers as primary and fallback host, a reachability the test sets, the
// application's grid made after the hosts, and logs of the grid notices and telemetry reports.

#include "../../shell/http/HttpFixture.h"

#include "marketing/MarketingConstants.h"
#include "marketing/analytics/QZEventReporting.h"
#include "marketing/RiduZoviRido.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/net/ReachabilityBackend.h"
#include "platform/testing/servers/MakerServer.h"

#include <fstream>
#include <sstream>

namespace grid_test {

using platform::testing::MakerRequest;
using platform::testing::MakerServer;

// The application's grid, with its load-cycle hooks recorded.
class RecordingGrid : public RiduZoviRido {
public:
    std::vector<std::pair<std::string, bool>> hooks; // ("success" | "failed", first load)

protected:
    void updateGridItemsCallbackSuccess(bool firstLoad) override {
        RiduZoviRido::updateGridItemsCallbackSuccess(firstLoad);
        hooks.emplace_back("success", firstLoad);
    }
    void updateGridItemsCallbackFailed(bool firstLoad) override {
        RiduZoviRido::updateGridItemsCallbackFailed(firstLoad);
        hooks.emplace_back("failed", firstLoad);
    }
};

class GridFixture : public shell_http_test::HttpFixture {
protected:
    static constexpr double kStartNow = 800'000'000; // May 2026
    static constexpr double kHeldTransferIdleTimeout = 3600;

    void SetUp() override {
        HttpFixture::SetUp();
        // A date of our time: the grid spaces its requests from a last request at 2001-01-01.
        clock().setNow(kStartNow);
        platform::Services::install<platform::ReachabilityBackend>(reach);
        // Tests hold answers at gates for as long as they need: curl's real-time idle timeout
        // must not cut them on a loaded machine. A load cut on purpose closes its connection.
        platform::Services::install<platform::HttpTransport>(
            std::make_shared<platform::CurlHttpTransport>(kHeldTransferIdleTimeout));
        ASSERT_TRUE(primary.start());
        ASSERT_TRUE(fallback.start());
        QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary, primary.base().substr(7));
        QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Fallback, fallback.base().substr(7));
        loadedToken_ = platform::NotificationCenter::defaultCenter().addObserver(
            kQZGridHasBeenLoadedNotification, nullptr, [this](const platform::Notification&) { ++loaded; });
        // The grid's failures are telemetry reports: the run's reporter exists from the start.
        QZEventReporting::startSession();
    }
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(loadedToken_);
        primary.gate().open();
        fallback.gate().open();
        platform::testing::runMainLoopUntil([&] {
            return grid_ == nullptr || grid_->runningExtractions() == 0;
        });
        grid_.reset();
        platform::DeviceProfile::resetCurrent();
        platform::FileSystem::resetFaults();
        HttpFixture::TearDown();
    }

    // The application's grid, made on first use (after the hosts and the device are set).
    std::shared_ptr<RecordingGrid> grid() {
        if (!grid_) {
            grid_ = std::make_shared<RecordingGrid>();
            grid_->setUpForApplication();
            QZAppsGrid::setSharedAppsGrid(grid_);
        }
        return grid_;
    }
    // Pumps until `count` cycles have ended (posted "QZGridHasBeenLoaded") and no unzip runs.
    bool waitForLoads(int count) {
        return platform::testing::runMainLoopUntil(
            [&] { return loaded >= count && (!grid_ || grid_->runningExtractions() == 0); });
    }
    // Starts the app's sequence and waits for its notice.
    void startUp() {
        const int before = loaded;
        grid()->startUpGridLoadSequence();
        EXPECT_TRUE(waitForLoads(before + 1));
    }

    static std::string fileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static std::string gridFile() { return fileText(QZAppsGrid::dataFilePath()); }
    static void writeGridFile(const std::string& text) {
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(), text));
    }
    // The reasons of the grid's error reports, oldest first: those the reporting address (the
    // primary fake, as its grid says) received, then those still queued.
    std::vector<std::string> gridErrors() {
        platform::testing::runMainLoopUntil([] {
            auto reporter = QZEventReporting::sharedReporter();
            return !reporter || !reporter->isSendingEvent();
        });
        std::vector<std::string> reasons;
        for (const auto& request : primary.requests(MakerServer::kReportRoute))
            if (request.path.ends_with("/error"))
                reasons.push_back(request.param("reason").value_or(""));
        if (auto reporter = QZEventReporting::sharedReporter(); reporter && reporter->eventsToSend())
            for (const auto& item : *reporter->eventsToSend())
                if (item->type() == "error") {
                    const auto* reason = item->params().find("reason");
                    reasons.push_back(reason && reason->isString() ? *reason->string() : "");
                }
        return reasons;
    }
    std::vector<MakerRequest> gridRequests(MakerServer& server) {
        return server.requests(MakerServer::kGridPhoneRoute);
    }

    std::shared_ptr<platform::FakeReachabilityBackend> reach =
        std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::Wifi);
    MakerServer primary{TUFTIN_MAKER_FIXTURES};
    MakerServer fallback{TUFTIN_MAKER_FIXTURES};
    int loaded = 0;

private:
    std::shared_ptr<RecordingGrid> grid_;
    platform::NotificationCenter::Token loadedToken_{};
};

} // namespace grid_test
