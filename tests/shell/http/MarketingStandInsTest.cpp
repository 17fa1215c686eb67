/*
 * Checks the URL scheme, version and ping parameters derived from the main bundle's property list,
 * and the shared grid and news objects. Each test first calls useInfo to write an Info.plist and
 * point the main bundle at it, then calls the static getters. Shared objects and paths outlive a
 * single test, so TearDown puts them back; no server is involved.
 */
#include "marketing/MarketingState.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/news/QZNews.h"

#include "shell/foundation/QZUtils.h"
#include "shell/ShellState.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/security/Keychain.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

namespace shell_http_test {
namespace {

class MarketingStandInsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Sandbox::setHome(scratch.file("home"));
        platform::Keychain::setDirectory(scratch.file("keychain"));
    }
    void TearDown() override {
        // Without this the debug mode and the replaced grid of one test would still be there for
        // the next.
        resetMarketingStateForTesting();
        resetShellStateForTesting();
        platform::Keychain::resetForTesting();
        platform::UserDefaults::resetStandard();
        platform::Bundle::resetMain();
        platform::Sandbox::setHome(platform::Sandbox::defaultHome());
    }
    // The scratch folder itself serves as the bundle. A test may call this repeatedly: each call
    // overwrites the file and sets the path again, and the getters are expected to give the new
    // values.
    void useInfo(platform::Dictionary info) {
        platform::PropertyList::writeFile(scratch.file("Info.plist"), info,
                                          platform::PropertyList::Format::Xml);
        platform::Bundle::setMainPath(scratch.path().string());
    }

    platform::testing::ScratchFolder scratch;
};

TEST_F(MarketingStandInsTest, AppUrlSchemeComesFromTheFirstUrlType) {
    using platform::Array;
    using platform::Dictionary;
    struct Case {
        const char* name;
        Array types;
        std::optional<std::string> scheme;
    };
    // In these rows a "qz" scheme wins even when listed last, then comes the first one that is not
    // "fb", and then the bundle identifier. "other" precedes "qzapp" in the first row and still
    // loses.
    const Case cases[] = {
        {"qz first", Array{Dictionary{{"CFBundleURLSchemes", Array{"fb1", "other", "qzapp"}}}}, "qzapp"},
        {"not fb", Array{Dictionary{{"CFBundleURLSchemes", Array{"fb1", "other"}}}}, "other"},
        {"only fb", Array{Dictionary{{"CFBundleURLSchemes", Array{"fb1"}}}}, "com.example.app"},
        {"second type ignored",
         Array{Dictionary{{"CFBundleURLSchemes", Array{"fb1"}}},
               Dictionary{{"CFBundleURLSchemes", Array{"qzb"}}}},
         "com.example.app"},
        {"no types", Array{}, "com.example.app"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useInfo({{"CFBundleIdentifier", "com.example.app"},
                 {"CFBundleURLTypes", c.types},
                 {"CFBundleVersion", "7"}});
        EXPECT_EQ(QZAppsGridItem::getAppURLScheme(), c.scheme);
        EXPECT_EQ(QZAppsGridItem::getAppVersion(), "7");
    }
    // Without an identifier there is nothing to fall back on: the scheme has no value, while the
    // version is an empty string.
    useInfo({});
    EXPECT_EQ(QZAppsGridItem::getAppURLScheme(), std::nullopt);
    EXPECT_EQ(QZAppsGridItem::getAppVersion(), "");
}

TEST_F(MarketingStandInsTest, SharedObjectsAndPingParameters) {
    useInfo({{"CFBundleIdentifier", "com.example.app"}, {"CFBundleVersion", "2.0"}});
    EXPECT_EQ(QZAppsGrid::sharedAppsGrid()->appsGridRefreshInterval(), 86400);
    EXPECT_EQ(QZAppsGrid::sharedAppsGrid(), QZAppsGrid::sharedAppsGrid());
    EXPECT_FALSE(QZNews::sharedNews()->debugMode());
    platform::Dictionary params = QZAppsGrid::genericProxyPingParams();
    // Compared as a vector, so the order of the keys counts as well.
    EXPECT_EQ(params.keys(), (std::vector<std::string>{"appname", "v", "dm", "uid"}));
    EXPECT_EQ(params.get("appname").asString(), "com.example.app");
    EXPECT_EQ(params.get("v").asString(), "2.0");
    EXPECT_EQ(params.get("dm").asString(), "0");
    EXPECT_EQ(params.get("uid").asString(), QZUtils::appUUID());
    // Needed besides the comparison above, which two empty strings would also pass.
    EXPECT_FALSE(params.get("uid").asString().empty());
    // The parameters are built anew on each call, so the changed mode shows at once.
    QZNews::sharedNews()->setDebugMode(true);
    EXPECT_EQ(QZAppsGrid::genericProxyPingParams().get("dm").asString(), "1");

    auto mine = std::make_shared<QZAppsGrid>();
    QZAppsGrid::setSharedAppsGrid(mine);
    EXPECT_EQ(QZAppsGrid::sharedAppsGrid(), mine);
}

} // namespace
} // namespace shell_http_test
