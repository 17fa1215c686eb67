// archive_sample --home DIR
//
// Writes both keyed archives of the app into DIR/Documents with the real classes, the way the app
// does: a fresh character status credited with one pack of 5 toothpastes (characterStatus.plist),
// and a settings record holding the no-ads upgrade with a receipt (appSettings.plist). Each record
// is loaded first, so an archive that cannot be read is set aside as "<name>.bad" as at launch.
// Prints the two paths. Bad arguments: one error line, exit status 2.

#include "character/TuftinCharacterStatus.h"
#include "app/TuftinAppDelegate.h"
#include "store/purchase/PurchasePack.h"
#include "store/purchase/PurchasePacks.h"
#include "store/Settings.h"
#include "store/StoreConstants.h"
#include "store/purchase/TuftinPurchasePacks.h"
#include "store/upgrade/UpgradePacket.h"

#include "platform/foundation/files/Sandbox.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr char kSampleReceipt[] = "sample store receipt";

int fail(const std::string& message) {
    std::fprintf(stderr, "archive_sample: %s\n", message.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "--home")
        return fail("usage: archive_sample --home DIR");
    platform::Sandbox::setHome(argv[2]);

    auto delegate = TuftinAppDelegate::create();
    TuftinAppDelegate::install(delegate);
    delegate->loadSettings();
    delegate->setDidLaunchTheAppAfterExtract(true);

    auto packs = std::make_shared<TuftinPurchasePacks>();
    auto pack = PurchasePack::packWithId("small", PurchasePackTypeSmall, 0);
    pack->addItem(kItemToothpaste, 5);
    packs->addPack(pack);
    PurchasePacks::setSharedPurchasePacks(packs);

    // Loading sets a damaged archive aside; the sample itself always starts fresh.
    TuftinCharacterStatus::loadStatus();
    auto status = TuftinCharacterStatus::newStatus();
    delegate->setCharacterStatus(status);
    status->didPurchasePack(pack); // saves the status (and records the no-ads upgrade it buys)

    const std::string receipt = kSampleReceipt;
    delegate->settings()->addUpgradePacket(std::make_shared<UpgradePacket>(
        UpgradePacket::getUpgradeIdentifier(), platform::Data(receipt.begin(), receipt.end())));
    delegate->saveSettings();

    std::printf("%s\n%s\n", TuftinCharacterStatus::statusFilePath().c_str(), TuftinAppDelegate::settingsFilePath().c_str());
    return 0;
}
