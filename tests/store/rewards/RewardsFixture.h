#pragma once

// The server-rewards fixture: a manual clock, a temporary home and bundle (URL scheme
// "qztuftin", version "1.2.3"), a fixed installation id, the product pack table from the cached
// grid "grid_rewards.json", a host that asks the grid whether to check for rewards, and the fake
// maker server as the primary host with the three reward routes. The fake checks each request's
// signature with its own SHA-1, answers get-reward with the rewards it still offers (a spend with
// a good signature takes them back) and answers each route 200 unless a failure is scripted.

#include "character/TuftinCharacterStatus.h"
#include "marketing/MarketingState.h"
#include "marketing/QZAnalitics.h"
#include "marketing/QZAppsGrid.h"
#include "marketing/RiduZoviRido.h"
#include "minigames/MinigamesGlobals.h"
#include "shell/QZAsyncHttpRequest.h"
#include "shell/QZHttpProxyHelper.h"
#include "shell/QZUtils.h"
#include "shell/ShellGlobals.h"
#include "shell/NetworkStateTesting.h"
#include "store/StoreGlobals.h"
#include "store/StoreHost.h"
#include "store/TuftinPurchasePacks.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/MakerServer.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/UiState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace rewards_test {

using platform::testing::MakerRequest;
using platform::testing::MakerServer;

inline constexpr char kGetRoute[] = "/rest/parlane/v1/reward/qz/get-reward/";
inline constexpr char kSpendRoute[] = "/rest/parlane/v1/reward/qz/spend-reward/";
inline constexpr char kReportRoute[] = "/rest/parlane/v1/vca/report-transactions/([^/]+)/([^/]+)/";
inline constexpr char kUid[] = "0123456789abcdef0123456789abcdef";
inline constexpr char kRewardSecret[] = "Tq4WmZr7HxPn2VbKd9LsYc";
inline constexpr char kReportSalt[] = "Xk5Mq9Wz2Lb-dump-bookkeepingvuh";

class GridHost : public StoreHost {
public:
    bool shouldCheckForRewardsOnServer() override {
        return RiduZoviRido::sharedRiduZoviRido()->shouldCheckForRewardsOnServer();
    }
    // Each ask to show pending rewards looks for the top screen.
    std::shared_ptr<platform::ViewController> topViewController() override {
        ++pendingChecks;
        return nullptr;
    }
    int pendingChecks = 0;
};

class RewardsFixture : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        platform::Sandbox::setHome(scratch.file("home"));
        platform::Keychain::setDirectory(scratch.file("keychain"));
        platform::Dictionary info{
            {"CFBundleIdentifier", "com.example.tuftin"},
            {"CFBundleVersion", "1.2.3"},
            {"CFBundleURLTypes",
             platform::Array{platform::Dictionary{{"CFBundleURLSchemes", platform::Array{"qztuftin"}}}}},
        };
        std::filesystem::create_directories(scratch.path() / "bundle");
        platform::PropertyList::writeFile(scratch.file("bundle/Info.plist"), info, platform::PropertyList::Format::Xml);
        platform::Bundle::setMainPath(scratch.file("bundle"));
        clock().setNow(415706400); // 2014-03-05 10:00:00 UTC: ts 1394013600000
        ASSERT_TRUE(QZUtils::setKeychainBaseID(kUid));
        addRoutes();
        ASSERT_TRUE(server.start());
        QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary, server.base().substr(7));
        writeGrid(platform::FileSystem::readText(std::string(TUFTIN_STORE_FIXTURES) + "/grid_rewards.json").value_or(""));
        StoreGlobals::shared().host = host_;
        PurchasePacks::setSharedPurchasePacks(std::make_shared<TuftinPurchasePacks>());
    }
    void TearDown() override {
        server.gate().open();
        settle();
        server.stop();
        StoreGlobals::resetForTesting();
        MinigamesGlobals::resetForTesting();
        ShellGlobals::resetForTesting();
        resetShellNetworkStateForTesting();
        resetMarketingStateForTesting();
        QZAnalitics::resetForTesting();
        platform::resetUiStateForTesting();
        platform::UserDefaults::resetStandard();
        platform::Bundle::resetMain();
        platform::DeviceProfile::resetCurrent();
        platform::resetCoreStateForTesting();
        ManualClockTest::TearDown();
    }

    static void writeGrid(const std::string& json) {
        platform::FileSystem::createDirectories(platform::Sandbox::documentsPath());
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(), json));
        resetMarketingStateForTesting();
    }
    // Until no request is left running or waiting.
    static void settle() {
        platform::testing::runMainLoopUntil([] {
            return QZAsyncHttpRequest::registeredRequestCount() == 0 && QZAsyncHttpRequest::runningRequestCount() == 0;
        });
    }
    static std::shared_ptr<TuftinCharacterStatus> status() {
        auto status = TuftinCharacterStatus::loadStatus();
        return status;
    }
    std::vector<MakerRequest> requests(const std::string& route) const { return server.requests(route); }
    // The rewards the fake offers until a good spend names them.
    void offer(std::vector<std::string> ids) {
        std::lock_guard lock(mutex_);
        offered_ = std::move(ids);
    }
    void failNext(const std::string& route, int status) { server.script(route, {.status = status}); }

    static std::string getRewardText(const MakerRequest& r) {
        return "app=" + r.param("app").value_or("") + "&provider=qz&ts=" + r.param("ts").value_or("") +
               "&uid=" + r.param("uid").value_or("") + "&" + kRewardSecret;
    }
    static std::string spendText(const MakerRequest& r) {
        return "app=" + r.param("app").value_or("") + "&packIds=" + r.param("packIds").value_or("") +
               "&provider=qz&ts=" + r.param("ts").value_or("") + "&uid=" + r.param("uid").value_or("") + "&" +
               kRewardSecret;
    }
    static std::string reportText(const MakerRequest& r) {
        // ".../report-transactions/<family>/<scheme>/"
        const std::string prefix = "/rest/parlane/v1/vca/report-transactions/";
        std::string rest = r.path.substr(std::min(prefix.size(), r.path.size()));
        const auto slash = rest.find('/');
        const std::string family = rest.substr(0, slash);
        const std::string scheme =
            slash == std::string::npos ? "" : rest.substr(slash + 1, rest.find('/', slash + 1) - slash - 1);
        return family + scheme + r.param("uid").value_or("") + r.param("ts").value_or("") + r.body + kReportSalt;
    }

    platform::testing::ScratchFolder scratch;
    std::shared_ptr<GridHost> host_ = std::make_shared<GridHost>();
    MakerServer server{MakerServer::defaultFixtures()};

private:
    void addRoutes() {
        server.requireSignature(kGetRoute, {"s", getRewardText});
        server.requireSignature(kSpendRoute, {"s", spendText});
        server.requireSignature(kReportRoute, {"sig", reportText});
        server.on("GET", kGetRoute, [this](const httplib::Request&, httplib::Response& res, MakerRequest&) {
            std::lock_guard lock(mutex_);
            std::string text;
            for (const auto& id : offered_)
                text += (text.empty() ? "" : ",") + id;
            res.set_content(text, "text/plain");
        });
        server.on("GET", kSpendRoute, [this](const httplib::Request&, httplib::Response& res, MakerRequest& logged) {
            std::lock_guard lock(mutex_);
            if (logged.sig == "sig ok") {
                std::string ids = logged.param("packIds").value_or("");
                std::size_t start = 0;
                while (true) {
                    const auto comma = ids.find(',', start);
                    const auto id = ids.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                    if (auto found = std::find(offered_.begin(), offered_.end(), id); found != offered_.end())
                        offered_.erase(found);
                    if (comma == std::string::npos)
                        break;
                    start = comma + 1;
                }
            }
            res.set_content("ok", "text/plain");
        });
        server.on("POST", kReportRoute, [](const httplib::Request&, httplib::Response& res, MakerRequest&) {
            res.set_content("ok", "text/plain");
        });
    }

    std::mutex mutex_;
    std::vector<std::string> offered_;
};

} // namespace rewards_test
