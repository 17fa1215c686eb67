#pragma once

// The app-install offers fixture: a manual clock, a temporary home whose cached grid holds the
// packs of "grid_packs.json" and the client address "203.0.113.7", the product pack table, a
// decoded character status (so it owns its offer objects), a recording URL opener, and a second
// loopback fake server standing for the offer service ("offers"), whose log keeps each query.

#include "character/TuftinCharacterStatus.h"
#include "marketing/grid/AppsGridOffers.h"
#include "marketing/MarketingState.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/RiduZoviRido.h"
#include "minigames/MinigamesGlobals.h"
#include "shell/net/NetworkStateTesting.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellState.h"
#include "shell/VessioAppDelegate.h"
#include "store/offers/AppCircleOffer.h"
#include "store/offers/AppCircleOffers.h"
#include "store/offers/AppCircleOffersDelegate.h"
#include "store/StoreGlobals.h"
#include "store/offers/TapJoyOffers.h"
#include "store/purchase/TuftinPurchasePacks.h"
#include "tests/store/PendingRewardsScreen.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/security/Keychain.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/UiState.h"
#include "platform/ui/app/UrlOpener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace offers_test {

using platform::testing::MakerRequest;
using platform::testing::MakerServer;

inline constexpr double kNow = 415706400; // 2014-03-05 10:00:00 UTC
inline constexpr char kRecommendations[] = "/appCircle/getRecommendations";
inline constexpr char kInstalls[] = "/rewards/Installs";
inline constexpr char kClientAddress[] = "203.0.113.7";

// Waits for offers; records every answer.
class OfferWaiter : public platform::Object, public AppCircleOffersDelegate {
public:
    bool gotNewAppCircleOffer(const std::shared_ptr<AppCircleOffer>& offer) override {
        answers.push_back(offer);
        return true;
    }
    std::vector<std::shared_ptr<AppCircleOffer>> answers;
};

class OffersFixture : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        platform::Sandbox::setHome(scratch.file("home"));
        platform::Keychain::setDirectory(scratch.file("keychain"));
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(deviceKind()));
        clock().setNow(kNow);
        platform::Services::install<platform::UrlOpener>(opener);
        // Counts the asks to show pending rewards.
        VessioAppDelegate::getDelegate()->setAppViewController(screen);
        writeGrid();
        PurchasePacks::setSharedPurchasePacks(std::make_shared<TuftinPurchasePacks>());
        // The offer service's two routes; a test scripts the answers it needs.
        offerService.on("GET", kRecommendations, [](const httplib::Request&, httplib::Response& res, MakerRequest&) {
            res.set_content(R"({"recommendation": []})", "application/json");
        });
        offerService.on("GET", kInstalls, [](const httplib::Request&, httplib::Response& res, MakerRequest&) {
            res.set_content(R"({"incentivizedInstall": []})", "application/json");
        });
        ASSERT_TRUE(offerService.start());
        ASSERT_EQ(platform::ServiceEndpoints::set("offers", offerService.base()), std::nullopt);
    }
    void TearDown() override {
        offerService.gate().open();
        settle();
        offerService.stop();
        platform::ServiceEndpoints::resetForTesting();
        StoreGlobals::resetForTesting();
        MinigamesGlobals::resetForTesting();
        ShellGlobals::resetForTesting();
        resetShellStateForTesting();
        resetShellNetworkStateForTesting();
        resetMarketingStateForTesting();
        QZAnalitics::resetForTesting();
        platform::NotificationCenter::resetDefault();
        platform::resetUiStateForTesting();
        platform::UserDefaults::resetStandard();
        platform::Bundle::resetMain();
        platform::DeviceProfile::resetCurrent();
        platform::resetCoreStateForTesting();
        platform::Services::reset();
        ManualClockTest::TearDown();
    }
    virtual platform::DeviceProfile::Kind deviceKind() const { return platform::DeviceProfile::Kind::RetinaPhone4Inch; }

    // The packs' grid with the client address; the grid flags stay as the parse leaves them.
    static void writeGrid() {
        auto grid = platform::Json::parse(
            platform::FileSystem::readText(std::string(TUFTIN_STORE_FIXTURES) + "/grid_packs.json").value_or(""));
        ASSERT_TRUE(grid);
        grid->dictionary()->set("ip", kClientAddress);
        platform::FileSystem::createDirectories(platform::Sandbox::documentsPath());
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(), platform::Json::serialize(*grid)));
        resetMarketingStateForTesting();
    }
    static void enableAppCircle() { RiduZoviRido::sharedRiduZoviRido()->setAppCircleEnabled(true); }

    // A status decoded from its archive (with these install timestamps), as the app loads it; it
    // looks for the top screen when it has rewards to show.
    static std::shared_ptr<TuftinCharacterStatus> decodedStatus(const std::optional<std::vector<double>>& installs = {}) {
        auto fresh = TuftinCharacterStatus::newStatus();
        fresh->setAppCircleInstalls(installs);
        fresh->saveNewStatusNow();
        auto status = TuftinCharacterStatus::loadStatus();
        status->setCanShowRewardsBubble(true);
        return status;
    }
    // The offer service answers the route with this JSON once.
    void answer(const std::string& route, const std::string& body, int status = 200) {
        offerService.script(route, {.status = status, .body = body, .contentType = "application/json"});
    }
    // Until no request is left running or waiting.
    static void settle() {
        platform::testing::runMainLoopUntil([] {
            return QZAsyncHttpRequest::registeredRequestCount() == 0 && QZAsyncHttpRequest::runningRequestCount() == 0;
        });
    }
    std::vector<MakerRequest> requests(const std::string& route) const { return offerService.requests(route); }
    static std::vector<std::string> queryKeys(const MakerRequest& request) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : request.query)
            keys.push_back(key);
        return keys;
    }
    const std::vector<std::string>& opened() const { return opener->openedUrls(); }

    platform::testing::ScratchFolder scratch;
    std::shared_ptr<PendingRewardsScreen> screen = std::make_shared<PendingRewardsScreen>();
    std::shared_ptr<platform::RecordingUrlOpener> opener = std::make_shared<platform::RecordingUrlOpener>();
    MakerServer offerService{MakerServer::defaultFixtures()};
};

} // namespace offers_test
