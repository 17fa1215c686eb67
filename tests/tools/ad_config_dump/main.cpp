// ad_config_dump: prints the ad configuration of a device: the network ids handed to the ad
// library in their order, the offline default banner, the banner request parameters in order and
// their keyword text. Runs in a temporary home with the generated bundle.
//
//   ad_config_dump [--device iphone|iphone5|ipad] [--retina] [--bundle DIR]

#include "ads/AdsGlobals.h"
#include "ads/banner/QZAdManager.h"
#include "ads/QZVannicAdManager.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/security/Keychain.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/ToolArguments.h"

#include <cstdio>
#include <string>

namespace {

// Returns 2 so that main can end with "return fail(...)"; the message goes to stderr and stays out
// of the dump on stdout.
int fail(const std::string& message) {
    std::fprintf(stderr, "ad_config_dump: %s\n", message.c_str());
    return 2;
}

// Lines follow the dictionary's own iteration order, which is part of what the tool shows. Values
// go through platform::format because %@ takes a value of the platform's types, which printf
// cannot.
void printDictionary(const platform::Dictionary& dict) {
    for (const auto& [key, value] : dict)
        std::printf("  %s = %s\n", key.c_str(), platform::format("%@", value).c_str());
}

} // namespace

int main(int argc, char** argv) {
    std::string device = "iphone5";
    std::string bundle = TUFTIN_BUNDLE_DIR;
    bool retina = false;
    platform::testing::ToolArguments args(argc, argv);
    while (args.next()) {
        if (args.option("--device", device) || args.option("--bundle", bundle))
            continue;
        if (args.flag("--retina"))
            retina = true;
        else
            return fail("unexpected argument " + args.current() +
                        " (usage: [--device iphone|iphone5|ipad] [--retina] [--bundle DIR])");
    }
    using Kind = platform::DeviceProfile::Kind;
    // Every branch below either sets this or leaves main. --retina picks between two kinds for
    // iphone and ipad, but changes nothing for iphone5, which maps to RetinaPhone4Inch with or
    // without it.
    Kind kind;
    if (device == "iphone")
        kind = retina ? Kind::RetinaPhone : Kind::Phone;
    else if (device == "iphone5")
        kind = Kind::RetinaPhone4Inch;
    else if (device == "ipad")
        kind = retina ? Kind::RetinaPad : Kind::Pad;
    else
        return fail("unknown device " + device + " (iphone, iphone5 or ipad)");

    // The surroundings are replaced before initAds runs: the keychain directory lies inside the
    // temporary home, so the home must exist first, and the bundle and device must be in place
    // before the configuration is read.
    platform::Log::setWritesToStandardError(false);
    platform::ManualClockScope clock;
    platform::testing::TemporaryHome home;
    platform::Keychain::setDirectory((home.path() / "keychain").string());
    platform::Bundle::setMainPath(bundle);
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(kind));

    QZVannicAdManager::initAds();
    std::printf("device: %s (%s)\n", device.c_str(),
                platform::DeviceProfile::current().modelIdentifier().c_str());
    std::printf("library: %s\n", QZAdManager::getAdLibVersion().c_str());
    std::printf("network ids:\n");
    // The configuration supplies just the keys; the values are asked back from QZAdManager, so the
    // dump shows what was really handed over. A key without a stored id prints "(none)".
    platform::Dictionary stored;
    for (const auto& [key, value] : QZVannicAdManager::getAdsIdsConfig())
        stored.set(key, QZAdManager::getAdsSiteId(key).value_or("(none)"));
    printDictionary(stored);
    // An absent list becomes an empty vector and prints nothing. value_or returns the vector by
    // value, so it lives for the whole loop.
    for (const auto& name :
         QZVannicAdManager::getQZAdDefaultImageNames().value_or(std::vector<std::string>{}))
        std::printf("default image: %s\n", name.c_str());
    // One set of parameters feeds both the list and the keyword text, so the two outputs describe
    // the same request.
    const platform::Dictionary params = QZAdManager::getAdRequestParams();
    std::printf("request parameters:\n");
    printDictionary(params);
    std::printf("keywords: %s\n", QZAdManager::getKeywordsWithParams(params).c_str());
    // Global state is cleared while the temporary home and the manual clock are still alive, since
    // both are destroyed after main's last statement.
    AdsGlobals::resetForTesting();
    platform::Keychain::resetForTesting();
    platform::DeviceProfile::resetCurrent();
    return 0;
}
