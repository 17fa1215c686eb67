// rewards_check --home H --server URL [--credit-pack N]
//
// The launch's reward objects, headless on the manual clock: the pack table and the character
// status of the home, optionally a pack of N toothpastes credited (so the currency log has an
// entry to report), the grid's start-up load against the maker's server at URL, and 2.0 s later
// the delegate's check (get-reward, then the receipts-and-log report). Prints
//   credited ID ID; spend sent|spend unconfirmed; pending check asked; report sent|report failed
// or "nothing to credit"; the report's outcome is printed for the pack of --credit-pack (rewards
// credited by the reply wait for the next report). Bad arguments print one error line and exit
// with status 2.

#include "character/CharacterConstants.h"
#include "character/TuftinCharacterStatus.h"
#include "marketing/MarketingConstants.h"
#include "marketing/RiduZoviRido.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/VessioAppDelegate.h"
#include "store/purchase/PurchasePack.h"
#include "store/StoreConstants.h"
#include "store/purchase/TuftinPurchasePacks.h"
#include "tests/store/PendingRewardsScreen.h"

#include "platform/core/Log.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/security/Keychain.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ToolArguments.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string home;
    std::string server;
    int creditPack = 0;
};

std::string parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    std::string value;
    while (args.next()) {
        if (args.option("--home", o.home) || args.option("--server", o.server)) {
        } else if (args.option("--credit-pack", value)) {
            if (!platform::testing::parseNumber(value, o.creditPack) || o.creditPack < 1)
                return "--credit-pack wants a positive number, not '" + value + "'";
        } else {
            return "unexpected argument " + args.current();
        }
    }
    if (o.home.empty() || o.server.empty())
        return "--home and --server are required";
    if (!QZHttpProxyHelper::setServerUrl(o.server))
        return "--server wants an http URL, not '" + o.server + "'";
    return {};
}

void settle() {
    platform::testing::runMainLoopUntil(
        [] { return QZAsyncHttpRequest::registeredRequestCount() == 0 && QZAsyncHttpRequest::runningRequestCount() == 0; },
        60);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (const auto error = parse(argc, argv, o); !error.empty()) {
        std::fprintf(stderr, "rewards_check: %s\n", error.c_str());
        return 2;
    }
    platform::Log::setWritesToStandardError(false);
    platform::ManualClockScope scope(platform::ManualClockScope::ExecutorKind::Inline, platform::SystemClock().now());
    platform::Sandbox::setHome(o.home);
    platform::Keychain::setDirectory(o.home + "/.keychain");
    platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    platform::Services::install<platform::ReachabilityBackend>(
        std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::Wifi));

    // The delegate's top screen, looked for on every ask to show pending rewards.
    auto screen = std::make_shared<PendingRewardsScreen>();
    VessioAppDelegate::getDelegate()->setAppViewController(screen);
    PurchasePacks::setSharedPurchasePacks(std::make_shared<TuftinPurchasePacks>());
    auto status = TuftinCharacterStatus::loadStatus();
    status->setCanShowRewardsBubble(true);
    if (o.creditPack > 0) {
        auto pack = PurchasePack::packWithId("creditPack", PurchasePackTypeDaily);
        pack->addItem(kItemToothpaste, o.creditPack);
        status->didPurchasePack(pack);
    }

    std::vector<std::string> credited;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(kDidPurchasePackNotification, nullptr, [&](const platform::Notification& n) {
        if (auto pack = std::dynamic_pointer_cast<PurchasePack>(n.object))
            credited.push_back(pack->packId());
    });
    bool gridLoaded = false;
    center.addObserver(kQZGridHasBeenLoadedNotification, nullptr,
                       [&](const platform::Notification&) { gridLoaded = true; });
    RiduZoviRido::sharedRiduZoviRido()->startUpGridLoadSequence();
    platform::testing::runMainLoopUntil([&] { return gridLoaded; }, 60);
    settle();
    platform::RunLoop::main().runFor(2.0);

    const bool reporting = !status->transactionLog().empty() || !status->receipts().empty();
    const auto reported = status->transactionLog();
    const auto reportedReceipts = status->receipts();
    status->getRewardsFromServer();
    status->sendReceiptsAndTransactions();
    settle();
    // The report carried what was there when it went out; rewards credited meanwhile wait.
    bool reportCleared = true;
    for (const auto& entry : status->transactionLog())
        for (const auto& sent : reported)
            reportCleared = reportCleared && entry->getDescription() != sent->getDescription();
    for (const auto& receipt : status->receipts())
        for (const auto& sent : reportedReceipts)
            reportCleared = reportCleared && receipt != sent;

    std::string line;
    if (credited.empty()) {
        line = "nothing to credit";
    } else {
        line = "credited";
        for (const auto& id : credited)
            line += " " + id;
        const bool unspent = !status->unspentRewards().empty();
        line += unspent ? "; spend unconfirmed" : "; spend sent";
        if (screen->looks > 0)
            line += "; pending check asked";
    }
    if (reporting && o.creditPack > 0)
        line += reportCleared ? "; report sent" : "; report failed";
    std::printf("%s\n", line.c_str());
    return 0;
}
