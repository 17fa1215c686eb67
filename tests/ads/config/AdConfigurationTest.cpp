// The ad library's configuration: provider strings, the network ids per device family, the banner
// request parameters and keywords, the offline banner images and the conversion report.

#include "AdsFixture.h"

#include "ads/banner/QZAdManager.h"
#include "ads/banner/QZAdProvider.h"
#include "ads/QZConvTracker.h"
#include "ads/QZVannicAdManager.h"
#include "marketing/news/QZNews.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/foundation/QZUtils.h"

#include "platform/graphics/Image.h"

#include <regex>

namespace ads_test {
namespace {

using Kind = platform::DeviceProfile::Kind;

class AdConfigurationTest : public AdsFixture {};

// Each row is parsed on its own and checked against the id and url it should give. Letter case is
// ignored in the part that selects the network, but the text is not trimmed: "ADMOB" gives 7,
// while "admob " with its trailing space gives no provider at all.
TEST_F(AdConfigurationTest, ProviderStringsGiveTheirNetworkIds) {
    struct Case {
        std::string text;
        std::optional<int> id;
        // Left unset for a plain network name, which is a different result from an empty url:
        // "pelmorap:" must give "" because the colon was there, while "admob" must give no url.
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"AdMob", 7, {}},
        {"ADMOB", 7, {}},
        {"admob", 7, {}},
        {"admob ", {}, {}},
        {"nexage", 13, {}},
        {"nexagenp", 14, {}},
        {"iad", 1, {}},
        {"mobclix2", 3, {}},
        {"inmobi", 2, {}},
        {"InMobi3D", 230, {}},
        {"youmi", 8, {}},
        {"adam", 19, {}},
        {"domob", 15, {}},
        {"mopub", 16, {}},
        {"jumptap", 18, {}},
        {"madhouse", 17, {}},
        {"faad", 9, {}},
        {"chartboost", 10, {}},
        {"cauly", 12, {}},
        {"flurryclips", 11, {}},
        {"millenialmedia", 4, {}},
        {"qzdefault", 99, {}},
        {"QZDefault", 99, {}},
        {"Pelmora:Abc/Def", 5, "Abc/Def"},
        {"PELMORAP:http://Host/Ad?x=1", 6, "http://Host/Ad?x=1"},
        {"pelmorap:", 6, ""},
        {"pelmora", {}, {}},
        {"tapjoy", {}, {}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        auto provider = QZAdProvider::providerFromString(c.text);
        // A row without an id expects a null provider, and the loop moves on before anything is
        // dereferenced.
        if (!c.id) {
            EXPECT_EQ(provider, nullptr) << c.text;
            continue;
        }
        // An assertion rather than an expectation, since the lines below dereference the provider.
        ASSERT_NE(provider, nullptr) << c.text;
        EXPECT_EQ(provider->providerId(), *c.id) << c.text;
        EXPECT_EQ(provider->providerUrl(), c.url) << c.text;
        EXPECT_EQ(provider->providerName(), c.text) << "the name is kept as it stood";
        EXPECT_EQ(provider->providerWeight(), 0);
        EXPECT_EQ(provider->adAdapter(), nullptr);
    }
}

// The key table's order with the form of each value.
struct KeyForm {
    const char* key;
    // A regular expression that must match the whole value, so the counts are exact lengths:
    // "[0-9]{5}" rejects both four and six digits.
    const char* form;
};
// The order matters as well as the forms, because the key list read from the configuration is
// compared with this table element by element. A key added to the configuration needs its row here
// at the same position.
const KeyForm kKeyForms[] = {
    {"admob_id", "[0-9a-f]{15}"},
    {"inmobi_id", "[0-9a-f]{32}"},
    {"inmobi_interstitial_id", "[0-9a-f]{32}"},
    {"mmedia_id", "[0-9]{5}"},
    {"millenialmedia_interstitial_id", "[0-9]{5}"},
    {"madhouse_id", "[0-9a-f]{16}"},
    {"madhouse_pos_id", "[0-9]{8}"},
    {"domob_id", "[A-Za-z0-9+/]{18}"},
    {"domob_pos_id", "[A-Za-z0-9+/]{24}"},
    {"domob_interstitial_id", "[A-Za-z0-9+/]{18}"},
    {"domob_interstitial_pos_id", "[A-Za-z0-9+/]{24}"},
    {"chartboost_appid", "[0-9a-f]{24}"},
    {"chartboost_signature", "[0-9a-f]{40}"},
    {"mopub_id", "[A-Za-z0-9+/]{35}"},
    {"mopub_interstitial_id", "[A-Za-z0-9+/]{35}"},
    {"mopub_premium_id", "[A-Za-z0-9+/]{35}"},
    {"nexage_url", "https?://[a-z0-9.]+\\.invalid(/.*)?"},
    {"nexage_dcn", "[0-9a-f]{32}"},
    {"nexage_banner_pos", "header"},
    {"adam_id", "[A-Za-z0-9+/]{19}"},
};

TEST_F(AdConfigurationTest, NetworkIdsAreAbsentUntilHandedOverThenFollowTheirFormsPerFamily) {
    // Runs before initAds is called in this test, so a key that is known but not yet handed over
    // must read as absent, not as an empty string.
    for (const auto& form : kKeyForms)
        EXPECT_EQ(QZAdManager::getAdsSiteId(form.key), std::nullopt) << form.key;

    // Filled in the phone pass and read in the tablet pass, so the phone has to stay first in the
    // loop. In the other order operator[] would insert empty strings and the inequality below
    // would hold for any value.
    std::map<std::string, std::string> phone;
    for (Kind kind : {Kind::RetinaPhone4Inch, Kind::Pad}) {
        AdsGlobals::resetForTesting();
        // The device must be set before initAds, because the ids handed over are chosen by device
        // family.
        useDevice(kind);
        QZVannicAdManager::initAds();
        std::vector<std::string> keys;
        for (const auto& [key, value] : QZVannicAdManager::getAdsIdsConfig())
            keys.push_back(key);
        std::vector<std::string> expected;
        for (const auto& form : kKeyForms)
            expected.push_back(form.key);
        EXPECT_EQ(keys, expected) << "the table's order, without the AdMob interstitial";
        for (const auto& form : kKeyForms) {
            auto value = QZAdManager::getAdsSiteId(form.key);
            ASSERT_TRUE(value) << form.key;
            EXPECT_TRUE(std::regex_match(*value, std::regex(form.form))) << form.key << " = " << *value;
            if (kind == Kind::RetinaPhone4Inch)
                phone[form.key] = *value;
            else if (std::string(form.key) != "nexage_url" && std::string(form.key) != "nexage_banner_pos") {
                // The url and the banner position are left out of this comparison, so the test
                // makes no claim on whether they differ between families.
                EXPECT_NE(phone[form.key], *value) << form.key << " is chosen by device family";
            }
        }
        // Two rows of the table share one value, so a new InMobi id has to be entered under both
        // keys.
        EXPECT_EQ(QZAdManager::getAdsSiteId("inmobi_interstitial_id"),
                  QZAdManager::getAdsSiteId("inmobi_id"));
        EXPECT_EQ(QZAdManager::getAdsSiteId("admob_interstitial_id"), std::nullopt);
        EXPECT_EQ(QZAdManager::getAdMobInterstitialSiteId(), std::nullopt);
        EXPECT_EQ(QZAdManager::getMoPubInterstitialId(), QZAdManager::getAdsSiteId("mopub_interstitial_id"));
        EXPECT_EQ(QZAdManager::getNexageMediationURL(), QZAdManager::getAdsSiteId("nexage_url"));
        EXPECT_EQ(QZAdManager::getAdMobSiteId(), std::nullopt) << "adapters read their keys themselves";
    }

    // Works on the tablet's ids left by the last pass. One key is overwritten, one is new, and
    // "adam_id", which is not in the argument, must still be there afterwards.
    QZAdManager::setAdsSiteIds({{"mopub_id", "replaced"}, {"extra", "x"}});
    EXPECT_EQ(QZAdManager::getAdsSiteId("mopub_id"), "replaced");
    EXPECT_EQ(QZAdManager::getAdsSiteId("extra"), "x");
    EXPECT_TRUE(QZAdManager::getAdsSiteId("adam_id")) << "merged, not replaced";

    // Only the keys and their order are checked for the test ids; their values are left open.
    const auto test = QZVannicAdManager::getTestAdsIdsConfig();
    EXPECT_EQ(test.keys(),
              (std::vector<std::string>{"mopub_id", "mopub_interstitial_id", "mopub_premium_id"}));
}

TEST_F(AdConfigurationTest, LibraryVersionAndFlags) {
    EXPECT_EQ(QZAdManager::getAdLibVersion(), "1.8.5 (TB: 2.9.5)");
    EXPECT_FALSE(QZAdManager::isDebugMode());
    EXPECT_FALSE(QZAdManager::isLandscapeApp());
    EXPECT_FALSE(QZAdManager::isAccelerometerEnabled());
    QZAdManager::setAccelerometerEnabled(true);
    EXPECT_TRUE(QZAdManager::isAccelerometerEnabled());
    // The flag lives in the shared ads state, so the reset must bring it back to false or it would
    // carry over into later tests.
    AdsGlobals::resetForTesting();
    EXPECT_FALSE(QZAdManager::isAccelerometerEnabled());
}

// The fixed parameters come first in a set order, followed by one entry per installed app in the
// order the apps were written, so adding or moving a parameter changes the expected key list.
TEST_F(AdConfigurationTest, RequestParametersCarryTheHouseAdsFullSetWithPrefixesAndInstalledApps) {
    writeInstalledApps({"qzpuppy", "qzparrot"});
    // The services are set before the parameters are built: with text messages off "qzmsg" is
    // expected as "0", and on Wifi "qzwifi" is expected as the string "true".
    sms->setCanSendText(false);
    reach->setStatus(platform::NetworkStatus::Wifi);
    const auto params = QZAdManager::getAdRequestParams();
    EXPECT_EQ(params.keys(),
              (std::vector<std::string>{"qzw", "qzh", "qzappid", "qzv", "qzplatform", "qzlc", "qzmsg",
                                        "qzwifi", "qzadlv", "qzuid", "qztuftin", "qzpuppy", "qzparrot"}));
    // Width and height are numbers, while the flags and versions are strings.
    EXPECT_EQ(params.get("qzw"), platform::Value(640));
    EXPECT_EQ(params.get("qzh"), platform::Value(100));
    EXPECT_EQ(params.get("qzappid"), platform::Value("qztuftin"));
    EXPECT_EQ(params.get("qzv"), platform::Value("1.0"));
    EXPECT_EQ(params.get("qzplatform"), platform::Value("iPhone"));
    EXPECT_EQ(params.get("qzlc"), platform::Value("en"));
    EXPECT_EQ(params.get("qzmsg"), platform::Value("0"));
    EXPECT_EQ(params.get("qzwifi"), platform::Value("true"));
    // The short version alone, without the bracketed part that getAdLibVersion adds.
    EXPECT_EQ(params.get("qzadlv"), platform::Value("1.8.5"));
    EXPECT_EQ(params.get("qzuid"), platform::Value(QZUtils::appUUID()));
    EXPECT_EQ(params.get("qzpuppy"), platform::Value("1"));

    EXPECT_EQ(QZAdManager::getKeywordsWithParams({{"qzw", "640"}}), "qzw:640");
    EXPECT_EQ(QZAdManager::getKeywordsWithParams({}), "");
    // Keys are not sorted and nothing is escaped: b stays before a, the space in "x y" is kept,
    // and the number 2 is written as plain digits.
    EXPECT_EQ(QZAdManager::getKeywordsWithParams({{"b", "x y"}, {"a", platform::Value(2)}}), "b:x y,a:2")
        << "the dictionary's order, values as they are";
    EXPECT_EQ(QZVannicAdManager::getKeywordsWithParams({{"qzw", "640"}}), "qzw:640");
}

TEST_F(AdConfigurationTest, TabletParametersAndTheDefaultBannerOfEachDevice) {
    struct Case {
        Kind kind;
        std::string name;
        int width, height;
        const char* platformName;
    };
    const Case cases[] = {
        {Kind::Phone, "tuftin-offline-320x50.jpg", 320, 50, "iPhone"},
        {Kind::RetinaPhone, "tuftin-offline-640x100.jpg", 640, 100, "iPhone"},
        {Kind::Pad, "tuftin-offline-728x90.jpg", 728, 90, "iPad"},
        {Kind::RetinaPad, "tuftin-offline-1456x180.jpg", 1456, 180, "iPad"},
    };
    for (const auto& c : cases) {
        // Nothing is reset between devices, so the image name and the parameters have to follow
        // the device current at each call.
        useDevice(c.kind);
        EXPECT_EQ(QZVannicAdManager::getQZAdDefaultImageNames(), std::vector<std::string>{c.name});
        auto image = imageNamed(c.name);
        ASSERT_NE(image, nullptr) << c.name << " is in the bundle";
        // Ties the bundled file to its name and to the request: the image's real pixel size must
        // equal the width and height sent as "qzw" and "qzh" for the same device.
        EXPECT_EQ(image->pixelWidth(), c.width) << c.name;
        EXPECT_EQ(image->pixelHeight(), c.height) << c.name;
        const auto params = QZAdManager::getAdRequestParams();
        EXPECT_EQ(params.get("qzw"), platform::Value(c.width)) << "pixels of the banner";
        EXPECT_EQ(params.get("qzh"), platform::Value(c.height));
        EXPECT_EQ(params.get("qzplatform"), platform::Value(c.platformName));
    }
}

TEST_F(AdConfigurationTest, TheDownloadIsReportedWithMaskZeroAndTheFamilysTrackerId) {
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    const auto phoneId = QZConvTracker::getInMobiAdTrackerId();
    ASSERT_TRUE(phoneId);
    EXPECT_TRUE(std::regex_match(*phoneId, guid)) << *phoneId;
    QZConvTracker::start();
    QZConvTracker::stop();
    // The order is part of the check: the mask comes before the init that carries the tracker id,
    // and the download goal comes last.
    EXPECT_EQ(tracker->calls(), (std::vector<std::string>{"mask 0", "init " + *phoneId, "goal download"}));

    useDevice(Kind::Pad);
    // Read again after the device change, without starting the tracker, to show that the id
    // follows the family at each call.
    const auto padId = QZConvTracker::getInMobiAdTrackerId();
    ASSERT_TRUE(padId);
    EXPECT_TRUE(std::regex_match(*padId, guid));
    EXPECT_NE(*padId, *phoneId);
}

TEST_F(AdConfigurationTest, TextMessageLinksAreReadFromTheSchemeOrAnHttpRedirectParameter) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"qzmsg://Play%20with%20me%21", "Play with me!"},
        {"qzmsg://", ""},
        {"http://r.example.invalid/c?id=4&redirectUrl=qzmsg%3A%2F%2FHi%2520there", "Hi there"},
        {"http://r.example.invalid/c?redirectUrl=http%3A%2F%2Fx&redirectUrl=qzmsg%3A%2F%2FB", "B"},
        {"http://r.example.invalid/c?redirectUrl=http%3A%2F%2Fstore", std::nullopt},
        {"https://r.example.invalid/c?redirectUrl=qzmsg%3A%2F%2FHi", std::nullopt},
        {"http://r.example.invalid/qzmsg://Hi", std::nullopt},
        {"QZMSG://Hi", std::nullopt},
    };
    for (const auto& [url, text] : cases)
        EXPECT_EQ(QZNews::getSmsMsgFromUrl(url), text) << url;
    EXPECT_TRUE(QZNews::canUseSmsView());
    // The answer must change at once, so it is asked of the message service at each call.
    sms->setCanSendText(false);
    EXPECT_FALSE(QZNews::canUseSmsView());
}

} // namespace
} // namespace ads_test
