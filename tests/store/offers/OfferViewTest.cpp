// The offer screen over a window: its code-made parts, the name with entities decoded, refresh
// over a pack's offers, a tap anywhere installing, a grid offer kept pending with the screen open,
// and the offer wall's notices only while refreshing.

#include "OffersFixture.h"

#include "store/offers/AppCircleOfferView.h"
#include "store/purchase/PurchasePack.h"

#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace offers_test {
namespace {

// Offers are built in memory, given to an offer screen directly or inside a pack, and the screen
// is presented on a real window so that taps go through normal hit testing. Each tap drains the
// main loop before the test looks at the result. The checks then read the screen's outlets, the
// URLs caught by the recording opener and the offer objects owned by the character status. That
// status is shared between screen and test, which lets a test play the offer wall and send its
// notices by hand.
std::shared_ptr<AppCircleOffer> offerNamed(const std::string& name, const std::string& url) {
    auto offer = std::make_shared<AppCircleOffer>();
    offer->appName = name;
    offer->referralUrl = url;
    const std::string png = MakerServer::squarePng(57);
    // The icon is decoded from real PNG bytes, so the screen has an actual picture to show in its
    // icon view.
    offer->appIcon = platform::Image::decode(platform::Data(png.begin(), png.end()));
    return offer;
}

class OfferViewTest : public OffersFixture {
protected:
    // The base set-up comes first because it chooses the home, bundle and device. The status is
    // saved to an archive and loaded again, so it needs that home to be in place.
    void SetUp() override {
        OffersFixture::SetUp();
        window = platform::Window::create();
        window->setRootViewController(std::make_shared<platform::ViewController>());
        window->makeKeyAndVisible();
        status = decodedStatus();
    }
    // The screen and window are released before the base class resets the UI state and the
    // services they were built on.
    void TearDown() override {
        screen.reset();
        window.reset();
        OffersFixture::TearDown();
    }
    // Presented as the shop presents it.
    void present(std::shared_ptr<AppCircleOffer> offer, std::shared_ptr<PurchasePack> pack) {
        screen = AppCircleOfferView::create(offer, deviceKind() == platform::DeviceProfile::Kind::RetinaPad);
        screen->setStatus(status);
        // The name set here is the reward: it comes back as c_rewardtype in the opened URL and as
        // the wall's pending reward. Screens opened from a pack alone get none.
        if (offer)
            screen->setCookies("freetoothpastepack");
        screen->setPack(std::move(pack));
        window->rootViewController()->presentViewController(screen, false);
        runUntilIdle();
    }
    // The offers keep the order given, which is the order refresh steps through.
    std::shared_ptr<PurchasePack> packWith(std::vector<std::shared_ptr<AppCircleOffer>> offers) {
        auto pack = PurchasePack::packWithId("twoForOne", 0, 0);
        pack->setPrice(1.99f);
        pack->setOffersArray(PurchasePack::Offers(offers.begin(), offers.end()));
        return pack;
    }
    // Runs the queued work to its end, so opened URLs and dismissals can be checked straight after
    // the call.
    void tap(platform::Point at) {
        platform::tapAt(window, at);
        runUntilIdle();
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<TuftinCharacterStatus> status;
    // Hides the base fixture's member of the same name, the pending-rewards screen that its set-up
    // registers. In this class and its tests, screen means the offer view.
    std::shared_ptr<AppCircleOfferView> screen;
};

TEST_F(OfferViewTest, CodeMadePartsAndTheDecodedName) {
    present(offerNamed("Cats &amp; Dogs &#8211; &lt;Free&gt; &bogus; &#xD800;", "http://o.test/a"), nullptr);
    EXPECT_EQ(screen->layout(), "AppCircleOfferView");
    // Named and numeric entities are decoded: 8211 is hexadecimal 2013, the en dash. An unknown
    // name stays as written, and so does D800, half of a surrogate pair and not a character by
    // itself.
    EXPECT_EQ(screen->offerLblTitle()->text(), "Cats & Dogs \u2013 <Free> &bogus; &#xD800;");
    EXPECT_TRUE(screen->offerIcon()->image());
    EXPECT_TRUE(screen->offerIcon()->clipsToBounds());
    EXPECT_EQ(screen->offerIcon()->cornerRadius(), 10.0);
    EXPECT_EQ(screen->offerIcon()->borderWidth(), 2.0);
    EXPECT_TRUE(screen->adView()->isHidden());
    EXPECT_TRUE(screen->btnRefresh()->isHidden()) << "nothing to refresh to";
    EXPECT_TRUE(screen->spinRefresh()->isHidden());
    // The spinner shares the button's centre, so it can take the button's place while a refresh
    // runs.
    EXPECT_EQ(screen->spinRefresh()->center(), screen->btnRefresh()->frame().center());

    // Front to back: refresh, spinner, close, install button, then the refresh shield and the
    // full-screen install button over every other outlet.
    const auto& subviews = screen->view()->subviews();
    // Stops the test here if there are too few views; n is unsigned, so n - 6 would otherwise wrap
    // round to a huge index.
    ASSERT_GE(subviews.size(), 6u);
    const auto n = subviews.size();
    // Subviews are stored back to front, so the last one is on top and gets first chance at a tap.
    EXPECT_EQ(subviews[n - 1], screen->btnRefresh());
    EXPECT_EQ(subviews[n - 2], screen->spinRefresh());
    EXPECT_EQ(subviews[n - 3], screen->btnClose());
    EXPECT_EQ(subviews[n - 4], screen->offerBtn());
    // This full-screen install button lies just beneath the shield, so a tap where the refresh
    // button is hidden ends at the shield and installs nothing.
    EXPECT_EQ(subviews[n - 6]->frame(), platform::Rect::make(0, 0, 320, 480));
    EXPECT_EQ(subviews[n - 5]->frame(), screen->btnRefresh()->frame());
    EXPECT_EQ(screen->supportedInterfaceOrientations(), platform::kOrientationMaskPortrait);

    auto badge = platform::View::create(platform::Rect::make(10, 20, 40, 20));
    AppCircleOfferView::setRoundedView(*badge, 30);
    // The old centre is (10 + 40/2, 20 + 20/2) = (30, 30). A side of 30 puts the origin at (15,
    // 15), and a radius of half the side makes a circle.
    EXPECT_EQ(badge->frame(), platform::Rect::make(15, 15, 30, 30)) << "a square around the old centre";
    EXPECT_EQ(badge->cornerRadius(), 15);
}

TEST_F(OfferViewTest, ATapAnywhereInstallsThroughTheOffersObjectWithTheScreensCookies) {
    present(offerNamed("A", "http://o.test/a"), nullptr);
    const auto cookies = *screen->flurryOfferCookies();
    EXPECT_EQ(cookies.keys(), (std::vector<std::string>{"rewardtype", "amount", "timestamp"}));
    tap({160, 300}); // the description: no outlet of its own reacts
    ASSERT_EQ(opened().size(), 1u);
    // The cookies follow in their key order, each with the prefix c_. The timestamp is the
    // fixture's fixed clock written with three decimals.
    EXPECT_EQ(opened()[0], "http://o.test/a?c_rewardtype=freetoothpastepack&c_amount=1&c_timestamp=415706400.000");
    // The same timestamp text is recorded as the install's key, so the URL and the stored record
    // can be matched.
    EXPECT_EQ(status->appCircleOffers()->installTimestampKeys(), std::set<std::string>{"415706400.000"});
    tap(screen->offerBtn()->frame().center());
    EXPECT_EQ(opened().size(), 2u);
    tap(screen->btnRefresh()->frame().center()); // hidden refresh: the shield takes it
    EXPECT_EQ(opened().size(), 2u);
    EXPECT_EQ(window->rootViewController()->presentedViewController(), screen);
}

TEST_F(OfferViewTest, RefreshCyclesThroughThePacksOffers) {
    auto pack = packWith({offerNamed("A", "http://a.test"), offerNamed("B", "http://b.test"),
                          offerNamed("C", "http://c.test")});
    present(nullptr, pack);
    EXPECT_FALSE(screen->btnRefresh()->isHidden());
    // Both lists start with what is shown before any tap. Three taps on three offers then give 0,
    // 1, 2, 0, the last one wrapping to the start.
    std::vector<int> indexes{screen->purchasePackOfferIndex()};
    std::vector<std::string> names{screen->offerLblTitle()->text()};
    for (int i = 0; i < 3; ++i) {
        tap(screen->btnRefresh()->frame().center());
        indexes.push_back(screen->purchasePackOfferIndex());
        names.push_back(screen->offerLblTitle()->text());
    }
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "A"}));
    EXPECT_TRUE(opened().empty()) << "refresh never installs";
}

TEST_F(OfferViewTest, AGridOfferIsKeptPendingAndTheScreenStays) {
    auto gridOffer = offerNamed("Grid app", "http://grid.test/get");
    // This flag sends the install to the grid's pending list; the status's own install timestamps
    // stay empty, as the last check shows.
    gridOffer->isAppsGridOffer = true;
    gridOffer->appId = "otherapp";
    present(nullptr, packWith({gridOffer}));
    tap({160, 300});
    EXPECT_EQ(opened(), std::vector<std::string>{"http://grid.test/get"}) << "no cookies on a grid offer";
    EXPECT_TRUE(AppsGridOffers::sharedOffers()->hasPendingOffers());
    // Read back from the analytics log in the temporary home: one tap writes the event once.
    EXPECT_EQ(platform::testing::loggedEventCount(platform::Sandbox::home(), "InAppPurchase2for1Started"), 1);
    EXPECT_EQ(window->rootViewController()->presentedViewController(), screen);
    EXPECT_TRUE(status->appCircleOffers()->installTimestampKeys()->empty());
}

TEST_F(OfferViewTest, TheWallsNoticesCountOnlyWhileRefreshing) {
    auto wallOffer = offerNamed("Wall A", "http://wall.test/a");
    wallOffer->isTapJoyOffer = true;
    present(wallOffer, nullptr);
    EXPECT_FALSE(screen->btnRefresh()->isHidden()) << "a wall offer can always be refreshed";

    const auto stray = offerNamed("Stray", "http://wall.test/s");
    stray->isTapJoyOffer = true;
    status->tapJoyOffers()->postLoadingOffersSuccess(stray);
    EXPECT_EQ(screen->offerLblTitle()->text(), "Wall A") << "not refreshing: ignored";

    // Starts the wait for the wall. While it lasts the button is hidden behind the spinner; a
    // failure notice ends the wait and brings the button back.
    tap(screen->btnRefresh()->frame().center());
    EXPECT_TRUE(screen->spinRefresh()->isAnimating());
    EXPECT_TRUE(screen->btnRefresh()->isHidden());
    status->tapJoyOffers()->didFailWithMessage("none");
    EXPECT_FALSE(screen->spinRefresh()->isAnimating());
    EXPECT_FALSE(screen->btnRefresh()->isHidden());

    // The failure ended the previous wait, so a new refresh is needed before the next offer is
    // accepted.
    tap(screen->btnRefresh()->frame().center());
    const auto next = offerNamed("Wall B", "http://wall.test/b");
    next->isTapJoyOffer = true;
    status->tapJoyOffers()->notifyNewOfferAvailable(next);
    EXPECT_EQ(screen->offerLblTitle()->text(), "Wall B");
    EXPECT_FALSE(screen->spinRefresh()->isAnimating());

    // Installing a wall offer goes through the wall, and its spent points pay once.
    tap({160, 300});
    // The URL is that of the offer now on screen, not the one the screen was opened with.
    EXPECT_EQ(opened(), std::vector<std::string>{"http://wall.test/b"});
    EXPECT_EQ(status->tapJoyOffers()->lastPendingReward(), "freetoothpastepack");
    // Read after the install tap, so the difference covers just the two notices. The first pays
    // the pending reward of 1 and the second finds nothing left to pay.
    const int before = status->toothpasteCount();
    status->tapJoyOffers()->gotTapJoyPointsSpentSuccess();
    status->tapJoyOffers()->gotTapJoyPointsSpentSuccess();
    EXPECT_EQ(status->toothpasteCount(), before + 1);
}

TEST_F(OfferViewTest, CloseDismissesTheScreen) {
    present(offerNamed("A", "http://o.test/a"), nullptr);
    // The close button lies above the full-screen install button, so this tap dismisses the screen
    // without opening a URL.
    tap(screen->btnClose()->frame().center());
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
    EXPECT_TRUE(opened().empty());
}

// The base set-up and present() both ask deviceKind(), so this one override changes the current
// device and the screen's tablet flag together.
class TabletOfferViewTest : public OfferViewTest {
protected:
    platform::DeviceProfile::Kind deviceKind() const override { return platform::DeviceProfile::Kind::RetinaPad; }
};

TEST_F(TabletOfferViewTest, TabletLayoutRoundsTheIconMore) {
    present(offerNamed("A", "http://o.test/a"), nullptr);
    EXPECT_EQ(screen->layout(), "AppCircleOfferViewIpad");
    // Corner radius and border are twice the phone's 10 and 2.
    EXPECT_EQ(screen->offerIcon()->cornerRadius(), 20.0);
    EXPECT_EQ(screen->offerIcon()->borderWidth(), 4.0);
    // The tablet also allows the upside-down portrait position, which the phone screen does not.
    EXPECT_EQ(screen->supportedInterfaceOrientations(),
              platform::kOrientationMaskPortrait | platform::kOrientationMaskPortraitUpsideDown);
}

} // namespace
} // namespace offers_test
