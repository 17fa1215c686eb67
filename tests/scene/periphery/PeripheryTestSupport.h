#pragma once

// The scene fixture with what news, prompts, links and ads need: the scene as the application
// delegate's main scene, an ad simulator installed in Services, a grid document the test writes,
// and the telemetry queue to read: reports go to a reporting address that nothing listens on,
// while the device is offline, so they stay queued.

#include "SceneTestSupport.h"

#include "ads/AdsGlobals.h"
#include "ads/banner/QZAdView.h"
#include "ads/premium/QZPremiumAdManager.h"
#include "app/hosts/TuftinSceneHost.h"
#include "marketing/news/PelmoraNews.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/analytics/QZEventReporting.h"
#include "marketing/analytics/QZSessionCounter.h"
#include "shell/net/NetworkStateTesting.h"
#include "shell/VessioAppDelegate.h"

#include "platform/ads/AdSimulator.h"
#include "platform/core/Format.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/foundation/Services.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/testing/servers/LoopbackHttpServer.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/ui/controllers/ViewController.h"

namespace scene_test {

// The base scene with the state the news rules look at made reachable.
class PeripheryScene : public TestScene {
public:
    bool introAnimationInProgress() override { return introAnimation; }
    bool isRichMediaFloaterAdPos(const std::string& position) override {
        return position == "floater" || position == "qz_ad_pos_idle_anims";
    }
    // The positions the tests' premium ads name.
    std::optional<std::vector<std::string>> getRichMediaAdHtmlSearchQueries() override {
        return std::vector<std::string>{"qz_ad_pos_idle_anims", "floater", "main", "other"};
    }
    void PelmoraNewsWillShow() override { ++newsWillShowCalls; }
    void setShownByNavigationController(bool shown) { wasShownByNavigationController_ = shown; }
    void setShowingMicPopup(bool showing) { isShowingMicPopup_ = showing; }

    bool introAnimation = false;
    int newsWillShowCalls = 0;
};

// A screen with a class name of its own, such as the info screen.
class NamedScreen : public platform::ViewController {
public:
    std::string className() const override { return "QZInfoViewController"; }
};

// A telemetry report as the queue holds it.
struct QueuedReport {
    std::string type;
    std::optional<std::string> newsId;
    std::optional<std::string> reason;
    std::optional<std::string> desc;
    friend bool operator==(const QueuedReport&, const QueuedReport&) = default;
};

class PeripheryTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        TuftinSceneHost::install();
        platform::Services::install<platform::AdService>(ads);
        seedAnsweredPrompt();
    }
    void TearDown() override {
        scene.reset();
        periphery.reset();
        AdsGlobals::resetForTesting();
        platform::Services::reset();
        resetShellNetworkStateForTesting();
        SceneTest::TearDown();
    }

    // The scene built, shown by the navigation controller and the delegate's main scene.
    std::shared_ptr<PeripheryScene> showPeripheryScene(bool shownByNavigation = true) {
        periphery = VessioViewController::create<PeripheryScene>();
        scene = periphery;
        VessioAppDelegate::getDelegate()->setAppViewController(periphery);
        // As the launch does: the main scene is the news delegate.
        PelmoraNews::sharedNews()->setDelegate(periphery);
        if (shownByNavigation)
            periphery->navigationControllerDidShowMe();
        window()->setRootViewController(periphery);
        runFor(0.05);
        return periphery;
    }

    static void writeGrid(const platform::Dictionary& document) {
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(),
                                                              platform::Json::serialize(platform::Value(document))));
    }
    // A grid group whose items have these ids and titles, in this order.
    static platform::Value gridGroup(const std::vector<std::string>& titles) {
        platform::Array items;
        for (std::size_t i = 0; i < titles.size(); ++i)
            items.push_back(platform::Dictionary{
                {"friendId", titles[i]}, {"title", titles[i]}, {"position", std::to_string(i)}});
        return platform::Dictionary{{"id", "g"}, {"appGroupItems", std::move(items)}};
    }
    static platform::Data pngBytes(int side) {
        const std::string png = platform::testing::MakerServer::squarePng(side);
        return platform::Data(png.begin(), png.end());
    }
    // A native item with its picture stored as a fresh grid leaves it, in a run after the first
    // (the item asks for no network: the fixture is offline).
    static void makeNewsPending(const std::string& id = "n1") {
        ASSERT_TRUE(platform::PropertyList::writeFile(
            QZNews::newsSplashFilePath(),
            platform::Value(platform::Dictionary{{"newsId", id}, {"title", "Hello"}, {"timestamp", "10"},
                                                 {"requiredConnectivity", "none"}}),
            platform::PropertyList::Format::Xml));
        ASSERT_TRUE(platform::FileSystem::writeFileAtomically(
            QZNews::newsSplashImagePath(), pngBytes(194)));
        auto& defaults = platform::UserDefaults::standard();
        if (defaults.integerForKey("qzer_sct") < 2)
            defaults.setInteger("qzer_sct", 2);
    }

    // A grid with a reporting address and a counted launch, which starts the queue's session.
    static void startReporting() {
        resetShellNetworkStateForTesting();
        platform::Services::install<platform::ReachabilityBackend>(
            std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::None));
        writeGrid({{"reportingUrl", platform::format("http://127.0.0.1:%d/report",
                                                     platform::testing::LoopbackHttpServer::closedPort())},
                   {"adRichMediaTimespan", "30"}});
        QZSessionCounter::increaseCount();
        ASSERT_NE(QZEventReporting::sharedReporter(), nullptr);
    }
    static std::vector<QueuedReport> telemetry() {
        std::vector<QueuedReport> reports;
        auto reporter = QZEventReporting::sharedReporter();
        if (!reporter || !reporter->eventsToSend())
            return reports;
        auto text = [](const platform::Dictionary& params, const char* key) -> std::optional<std::string> {
            if (const auto* value = params.find(key); value && value->string())
                return *value->string();
            return std::nullopt;
        };
        for (const auto& item : *reporter->eventsToSend())
            reports.push_back({item->type(), text(item->params(), "newsId"), text(item->params(), "reason"),
                               text(item->params(), "desc")});
        return reports;
    }
    std::shared_ptr<platform::ViewController> presented() const {
        return periphery ? periphery->presentedViewController() : nullptr;
    }
    bool bannerVisible() const {
        auto banner = periphery ? periphery->bannerAd() : nullptr;
        return banner && !banner->isHidden() && banner->superview();
    }

    std::shared_ptr<platform::AdSimulator> ads = std::make_shared<platform::AdSimulator>();
    std::shared_ptr<PeripheryScene> periphery;
};

} // namespace scene_test
