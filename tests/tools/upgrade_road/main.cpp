// upgrade_road: drives the no-ads upgrade screen (OK or the restore link) with its store engine
// beside the purchase manager on the one payment queue, over an app home and a store folder.
//
//   upgrade_road --home H --store-dir S --outcome purchased|cancelled|restore-none|pack-left-unfinished
//
// purchased: the upgrade is bought; prints "upgrade active" when the settings record saved in
// Documents/"appSettings.plist" holds it. cancelled: the payment is cancelled; prints the text the
// screen shows in its "Info" alert. restore-none: a restore with nothing bought; prints the text of
// that alert. pack-left-unfinished: a toothpaste payment of an earlier run that had no pack to credit
// is delivered again when the screen opens; prints "pack untouched; upgrade not reported" when
// the engine left it to the purchase manager. A bad option is one error line and exit 2.

#include "character/TuftinCharacterStatus.h"
#include "marketing/RiduZoviRido.h"
#include "app/TuftinAppDelegate.h"
#include "store/purchase/Purchase.h"
#include "store/purchase/PurchasePacks.h"
#include "store/purchase/QZPurchaseManager.h"
#include "store/Settings.h"
#include "store/StoreGlobals.h"
#include "store/purchase/TuftinPurchasePacks.h"
#include "store/upgrade/Upgrade.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/security/Keychain.h"
#include "platform/store/StoreSimulator.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ShownAlerts.h"
#include "platform/testing/ToolArguments.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// The scene's side: what the screen tells its owner.
class Owner : public UpgradeDelegate {
public:
    void upgradeVannicCharacterClose(const std::shared_ptr<Upgrade>&) override { ++closes; }
    bool upgradeUserInterface() override {
        ++noAdsSwitches;
        return true;
    }
    int closes = 0;
    int noAdsSwitches = 0;
};

struct Run {
    std::shared_ptr<TuftinAppDelegate> delegate;
    std::shared_ptr<platform::StoreSimulator> store;
};

// One launch's store side: settings, pack table, status, then the purchase manager observing.
Run launch(const std::string& storeDir) {
    StoreGlobals::resetForTesting();
    Run run;
    run.store = platform::StoreSimulator::create(storeDir);
    run.store->setDefaultOutcome(platform::PaymentOutcome::purchased(1));
    platform::Services::install<platform::StoreService>(run.store);
    run.delegate = TuftinAppDelegate::create();
    TuftinAppDelegate::install(run.delegate);
    run.delegate->loadSettings();
    run.delegate->setDidLaunchTheAppAfterExtract(true);
    PurchasePacks::setSharedPurchasePacks(std::make_shared<TuftinPurchasePacks>());
    run.delegate->setCharacterStatus(TuftinCharacterStatus::loadStatus());
    QZPurchaseManager::sharedManager();
    platform::RunLoop::main().runUntilIdle();
    return run;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "upgrade_road: %s (usage: upgrade_road --home H --store-dir S --outcome "
                         "purchased|cancelled|restore-none|pack-left-unfinished)\n",
                 message.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string home, storeDir, outcome;
    platform::testing::ToolArguments args(argc, argv);
    while (args.next())
        if (!args.option("--home", home) && !args.option("--store-dir", storeDir) && !args.option("--outcome", outcome))
            return fail("unexpected argument " + args.current());
    const std::set<std::string> outcomes = {"purchased", "cancelled", "restore-none", "pack-left-unfinished"};
    if (home.empty() || storeDir.empty())
        return fail("--home and --store-dir are needed");
    if (!outcomes.count(outcome))
        return fail("unknown outcome '" + outcome + "'");

    platform::Log::setWritesToStandardError(false);
    platform::ManualClockScope clockScope;
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(platform::DeviceProfile::Kind::RetinaPhone4Inch));
    platform::Sandbox::setHome(home);
    platform::Keychain::setDirectory(home + "/.keychain");
    platform::Services::install<platform::ReachabilityBackend>(
        std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::Wifi));
    auto& loop = platform::RunLoop::main();

    if (outcome == "pack-left-unfinished") {
        // The earlier run: a toothpaste payment while its pack has no items.
        auto earlier = launch(storeDir);
        platform::PaymentQueue::defaultQueue().addPayment({"com.pelmora.mirrow.toothpastesmallpack"});
        loop.runFor(2);
    }
    auto run = launch(storeDir);
    const std::size_t unfinishedBefore = run.store->transactions().size();

    // The screen opens: its engine observes the queue.
    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    auto owner = std::make_shared<Owner>();
    auto screen = Upgrade::initWithDelegate(owner);
    window->setRootViewController(screen);
    loop.runFor(0.1);
    if (outcome == "purchased" || outcome == "cancelled") {
        if (outcome == "cancelled")
            run.store->queueOutcome(platform::PaymentOutcome::failed(2, 1));
        screen->touhedYes();
    } else if (outcome == "restore-none") {
        screen->touhedRestore();
    }
    loop.runFor(2);

    if (outcome == "purchased") {
        // What a relaunch reads back.
        auto reread = TuftinAppDelegate::create();
        reread->loadSettings();
        const bool active = reread->settings() && reread->settings()->isUpgradePacketActive(Purchase::getUpgradeIdentifier());
        const bool reported = owner->noAdsSwitches == 1 && owner->closes == 1;
        std::printf("%s\n", active && reported ? "upgrade active" : "upgrade not active");
    } else if (outcome == "pack-left-unfinished") {
        const bool untouched = unfinishedBefore == 1 && run.store->transactions().size() == 1;
        const bool reported = owner->noAdsSwitches != 0 || owner->closes != 0;
        std::printf("%s; %s\n", untouched ? "pack untouched" : "pack finished",
                    reported ? "upgrade reported" : "upgrade not reported");
    } else {
        std::string text = "no failure";
        for (const auto& alert : platform::testing::shownAlerts(*window))
            if (alert->tag() == Upgrade::kFailureAlertTag)
                text = alert->message();
        std::printf("%s\n", text.c_str());
    }
    window->setRootViewController(nullptr);
    screen.reset();
    loop.runUntilIdle();
    return 0;
}
