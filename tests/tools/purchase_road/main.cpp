// purchase_road: buys a toothpaste pack through the purchase manager and the store simulator, as
// the shop does, over an app home and a store folder, in one or two runs.
//
//   purchase_road --home H --store-dir S [--grid GRID.json] [--device iphone|ipad]
//                 --product small|medium|big|infinite|unlock [--stop-before-confirm]
//   purchase_road --home H --store-dir S --confirm
//
// --grid copies the file into the home as its cached grid ("Grid2.json"), which every run reads.
// --product requests the products and buys the pack: with --stop-before-confirm the store leaves
// the payment purchasing and the run ends printing "pending <product>" when "piap" holds the pack;
// otherwise the store confirms it. --confirm is a later run: the manager observes the queue, the
// store confirms every payment still purchasing. A run that credits prints
// "credited <n> balance <toothpaste> piap empty|<count> finished <transactions finished>".
// A bad option or an unreadable grid is one error line and exit 2; a purchase that cannot go on
// is one line and exit 1.

#include "character/TuftinCharacterStatus.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/RiduZoviRido.h"
#include "app/TuftinAppDelegate.h"
#include "store/purchase/PurchasePacks.h"
#include "store/purchase/QZRewardsPurchaseManager.h"
#include "store/Settings.h"
#include "store/StoreConstants.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "platform/core/ErrorObject.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/security/Keychain.h"
#include "platform/store/StoreSimulator.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ToolArguments.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

struct Options {
    std::string home;
    std::string storeDir;
    std::string grid;
    std::string device = "iphone";
    std::string product;
    bool stopBeforeConfirm = false;
    bool confirm = false;
};

// The shop's purchase types of the products.
const std::map<std::string, int> kProductTypes = {
    {"small", 100}, {"medium", 101}, {"big", 102}, {"unlock", 103}, {"infinite", 201105059},
};

std::string parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    while (args.next()) {
        if (args.option("--home", o.home) || args.option("--store-dir", o.storeDir) || args.option("--grid", o.grid) ||
            args.option("--device", o.device) || args.option("--product", o.product)) {
        } else if (args.flag("--stop-before-confirm")) {
            o.stopBeforeConfirm = true;
        } else if (args.flag("--confirm")) {
            o.confirm = true;
        } else {
            return "unexpected argument " + args.current();
        }
    }
    if (o.home.empty() || o.storeDir.empty())
        return "--home and --store-dir are needed";
    if (o.device != "iphone" && o.device != "ipad")
        return "--device must be iphone or ipad";
    if (o.confirm == !o.product.empty())
        return "give either --product NAME or --confirm";
    if (!o.product.empty() && !kProductTypes.count(o.product))
        return "--product must be small, medium, big, infinite or unlock";
    if (o.confirm && o.stopBeforeConfirm)
        return "--stop-before-confirm goes with --product";
    return {};
}

int fail(const std::string& message, int code) {
    std::fprintf(stderr, "purchase_road: %s\n", message.c_str());
    return code;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (const std::string problem = parse(argc, argv, o); !problem.empty())
        return fail(problem + " (usage: purchase_road --home H --store-dir S [--grid FILE] [--device iphone|ipad] "
                              "--product NAME [--stop-before-confirm] | --confirm)",
                    2);
    platform::Log::setWritesToStandardError(false);
    platform::ManualClockScope clockScope;
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(
        o.device == "ipad" ? platform::DeviceProfile::Kind::Pad : platform::DeviceProfile::Kind::Phone));
    platform::Sandbox::setHome(o.home);
    platform::Keychain::setDirectory(o.home + "/.keychain");
    if (!o.grid.empty()) {
        const auto text = platform::FileSystem::readText(o.grid);
        if (!text || !platform::Json::parse(*text))
            return fail("cannot read grid " + o.grid, 2);
        if (!platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(), *text))
            return fail("cannot write " + QZAppsGrid::dataFilePath(), 2);
    }
    std::string configError;
    const auto config = platform::StoreSimulatorConfig::read(o.storeDir, configError);
    if (!config)
        return fail(configError, 2);
    auto store = platform::StoreSimulator::create(o.storeDir, *config);
    platform::Services::install<platform::StoreService>(store);
    platform::Services::install<platform::ReachabilityBackend>(
        std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::Wifi));

    // The launch's order: settings, grid, pack table, status, then the purchase manager.
    auto delegate = TuftinAppDelegate::create();
    TuftinAppDelegate::install(delegate);
    delegate->loadSettings();
    const auto grid = RiduZoviRido::sharedRiduZoviRido();
    if (const auto document = platform::FileSystem::readText(QZAppsGrid::dataFilePath()))
        grid->updateAppsGridWithJSONStr(*document, true);
    grid->setInAppPurchaseUpgrade(delegate->settings() && delegate->settings()->isOnlyRealUpgradePacketActive());
    auto packs = std::make_shared<TuftinPurchasePacks>();
    PurchasePacks::setSharedPurchasePacks(packs);
    auto status = TuftinCharacterStatus::loadStatus();
    delegate->setCharacterStatus(status);
    const int before = status->toothpasteCount();
    auto manager = std::dynamic_pointer_cast<QZRewardsPurchaseManager>(QZPurchaseManager::sharedManager());
    auto& loop = platform::RunLoop::main();
    loop.runUntilIdle();

    if (!o.product.empty()) {
        const auto productId = packs->getPurchaseIdentifier(kProductTypes.at(o.product));
        std::optional<platform::Error> requestError;
        platform::NotificationCenter::defaultCenter().addObserver(
            kQZPurchaseProductDataFailedNotification, nullptr, [&](const platform::Notification& n) {
                if (auto e = std::dynamic_pointer_cast<platform::ErrorObject>(n.object))
                    requestError = e->error();
            });
        manager->requestProductData();
        loop.runFor(0.1);
        if (requestError)
            return fail("products request failed: " + requestError->localizedDescription(), 1);
        const auto pack = productId ? packs->getPackWithId(*productId) : nullptr;
        if (!pack || !manager->canPurchaseProductForPack(pack))
            return fail("the store does not offer the " + o.product + " pack (does the grid give it items?)", 1);
        if (o.stopBeforeConfirm)
            store->queueOutcome(platform::PaymentOutcome::purchasing());
        manager->purchaseProductForPack(pack);
        loop.runUntilIdle();
        if (o.stopBeforeConfirm) {
            const auto& pending = manager->pendingPurchasePacks();
            if (!pending || !pending->count(*productId) ||
                !platform::FileSystem::exists(QZPacksPurchaseManager::packsFilePath()))
                return fail("the pack is not pending", 1);
            std::printf("pending %s\n", o.product.c_str());
            return 0;
        }
        loop.runFor(store->defaultOutcome().delay + 0.1);
    } else {
        store->settlePurchasing(platform::PaymentOutcome::purchased());
        loop.runUntilIdle();
    }
    const auto& pending = manager->pendingPurchasePacks();
    const std::size_t pendingCount = pending ? pending->size() : 0;
    std::printf("credited %d balance %d piap %s finished %zu\n", status->toothpasteCount() - before,
                status->toothpasteCount(), pendingCount == 0 ? "empty" : std::to_string(pendingCount).c_str(),
                store->finishedTransactions().size());
    return 0;
}
