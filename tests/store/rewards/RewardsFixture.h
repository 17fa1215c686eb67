/*
 * Gives each rewards test a world of its own and takes it down again, so that no state passes from
 * one test to the next through the process-wide singletons. SetUp points the storage at a scratch
 * folder before anything is saved, starts the fake server, and only then sets the host and builds
 * the pack table from the grid. Tests script the server with offer and failNext, let the traffic
 * end with settle, and inspect what arrived with requests. TearDown first lets open requests
 * finish, then stops the server and resets the globals.
 */
#pragma once

// The server-rewards fixture: a manual clock, a temporary home and bundle (URL scheme
// "qztuftin", version "1.2.3"), a fixed installation id, the product pack table from the cached
// grid "grid_rewards.json", a host that asks the grid whether to check for rewards, and the fake
// maker server as the primary host, whose reward routes check each signature with its own SHA-1.

#include "character/TuftinCharacterStatus.h"
#include "marketing/MarketingState.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/RiduZoviRido.h"
#include "minigames/MinigamesGlobals.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/foundation/QZUtils.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellState.h"
#include "shell/VessioAppDelegate.h"
#include "shell/net/NetworkStateTesting.h"
#include "store/StoreGlobals.h"
#include "store/purchase/TuftinPurchasePacks.h"
#include "tests/store/PendingRewardsScreen.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/security/Keychain.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/UiState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace rewards_test {

using platform::testing::MakerRequest;
using platform::testing::MakerServer;

// Taken from the fake server itself, so the tests and the server cannot disagree on a route.
inline constexpr const char* kGetRoute = MakerServer::kGetRewardRoute;
inline constexpr const char* kSpendRoute = MakerServer::kSpendRewardRoute;
inline constexpr const char* kReportRoute = MakerServer::kReportTransactionsRoute;
inline constexpr char kUid[] = "0123456789abcdef0123456789abcdef";

class RewardsFixture : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        // The home and keychain folders are set before the installation id and the grid are
        // written below, which keeps those writes inside the scratch folder.
        platform::Sandbox::setHome(scratch.file("home"));
        platform::Keychain::setDirectory(scratch.file("keychain"));
        platform::Dictionary info{
            {"CFBundleIdentifier", "com.example.tuftin"},
            {"CFBundleVersion", "1.2.3"},
            {"CFBundleURLTypes",
             platform::Array{platform::Dictionary{{"CFBundleURLSchemes", platform::Array{"qztuftin"}}}}},
        };
        // The folder has to exist before the plist is written into it, and the plist is in place
        // before the bundle path points there.
        std::filesystem::create_directories(scratch.path() / "bundle");
        platform::PropertyList::writeFile(scratch.file("bundle/Info.plist"), info, platform::PropertyList::Format::Xml);
        platform::Bundle::setMainPath(scratch.file("bundle"));
        // The clock counts seconds from 2001-01-01 UTC, which is 978307200 in Unix time: 415706400
        // + 978307200 = 1394013600 s, and times 1000 gives the ts in milliseconds.
        clock().setNow(415706400); // 2014-03-05 10:00:00 UTC: ts 1394013600000
        ASSERT_TRUE(QZUtils::setKeychainBaseID(kUid));
        ASSERT_TRUE(server.start());
        QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary, server.base().substr(7));
        writeGrid(platform::FileSystem::readText(std::string(TUFTIN_STORE_FIXTURES) + "/grid_rewards.json").value_or(""));
        // Each ask to show pending rewards looks for the top screen.
        VessioAppDelegate::getDelegate()->setAppViewController(screen_);
        // Follows writeGrid because the table takes its packs from the cached grid.
        PurchasePacks::setSharedPurchasePacks(std::make_shared<TuftinPurchasePacks>());
    }
    void TearDown() override {
        // A request that a test left held at the gate would never end, and settle would wait for
        // it; so the gate opens first, and the server stops only once no request needs it.
        server.gate().open();
        settle();
        server.stop();
        // These singletons outlive the test object. The order runs from the store and shell down
        // to the platform, with the core state last before the base class puts back its own.
        StoreGlobals::resetForTesting();
        MinigamesGlobals::resetForTesting();
        ShellGlobals::resetForTesting();
        resetShellStateForTesting();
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
        // A failed ASSERT returns from this function only; the caller goes on.
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(), json));
        // Drops the marketing state held in memory, so the next use reads the file just written
        // and not an older grid. Tests can therefore call this again midway to change the grid.
        resetMarketingStateForTesting();
    }
    // Until no request is left running or waiting.
    static void settle() {
        // Both counts must be zero at the same moment, as a request may be registered without
        // running yet. The main loop has to turn meanwhile for requests to complete.
        platform::testing::runMainLoopUntil([] {
            return QZAsyncHttpRequest::registeredRequestCount() == 0 && QZAsyncHttpRequest::runningRequestCount() == 0;
        });
    }
    static std::shared_ptr<TuftinCharacterStatus> status() {
        auto status = TuftinCharacterStatus::loadStatus();
        // Set on top of what was loaded, so tests start with the rewards bubble allowed.
        status->setCanShowRewardsBubble(true);
        return status;
    }
    std::vector<MakerRequest> requests(const std::string& route) const { return server.requests(route); }
    // The rewards the fake offers until a good spend names them.
    void offer(std::vector<std::string> ids) { server.setOfferedRewards(std::move(ids)); }
    // Only the status is given; the other fields of the scripted reply keep their defaults.
    void failNext(const std::string& route, int status) { server.script(route, {.status = status}); }

    // Members are destroyed in reverse order, so the folder declared first outlives the screen and
    // the server.
    platform::testing::ScratchFolder scratch;
    std::shared_ptr<PendingRewardsScreen> screen_ = std::make_shared<PendingRewardsScreen>();
    MakerServer server{MakerServer::defaultFixtures()};

};

} // namespace rewards_test
