#include "ScreensFixture.h"

#include "shell/net/QZAppUrlUtils.h"
#include "shell/VessioAppDelegate.h"

#include "platform/foundation/data/Url.h"

#include <gtest/gtest.h>

namespace {

TEST(AppUrlRouterTest, RoutesByHostWhateverTheScheme) {
    struct Case {
        const char* url;
        bool valid;
        bool opens;
        bool runsBlock;
        std::optional<std::string> item;
    };
    const Case cases[] = {
        {"tuftin://info/web", true, true, true, "web"},
        {"other-scheme://info/shop", true, true, true, "shop"},
        {"tuftin://info", true, true, true, std::nullopt},
        {"tuftin://info/", true, true, true, std::nullopt},
        {"tuftin://info/howtoplay/more", true, true, true, "howtoplay"},
        {"tuftin://purchase/pack7", true, true, false, "pack7"},
        {"http://purchase", true, true, false, std::nullopt},
        {"tuftin://settings/web", false, false, false, "web"},
        {"tuftin://INFO/web", false, false, false, "web"},
        {"tuftin:info/web", false, false, false, "web"},
        {"tuftin:///info", false, false, false, "info"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto url = platform::Url::parse(c.url);
        ASSERT_TRUE(url);
        EXPECT_EQ(QZAppUrlUtils::isValidAppUrl(*url), c.valid);
        EXPECT_EQ(QZAppUrlUtils::itemOfAppUrl(*url), c.item);
        // Declared inside the loop so the count starts at zero for each case; a refused link must
        // leave it there.
        int blockRuns = 0;
        EXPECT_EQ(QZAppUrlUtils::openAppUrl(*url, nullptr, [&] { ++blockRuns; }), c.opens);
        EXPECT_EQ(blockRuns, c.runsBlock ? 1 : 0);
    }
}

TEST(AppUrlRouterTest, InfoRouteWithoutBlockStillOpens) {
    auto url = platform::Url::parse("tuftin://info/web");
    ASSERT_TRUE(url);
    EXPECT_TRUE(QZAppUrlUtils::openAppUrl(*url, nullptr, {}));
}

class SceneStandIn : public platform::ViewController, public QZAppUrlPurchaseTarget {
public:
    void openPurchaseAndBuyPack(const std::optional<std::string>& packId,
                                std::function<void()> completion) override {
        // Kept in call order, with nullopt stored too, so a purchase link without a pack still
        // leaves an entry.
        packs.push_back(packId);
        hadCompletion = static_cast<bool>(completion);
    }
    std::vector<std::optional<std::string>> packs;
    // Holds the answer for the latest call only.
    bool hadCompletion = false;
};

class AppUrlSceneTest : public ScreensFixture {};

TEST_F(AppUrlSceneTest, PurchaseAsksTheMainSceneForThePackWithoutCompletion) {
    auto scene = std::make_shared<SceneStandIn>();
    VessioAppDelegate::getDelegate()->setAppViewController(scene);
    int blockRuns = 0;
    for (const char* text : {"tuftin://purchase/pack7", "tuftin://purchase"}) {
        auto url = platform::Url::parse(text);
        ASSERT_TRUE(url);
        EXPECT_TRUE(QZAppUrlUtils::openAppUrl(*url, scene, [&] { ++blockRuns; }));
    }
    EXPECT_EQ(scene->packs, (std::vector<std::optional<std::string>>{"pack7", std::nullopt}));
    EXPECT_FALSE(scene->hadCompletion);
    EXPECT_EQ(blockRuns, 0);
}

} // namespace
