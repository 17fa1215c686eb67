// inventory_dump: reads an add-on store inventory document and prints what the model made of it:
// the add-on limit, the categories by position, the add-ons in position order, then the balance,
// the special offer and the extra backgrounds.
//
//   inventory_dump FILE.json
//
//   limit <n>
//   category <position> <id> folder=<folder> hidden=<yes|no>
//   addon <position> <id> z=<z> price=<price>
//   balance <gcBalance> stock=<count> push=<yes|no>      (only with a balance record)
//   special <id>                                          (only with a special offer)
//   backgrounds <count>                                   (only with the key)
//
// A file that cannot be read or is not a JSON object is one error line and exit 2.

#include "../common/ToolArguments.h"

#include "store/status/QZAddon.h"
#include "store/status/QZAddonCategory.h"
#include "store/status/QZBalanceAndStock.h"
#include "store/offers/QZInventoryOffer.h"
#include "store/status/QZStoreInventory.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"

#include <cstdio>
#include <string>

namespace {

constexpr char kTool[] = "inventory_dump";

const char* yesNo(bool value) { return value ? "yes" : "no"; }

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return tools::failWith(kTool, "usage: inventory_dump FILE.json");
    const std::string path = argv[1];
    const auto text = platform::FileSystem::readText(path);
    if (!text)
        return tools::failWith(kTool, "cannot read " + path);
    const auto document = platform::Json::parse(*text);
    if (!document || !document->isDictionary())
        return tools::failWith(kTool, path + " is not a JSON object");

    const auto inventory = QZStoreInventory::initWithDictionary(*document);
    std::printf("limit %d\n", inventory->addOnNumberLimit());
    for (const auto& category : inventory->categoriesByPosition())
        std::printf("category %d %s folder=%s hidden=%s\n", category->position(),
                    category->categoryId().value_or("-").c_str(), category->folder().value_or("-").c_str(),
                    yesNo(category->hidden()));
    for (const auto& addon : inventory->addons())
        std::printf("addon %d %s z=%d price=%d\n", addon->position(), addon->addOnId().c_str(), addon->zIndex(),
                    addon->price());
    if (const auto& balance = inventory->balanceAndStock())
        std::printf("balance %d stock=%zu push=%s\n", balance->gcBalance,
                    balance->addOnStock ? balance->addOnStock->size() : 0, yesNo(balance->pushRewarded));
    if (const auto& offer = inventory->specialOffer())
        std::printf("special %s\n", offer->addOnId.value_or("-").c_str());
    if (const auto& backgrounds = inventory->additionalBackgrounds())
        std::printf("backgrounds %zu\n", backgrounds->size());
    return 0;
}
