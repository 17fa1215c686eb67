#pragma once

// The telemetry queue's fixture: a manual clock, a temporary home and bundle (URL scheme
// "qztuftin", version "1.2.3"), a Wi-Fi reachability fake, and a loopback reporting server whose
// answers the test scripts and whose requests it reads. The grid document names the server's
// "/report" as the reporting address.

#include "marketing/MarketingState.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/analytics/QZEventReporting.h"
#include "marketing/analytics/QZSessionCounter.h"

#include "shell/net/NetworkStateTesting.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/ShellState.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/testing/servers/LoopbackHttpServer.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/ui/UiState.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace telemetry_test {

// One request the reporting server received.
struct ServedReport {
    std::string path;
    std::map<std::string, std::string> query;
    int status = 0;
};

class TelemetryTest : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        home_.emplace();
        platform::Dictionary info{
            {"CFBundleIdentifier", "com.example.tuftin"},
            {"CFBundleVersion", "1.2.3"},
            {"CFBundleURLTypes",
             platform::Array{platform::Dictionary{{"CFBundleURLSchemes", platform::Array{"qztuftin"}}}}},
        };
        std::filesystem::create_directories(scratch_.path() / "bundle");
        platform::PropertyList::writeFile(scratch_.file("bundle/Info.plist"), info,
                                          platform::PropertyList::Format::Xml);
        platform::Bundle::setMainPath(scratch_.file("bundle"));
        platform::Services::install<platform::ReachabilityBackend>(reach);
        server.server().Get(R"(/report/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ServedReport served{req.path, {}, defaultStatus_};
            for (const auto& [key, value] : req.params)
                served.query[key] = value;
            if (!script_.empty()) {
                served.status = script_.front();
                script_.pop_front();
            } else if (auto it = statusByPath_.find(req.path); it != statusByPath_.end()) {
                served.status = it->second;
            }
            res.status = served.status;
            res.set_content("ok", "text/plain");
            served_.push_back(std::move(served));
        });
        ASSERT_TRUE(server.start());
        writeGrid(platform::Dictionary{{"reportingUrl", reportingUrl()}, {"reportingId", "grid-rid"}});
    }

    void TearDown() override {
        server.gate().open();
        platform::testing::runMainLoopUntil([] { return QZAsyncHttpRequest::registeredRequestCount() == 0; });
        resetMarketingStateForTesting();
        resetShellNetworkStateForTesting();
        resetShellStateForTesting();
        platform::resetUiStateForTesting();
        platform::DeviceProfile::resetCurrent();
        platform::Services::reset();
        platform::Bundle::resetMain();
        home_.reset();
        ManualClockTest::TearDown();
    }

    std::string reportingUrl() const { return server.url("/report"); }
    static void writeGrid(const platform::Dictionary& document) {
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(
            QZAppsGrid::dataFilePath(), platform::Json::serialize(platform::Value(document))));
        QZAppsGrid::sharedAppsGrid()->loadCachedGrid();
    }

    // Answers: the scripted statuses first, then the path's own, then the default.
    void script(std::initializer_list<int> statuses) {
        std::lock_guard lock(mutex_);
        script_.insert(script_.end(), statuses);
    }
    void answerPath(const std::string& path, int status) {
        std::lock_guard lock(mutex_);
        statusByPath_[path] = status;
    }
    void answerByDefault(int status) {
        std::lock_guard lock(mutex_);
        defaultStatus_ = status;
    }
    std::vector<ServedReport> served() const {
        std::lock_guard lock(mutex_);
        return served_;
    }
    std::vector<std::string> servedPaths() const {
        std::vector<std::string> paths;
        for (const auto& s : served())
            paths.push_back(s.path);
        return paths;
    }

    static std::shared_ptr<QZEventReporting> reporter() { return QZEventReporting::sharedReporter(); }
    static std::size_t queued() {
        auto r = reporter();
        return r && r->eventsToSend() ? r->eventsToSend()->size() : 0;
    }
    static std::vector<std::string> queuedTypes() {
        std::vector<std::string> types;
        if (auto r = reporter(); r && r->eventsToSend())
            for (const auto& item : *r->eventsToSend())
                types.push_back(item->type());
        return types;
    }
    // Counts a launch: the session starts and the queue sends.
    static void countLaunch() { QZSessionCounter::increaseCount(); }
    static void report(const std::string& type, const std::string& reason) {
        QZEventReporting::logEvent(type, nullptr, platform::Dictionary{{"reason", reason}}, true);
    }

    // Runs answers and resends until a resend delay passes with nothing sent and nothing in flight.
    void drain() {
        for (int i = 0; i < 100; ++i) {
            auto r = reporter();
            ASSERT_NE(r, nullptr);
            ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return !r->isSendingEvent(); }));
            const int answers = r->sentInRun() + r->failedInRun();
            runFor(QZEventReporting::kResendDelay + 0.001);
            if (!r->isSendingEvent() && r->sentInRun() + r->failedInRun() == answers)
                return;
        }
        FAIL() << "the queue never went idle";
    }
    // Ends the run (after its last resend) and starts the next one: the app's process state is
    // gone, the home and its files stay, and the grid's start-up counts a launch.
    void nextLaunch() {
        drain();
        resetMarketingStateForTesting();
        countLaunch();
    }

    // The keyed archive "nr.plist" as a property list, or nothing.
    static std::optional<platform::Value> archive() {
        return platform::PropertyList::readFile(QZEventReporting::dataFilePath());
    }

    std::shared_ptr<platform::FakeReachabilityBackend> reach =
        std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::Wifi);
    platform::testing::LoopbackHttpServer server;

private:
    platform::testing::ScratchFolder scratch_;
    std::optional<platform::testing::TemporaryHome> home_;
    mutable std::mutex mutex_;
    std::deque<int> script_;
    std::map<std::string, int> statusByPath_;
    int defaultStatus_ = 200;
    std::vector<ServedReport> served_;
};

} // namespace telemetry_test
