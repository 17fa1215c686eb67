// pack_table: builds the product's pack table as the app does at launch (the home's cached grid
// merged with the catalogue) and prints one line per pack, sorted by id, then the products the
// store would be asked about.
//
//   pack_table --home H [--grid GRID.json] [--device iphone|iphone5|ipad]
//
//   <id> type=<t> subtype=<s> free=<yes|no> price=<p> items=<name>:<amount>[:<text>],...
//   products=<id>,<id>
//
// --grid copies the file into the home as its cached "Grid2.json" first; without it the home's
// own grid (if any) is read. A missing grid file or a bad option is one error line and exit 2.

#include "../common/DeviceOption.h"

#include "marketing/grid/QZAppsGrid.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/security/Keychain.h"
#include "platform/testing/ToolArguments.h"

#include <cstdio>
#include <string>

namespace {

constexpr char kUsage[] = "usage: pack_table --home H [--grid GRID.json] [--device iphone|iphone5|ipad]";

std::string itemsText(const PurchasePack& pack) {
    std::string text;
    if (pack.items())
        for (const auto& item : *pack.items()) {
            if (!text.empty())
                text += ",";
            text += item->name() + ":" + std::to_string(item->amount());
            if (item->amountText())
                text += ":" + *item->amountText();
        }
    return text.empty() ? "-" : text;
}

} // namespace

int main(int argc, char** argv) {
    std::string home;
    std::string grid;
    std::string device = "iphone5";
    platform::testing::ToolArguments args(argc, argv);
    while (args.next()) {
        if (!args.option("--home", home) && !args.option("--grid", grid) && !args.option("--device", device)) {
            std::fprintf(stderr, "pack_table: unexpected argument %s (%s)\n", args.current().c_str(), kUsage);
            return 2;
        }
    }
    if (home.empty() || !tools::isDeviceName(device)) {
        std::fprintf(stderr, "pack_table: %s\n", kUsage);
        return 2;
    }
    platform::Log::setWritesToStandardError(false);
    platform::Sandbox::setHome(home);
    platform::Keychain::setDirectory(home + "/.keychain");
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(tools::deviceKind(device, false)));
    if (!grid.empty()) {
        const auto document = platform::FileSystem::readText(grid);
        if (!document) {
            std::fprintf(stderr, "pack_table: cannot read %s\n", grid.c_str());
            return 2;
        }
        platform::FileSystem::createDirectories(platform::Sandbox::documentsPath());
        if (!platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(), *document)) {
            std::fprintf(stderr, "pack_table: cannot write %s\n", QZAppsGrid::dataFilePath().c_str());
            return 2;
        }
    }
    TuftinPurchasePacks table;
    for (const auto& [id, pack] : table.packs())
        std::printf("%s type=%d subtype=%d free=%s price=%g items=%s\n", id.c_str(), pack->packType(),
                    pack->packSubType(), pack->freeFlag() ? "yes" : "no", static_cast<double>(pack->price()),
                    itemsText(*pack).c_str());
    std::string products;
    for (const auto& product : table.getProductIdentifiers(0))
        products += (products.empty() ? "" : ",") + product;
    std::printf("products=%s\n", products.c_str());
    return 0;
}
