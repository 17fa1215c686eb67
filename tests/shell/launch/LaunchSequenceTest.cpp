// The launch sequence's order and effects, the main scene in its navigation controller, and the
// switch to another app id.

#include "LaunchFixture.h"

#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/QZUINavigationController.h"

#include "ads/AdsGlobals.h"
#include "ads/banner/QZAdManager.h"
#include "ads/QZConvTracker.h"
#include "ads/QZVannicAdManager.h"
#include "character/MirrowViewController.h"
#include "character/TuftinCharacterStatus.h"
#include "marketing/news/PelmoraNews.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/analytics/QZFlurryIds.h"
#include "marketing/analytics/QZSessionCounter.h"
#include "marketing/RiduZoviRido.h"
#include "store/purchase/PurchasePacks.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "platform/ads/ConversionTrackerSimulator.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

class LaunchSequenceTest : public LaunchFixture {};

// What the delegate had when the grid's load was announced, at the start of the grid sequence.
struct AtGridLoad {
    bool observed = false;
    // Each flag starts as the opposite of what the test expects, so an observer that didn't run
    // can't pass for a correct answer.
    bool hadStatus = true;
    bool hadScene = true;
    bool hadProductPacks = true;
    bool hadSettings = false;
    platform::Dictionary gridParameters;
    std::int64_t launchCount = 0;
};

TEST_F(LaunchSequenceTest, GridLoadIsObservedBeforeTheStatusAndTheSceneExist) {
    AtGridLoad seen;
    // Registered before the launch because the notification is posted in the middle of it. By then
    // launch() has already built the delegate, so the calls to delegate() inside the observer
    // return the one being launched.
    platform::NotificationCenter::defaultCenter().addObserver("qzn_gridHasBeenLoaded", nullptr,
                                                              [&](const platform::Notification&) {
                                                                  seen.observed = true;
                                                                  seen.hadStatus = delegate()->characterStatus() != nullptr;
                                                                  seen.hadScene = delegate()->appViewController() != nullptr;
                                                                  // The cast asks for the app's own subclass: a plain
                                                                  // PurchasePacks object at this point still counts as
                                                                  // not having the product packs.
                                                                  seen.hadProductPacks =
                                                                      std::dynamic_pointer_cast<TuftinPurchasePacks>(
                                                                          PurchasePacks::sharedPacks()) != nullptr;
                                                                  seen.hadSettings = delegate()->settings() != nullptr;
                                                                  seen.gridParameters =
                                                                      RiduZoviRido::sharedRiduZoviRido()->optionalUrlParameters();
                                                                  seen.launchCount = QZSessionCounter::getCount();
                                                              });
    ASSERT_TRUE(launch());

    // An ASSERT, since the checks below would say nothing about the launch if the observer had not
    // run.
    ASSERT_TRUE(seen.observed) << "the observer is in place before the grid sequence posts";
    EXPECT_FALSE(seen.hadStatus);
    EXPECT_FALSE(seen.hadScene);
    EXPECT_FALSE(seen.hadProductPacks);
    EXPECT_TRUE(seen.hadSettings);
    // The session is counted before the grid sequence starts, so the first launch already reads 1
    // here and not 0.
    EXPECT_EQ(seen.launchCount, 1);
    // These values belong to child mode off and payments allowed;
    // GridParametersFollowChildModeAndPayments covers the other pair.
    EXPECT_EQ(seen.gridParameters.get("cm").asString(), "0");
    EXPECT_EQ(seen.gridParameters.get("iape").asString(), "true");

    // From here on the finished launch is checked: the status, the packs and the scene that were
    // absent at the announcement must exist now.
    EXPECT_TRUE(delegate()->gridHasBeenLoaded());
    EXPECT_TRUE(delegate()->didLaunchTheAppAfterExtract());
    EXPECT_TRUE(std::dynamic_pointer_cast<TuftinPurchasePacks>(PurchasePacks::sharedPacks()));
    EXPECT_TRUE(std::dynamic_pointer_cast<TuftinCharacterStatus>(delegate()->characterStatus()));
    EXPECT_TRUE(delegate()->canRegisterForPush());
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("APNRegResp2")) << "no push registration at first";

    // The scene at the root of a navigation controller with a hidden, black translucent bar.
    const auto nav = delegate()->navController();
    ASSERT_TRUE(nav);
    EXPECT_TRUE(showsMainScene());
    ASSERT_EQ(nav->viewControllers().size(), 1u);
    const auto scene = std::dynamic_pointer_cast<MirrowViewController>(nav->viewControllers().front());
    ASSERT_TRUE(scene);
    EXPECT_EQ(std::static_pointer_cast<platform::ViewController>(scene), delegate()->appViewController());
    EXPECT_EQ(scene->interfaceName(), "MirrowViewController");
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(nav->navigationBarStyle(), platform::NavigationController::BarStyle::BlackTranslucent);
    EXPECT_EQ(nav->delegate(), std::static_pointer_cast<platform::NavigationControllerDelegate>(delegate()));
    // The scene is cast to QZNewsDelegate first, because a base class part of an object can have
    // another address than the object. Both sides are then the same kind of pointer.
    EXPECT_EQ(PelmoraNews::sharedNews()->delegate().get(), static_cast<QZNewsDelegate*>(scene.get()));
    // The id stays empty until switchToAppID sets one.
    EXPECT_EQ(delegate()->currentAppID(), "");
}

TEST_F(LaunchSequenceTest, PlatformStepsAreTakenOnce) {
    auto tracker = std::make_shared<platform::ConversionTrackerSimulator>();
    // The tracker must be installed before the launch, which is when it is called.
    platform::Services::install<platform::ConversionTracker>(tracker);
    ASSERT_TRUE(launch());
    EXPECT_EQ(silenced_, 1) << "standard error and output are reopened once";
    EXPECT_TRUE(terminations_.empty());
    auto& app = platform::Application::shared();
    EXPECT_TRUE(app.isStatusBarHidden());
    EXPECT_FALSE(app.isNetworkActivityIndicatorVisible());
    // The whole list is compared, so a repeated, extra or reordered call fails as well. The
    // tracker id is read from the same getter instead of being written out here.
    EXPECT_EQ(tracker->calls(), (std::vector<std::string>{"mask 0", "init " + *QZConvTracker::getInMobiAdTrackerId(),
                                                          "goal download"}))
        << "the download is reported once";
    EXPECT_EQ(QZAdManager::getAdsSiteId("mopub_id"), QZVannicAdManager::getMoPubBannerId())
        << "the network ids are handed over";
    EXPECT_EQ(SharingGlobals::shared().facebookSessionManagersMade, 1);
    EXPECT_TRUE(delegate()->facebookSsoManager());
    const auto session = analytics_->session();
    EXPECT_EQ(session.startCount, 1);
    EXPECT_EQ(session.apiKey, QZFlurryIds::kPhoneKey);
    EXPECT_FALSE(session.reportsOnClose);
    EXPECT_FALSE(session.reportsOnPause);
    // The launch has to have noted a start for the news check; the exact moment is left open.
    EXPECT_GT(PelmoraNews::sharedNews()->newsCheckStart(), 0);
    EXPECT_FALSE(PelmoraNews::sharedNews()->waitLongerAtStartup());
}

TEST_F(LaunchSequenceTest, AnotherMarketingLibraryVersionStopsTheProgram) {
    // The version must match exactly. "2.9.50" starts with the accepted "2.9.5" and still stops
    // the program, so a comparison of prefixes would fail here, and an empty version is refused
    // too.
    const struct {
        const char* version;
        bool stops;
    } cases[] = {{"2.9.5", false}, {"2.9.4", true}, {"2.9.50", true}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The recorder keeps adding up over the rows, so it is emptied to make the count of 1
        // belong to this row.
        terminations_.clear();
        if (c.stops) {
            EXPECT_THROW(TuftinAppDelegate::checkLibVersion(c.version), platform::TerminateCalled);
            EXPECT_EQ(terminations_.size(), 1u);
        } else {
            EXPECT_NO_THROW(TuftinAppDelegate::checkLibVersion(c.version));
            EXPECT_TRUE(terminations_.empty());
        }
    }
}

TEST_F(LaunchSequenceTest, GridParametersFollowChildModeAndPayments) {
    const struct {
        bool childMode;
        bool canPay;
        const char* cm;
        const char* iape;
    } cases[] = {{false, true, "0", "true"}, {true, false, "1", "false"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cm);
        // The parameters live in shared marketing state. Without this reset the second row could
        // read what the first launch left there.
        resetMarketingStateForTesting();
        // Child mode and the payment answer are set before the launch, because the parameters are
        // already filled in when the grid load is announced.
        QZSettingsController::settingChildMode()->setValue(c.childMode);
        store_->setCanMakePayments(c.canPay);
        // A new delegate for each row, since delegate() would hand back the one launched before.
        // It is launched directly and needs its window set by hand.
        auto fresh = TuftinAppDelegate::create();
        fresh->setWindow(window());
        ASSERT_TRUE(fresh->launchTheApp(platform::Application::shared(), {}));
        const auto& parameters = RiduZoviRido::sharedRiduZoviRido()->optionalUrlParameters();
        EXPECT_EQ(parameters.get("cm").asString(), c.cm);
        EXPECT_EQ(parameters.get("iape").asString(), c.iape);
    }
}

TEST_F(LaunchSequenceTest, ClearLoginDataLogsOutOnceAndIsCleared) {
    // The flag is a request for one launch: that launch logs out of both services and sets it back
    // to false, so the next one would not log out again.
    platform::UserDefaults::standard().setBool("clear_login_data", true);
    ASSERT_TRUE(launch());
    EXPECT_EQ(SharingGlobals::shared().facebookSessionClears, 1);
    EXPECT_EQ(SharingGlobals::shared().youTubeLogouts, 1);
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("clear_login_data"));
}

TEST_F(LaunchSequenceTest, PushRegistrationWaitsForTheSecondLaunch) {
    // An earlier launch was counted, and its grid carries the push registration address.
    writeDocument("bversion.txt", kBundleVersion);
    platform::Dictionary grid;
    grid.set("pnp", "https://push.example.com/register");
    writeDocument("Grid2.json", platform::Json::serialize(platform::Value(grid)));
    // The stored count of 1 stands for the earlier launch. This launch raises it to 2, and that is
    // when the registration is made.
    platform::UserDefaults::standard().setInteger("qzer_sct", 1);

    ASSERT_TRUE(launch());
    EXPECT_EQ(QZSessionCounter::getCount(), 2);
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("APNRegResp2"));
}

TEST_F(LaunchSequenceTest, SwitchingAppIdsRebuildsTheSceneInTheSameNavigationController) {
    using Slide = platform::NavigationController::Slide;
    // The match with "Nivel" ignores case, so its three spellings pop, while another id and the
    // empty one push.
    const struct {
        const char* id;
        Slide slide;
    } cases[] = {{"nivel", Slide::Pop},
                 {"NIVEL", Slide::Pop},
                 {"Nivel", Slide::Pop},
                 {"other", Slide::Push},
                 {"", Slide::Push}};
    ASSERT_TRUE(launch({}));
    const auto nav = delegate()->navController();
    // The rows run one after another on the same navigation controller, so each one starts from
    // the scene the previous switch built.
    for (const auto& [id, slide] : cases) {
        SCOPED_TRACE(id);
        // A screen pushed over the scene, as a game would be.
        auto pushed = platform::ViewController::create();
        // Pushed without animation, which puts a second screen on the stack before the switch.
        nav->pushViewController(pushed, false);
        // Set in each row so that the check for an empty start address further down proves the
        // switch cleared it.
        delegate()->setStartUrl("qztuftin://info/web");
        // Holding the old scene keeps it alive, so the new one can't be given the same address and
        // the comparison below stays meaningful.
        const auto old = delegate()->appViewController();

        TuftinAppDelegate::switchToAppID(std::string(id));
        // "Nivel" puts the new scene under the old top and pops that away; any other id slides
        // the new scene in over it.
        EXPECT_EQ(nav->lastTransition(), (platform::NavigationController::Transition{slide, true}));
        runFor(1); // the animated transitions end

        EXPECT_EQ(delegate()->navController(), nav);
        const auto scene = delegate()->appViewController();
        EXPECT_NE(scene, old);
        ASSERT_EQ(nav->viewControllers().size(), 1u);
        EXPECT_EQ(nav->viewControllers().front(), scene);
        EXPECT_EQ(pushed->navigationController(), nullptr) << "the top screen is gone";
        // The id is kept as it was passed: "NIVEL" stays in capitals although it matched without
        // regard to case.
        EXPECT_EQ(delegate()->currentAppID(), id);
        EXPECT_FALSE(delegate()->startUrl());
        // The news must report to the new scene. The pointer here is a plain view controller, so a
        // dynamic_cast is needed to reach its QZNewsDelegate part.
        EXPECT_EQ(PelmoraNews::sharedNews()->delegate().get(), dynamic_cast<QZNewsDelegate*>(scene.get()));
    }
}

} // namespace
