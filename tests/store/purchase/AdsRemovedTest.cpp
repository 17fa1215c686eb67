/*
 * Checks when Settings::logAdsRemovedWith writes the "AdsRemoved" event. Two pieces of shared
 * state decide it: the upgrade packets in the delegate's settings record and the grid's
 * inAppPurchaseUpgrade flag. The event needs the upgrade packet and a clear flag, and logging it
 * sets the flag. The tests read the events back from the log in a temporary home.
 */
#include "marketing/MarketingState.h"
#include "marketing/RiduZoviRido.h"
#include "shell/ShellState.h"
#include "shell/VessioAppDelegate.h"
#include "store/Settings.h"
#include "store/StoreGlobals.h"

#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/foundation/Services.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/TemporaryHome.h"

#include <optional>

namespace {

class AdsRemovedTest : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        home_.emplace();
    }
    void TearDown() override {
        StoreGlobals::resetForTesting();
        resetMarketingStateForTesting();
        resetShellStateForTesting();
        platform::Services::reset();
        // The home goes only after the shared state and services are reset, and before the base
        // class is torn down.
        home_.reset();
        platform::resetCoreStateForTesting();
        ManualClockTest::TearDown();
    }
    std::vector<platform::testing::LoggedEvent> adsRemoved() const {
        std::vector<platform::testing::LoggedEvent> found;
        for (auto& e : platform::testing::loggedEvents(home_->path().string()))
            if (e.name == "AdsRemoved")
                found.push_back(e);
        return found;
    }
    // Into the delegate's settings record, made at the first upgrade.
    static void recordUpgrade(const std::string& id) {
        const auto delegate = VessioAppDelegate::getDelegate();
        if (!delegate->settings())
            delegate->setSettings(std::make_shared<Settings>());
        delegate->settings()->addUpgradePacket(std::make_shared<UpgradePacket>(id, std::nullopt));
    }

    std::optional<platform::testing::TemporaryHome> home_;
};

TEST_F(AdsRemovedTest, NothingWithoutTheUpgradeOrWithTheGridFlagSet) {
    const auto grid = RiduZoviRido::sharedRiduZoviRido();
    Settings::logAdsRemovedWith("inAppPurchase-x"); // no record at all
    recordUpgrade("com.pelmora.mirrow.toothpastesmallpack");
    recordUpgrade(UpgradePacket::getUpgradeIdentifierWithConsumables());
    Settings::logAdsRemovedWith("inAppPurchase-x"); // other packets only
    // Still clear after two calls that logged nothing, so the silence of the last call below comes
    // from setting the flag by hand.
    EXPECT_FALSE(grid->inAppPurchaseUpgrade());
    recordUpgrade(UpgradePacket::getUpgradeIdentifier());
    grid->setInAppPurchaseUpgrade(true);
    Settings::logAdsRemovedWith("inAppPurchase-x");
    EXPECT_TRUE(adsRemoved().empty());
}

TEST_F(AdsRemovedTest, LoggedOncePerRunWithTheMethod) {
    const auto grid = RiduZoviRido::sharedRiduZoviRido();
    recordUpgrade(UpgradePacket::getUpgradeIdentifier());
    Settings::logAdsRemovedWith("inAppPurchase-com.pelmora.mirrow.toothpastesmallpack");
    // The first call has set the flag, so this one adds nothing, and the single event keeps the
    // first call's method.
    Settings::logAdsRemovedWith("upgrade pack");
    EXPECT_TRUE(grid->inAppPurchaseUpgrade());
    const auto events = adsRemoved();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].args, (platform::Dictionary{{"method", "inAppPurchase-com.pelmora.mirrow.toothpastesmallpack"}}));
}

} // namespace
