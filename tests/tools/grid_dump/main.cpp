// grid_dump: parses a home's Documents/"Grid2.json" as cached data and prints one key=value line
// per grid property ("nil" for none, "yes"/"no" for Booleans, lists and objects as their counts).
//
//   grid_dump --home H
//
// A missing or unreadable file, or a bad option, is one error line and exit 2.

#include "marketing/grid/QZAppsGridGroup.h"
#include "marketing/RiduZoviRido.h"

#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/security/Keychain.h"
#include "platform/testing/ToolArguments.h"

#include <cstdio>
#include <string>

namespace {

// The document keys of the grid's properties, in the order of the parse.
constexpr const char* kKeys[] = {
    "icons2x", "cmads", "ageScreen", "adLabel", "rateAppUrl", "reportingId", "reportingUrl", "newsContainerSha1",
    "adProviderPriority", "adRewardsProviders", "fullPageAdProviders", "adFullScreenTimespan", "adProviderWeights",
    "adLoadTimeout", "adRefreshInterval", "adParallelRequests", "adParallelWaitTime", "adRichMediaTimespan",
    "floaterAdTimespan", "floaterAd", "videoRollAdTimespan", "videoPreRollAd", "videoPostRollAd",
    "clientCountryCode", "gridHtmlUrl", "updateUrl", "ip", "fbl", "aboutFBUrl", "aboutTWUrl", "giftUrl", "pnp",
    "promoText", "promoRichText", "news_body", "news_subject", "subscribed", "subscriptionToken",
    "subscriptionEmail", "promoVideoUrl", "promoVideoImpressionUrl", "promoVideoClickUrl", "promoVideoText", "ext",
    "infoShopUrl", "infoWebsiteUrl", "iapFreeOffersCount", "fblIAP", "checkReward",
};

// Flattens a value to one field by its type: true gives "yes", 3 gives "3", and a list of three
// entries also gives "3", so the output alone does not tell a number from a count.
std::string text(const platform::Value& value) {
    if (value.isBool())
        return value.asBool() ? "yes" : "no";
    if (value.isInt())
        return std::to_string(value.asInt());
    if (const auto* string = value.string())
        return *string;
    if (const auto* array = value.array())
        return std::to_string(array->size());
    if (const auto* dictionary = value.dictionary())
        return std::to_string(dictionary->size());
    // Reached by what none of the tests above took, such as a fraction or a null, which is printed
    // as its JSON text.
    return platform::Json::serialize(value);
}

std::string yesNo(bool value) {
    return value ? "yes" : "no";
}

} // namespace

int main(int argc, char** argv) {
    std::string home;
    platform::testing::ToolArguments args(argc, argv);
    while (args.next()) {
        if (!args.option("--home", home)) {
            std::fprintf(stderr, "grid_dump: unexpected argument %s (usage: grid_dump --home H)\n", args.current().c_str());
            return 2;
        }
    }
    // Also catches a run with no arguments at all, where the loop never executes.
    if (home.empty()) {
        std::fprintf(stderr, "grid_dump: usage: grid_dump --home H\n");
        return 2;
    }
    platform::Log::setWritesToStandardError(false);
    // Set before the data path is asked for and before the shared grid is first used, since both
    // depend on which home is current.
    platform::Sandbox::setHome(home);
    platform::Keychain::setDirectory(home + "/.keychain");
    const std::string path = QZAppsGrid::dataFilePath();
    const auto document = platform::FileSystem::readText(path);
    // Tests whether the file could be read, not whether it holds anything. An empty file passes
    // here and is left to the parse.
    if (!document) {
        std::fprintf(stderr, "grid_dump: cannot read %s\n", path.c_str());
        return 2;
    }
    auto grid = RiduZoviRido::sharedRiduZoviRido();
    // The true marks the text as cached data rather than a fresh answer from the server. A false
    // result ends the run before any property is printed.
    if (!grid->updateAppsGridWithJSONStr(*document, true)) {
        std::fprintf(stderr, "grid_dump: %s is not a JSON object\n", path.c_str());
        return 2;
    }
    const auto& values = grid->parsedValues();
    // Walks the fixed key table and not the document, so each run prints the same keys in the same
    // order and two dumps can be compared line by line. A missing key prints "nil", while an empty
    // string prints nothing after the equals sign.
    for (const char* key : kKeys) {
        const auto* value = values.find(key);
        // The string made by text() lives until the end of this statement, so its c_str() stays
        // valid for the printf.
        std::printf("%s=%s\n", key, value ? text(*value).c_str() : "nil");
    }
    // From here on the figures come from the grid's accessors and not from the raw parsed values.
    std::printf("groups=%zu\n", grid->appsGridGroups().size());
    std::printf("allGridItems=%zu\n", grid->allGridItems().size());
    std::printf("sharingPromoText=%zu\n", grid->sharingPromoText().size());
    std::printf("firstInstall=%s\n", yesNo(grid->firstInstall()).c_str());
    std::printf("appCircleEnabled=%s\n", yesNo(grid->appCircleEnabled()).c_str());
    std::printf("tapJoyEnabled=%s\n", yesNo(grid->tapJoyEnabled()).c_str());
    std::printf("purchasePacks=%zu\n", grid->purchasePacks().size());
    // Both lists may be absent, which prints "nil", unlike a list that is present but empty, which
    // prints 0.
    const auto video = grid->shareVideoPriorityList();
    const auto image = grid->shareImagePriorityList();
    std::printf("iosVideoShare=%s\n", video ? std::to_string(video->size()).c_str() : "nil");
    std::printf("iosImageShare=%s\n", image ? std::to_string(image->size()).c_str() : "nil");
    return 0;
}
