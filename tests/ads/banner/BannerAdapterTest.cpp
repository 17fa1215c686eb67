// What the adapters ask of their networks: keys, keywords, child tags, the Nexage client, sizes,
// re-reports and the Millennial Media notifications.

#include "BannerFixture.h"

#include "ads/AdsGlobals.h"
#include "ads/networks/QZAdAdapterAdMob.h"
#include "ads/networks/QZAdAdapterAdam.h"
#include "ads/networks/QZAdAdapterDoMob.h"
#include "ads/networks/QZAdAdapterInMobi.h"
#include "ads/networks/QZAdAdapterMMedia.h"
#include "ads/networks/QZAdAdapterMoPub.h"
#include "ads/networks/QZAdAdapterNexage.h"
#include "ads/networks/QZAdAdapteriAds.h"
#include "ads/banner/QZAdManager.h"

#include "platform/ads/AdNetworkBanner.h"

#include <algorithm>

namespace ads_test {
namespace {

using platform::AdOutcome;

// An adapter's delegate that counts the reports.
class CountingAdapterDelegate : public QZAdAdapterDelegate {
public:
    // The counters only go up, so a test compares totals since the fixture was made, not since its
    // last step.
    void QZAdDidLoad(QZBaseAdAdapter&) override { ++loaded; }
    void QZAdDidFailToLoad(QZBaseAdAdapter&, const std::optional<platform::Error>&) override { ++failed; }
    void QZAdWillPresentModalView(QZBaseAdAdapter&) override { ++presented; }
    void QZAdDidDismissModalView(QZBaseAdAdapter&) override { ++dismissed; }
    std::shared_ptr<platform::ViewController> QZAdRootViewControllerForAdAdapter(QZBaseAdAdapter&) override {
        // The adapters under test get no controller to present from; modal views show only as the
        // counts of presented and dismissed.
        return nullptr;
    }
    bool QZIsBottomAdPosition(QZBaseAdAdapter&) override { return false; }
    std::optional<std::vector<std::string>> QZAdDefaultImageNames(QZBaseAdAdapter&) override { return {}; }
    void QZAdDefaultAction(QZBaseAdAdapter&) override {}
    std::optional<platform::Dictionary> QZAdRequestParameters(QZBaseAdAdapter&) override { return {}; }
    bool QZAdRequestIsChildDirected(QZBaseAdAdapter&) override { return childDirected; }

    int loaded = 0, failed = 0, presented = 0, dismissed = 0;
    bool childDirected = false;
};

class BannerAdapterTest : public BannerFixture {
protected:
    // Compares the whole recorded text, so a call must be given with its arguments, such as
    // "adSize 15". It searches the network's full history: a check that something was not called
    // has to come before the step that causes it.
    bool called(const std::string& network, const std::string& call) const {
        auto calls = ads->sdkCalls(network);
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Returns the keywords of the index-th MoPub request, counted from 0, without the nine
    // characters of "keywords ". The counter moves only on keyword calls because the prefix is
    // tested first. With too few requests the result is empty, and the searches in the test then
    // fail instead of reading past the end.
    std::string keywordsOf(int index) const {
        int seen = 0;
        for (const auto& call : ads->sdkCalls("mopub"))
            if (call.starts_with("keywords ") && seen++ == index)
                return call.substr(9);
        return {};
    }
    std::shared_ptr<CountingAdapterDelegate> counter = std::make_shared<CountingAdapterDelegate>();
};

TEST_F(BannerAdapterTest, MoPubNeedsItsIdAndItsKeywordsMarkOnlyTheFirstRequest) {
    // The fixture's SetUp has already handed over the network ids; this drops them again, so the
    // first adapter finds no MoPub id. It must then refuse to load, have no view and leave the
    // network uncalled.
    AdsGlobals::resetForTesting();
    auto without = std::make_shared<QZAdAdapterMoPub>(counter, 3, true);
    EXPECT_FALSE(without->loadNewAd());
    EXPECT_EQ(without->getAdView(), nullptr);
    EXPECT_TRUE(ads->sdkCalls("mopub").empty());

    // Puts the ids back for a new adapter. Two loads on that same adapter follow, since the
    // first-request mark belongs to the difference between them: 1 in the first keywords, 0 in the
    // second. The 3 given to the constructor comes back as qzseqcount in both.
    QZVannicAdManager::initAds();
    auto mopub = std::make_shared<QZAdAdapterMoPub>(counter, 3, true);
    ASSERT_TRUE(mopub->loadNewAd());
    ASSERT_TRUE(mopub->loadNewAd());
    EXPECT_NE(keywordsOf(0).find("qzmopubfirst:1,qzseqcount:3"), std::string::npos) << keywordsOf(0);
    EXPECT_NE(keywordsOf(1).find("qzmopubfirst:0,qzseqcount:3"), std::string::npos) << keywordsOf(1);
    EXPECT_TRUE(keywordsOf(0).starts_with("qzw:640,qzh:100,qzappid:qztuftin"));
    EXPECT_TRUE(called("mopub", "adUnitId " + *QZAdManager::getAdsSiteId("mopub_id")));
    EXPECT_TRUE(called("mopub", "ignoresAutorefresh YES"));
}

TEST_F(BannerAdapterTest, EachNetworkIsSetUpAsItsLibraryWants) {
    // AdMob's child tag only when the delegate says YES.
    auto admob = std::make_shared<QZAdAdapterAdMob>(counter);
    // Loaded once before the flag is raised and once after. The order matters, because the
    // recorded calls pile up and the tag of the second request would hide its absence from the
    // first.
    ASSERT_TRUE(admob->loadNewAd());
    EXPECT_FALSE(called("admob", "tagForChildDirectedTreatment YES"));
    counter->childDirected = true;
    ASSERT_TRUE(admob->loadNewAd());
    EXPECT_TRUE(called("admob", "tagForChildDirectedTreatment YES"));
    EXPECT_TRUE(called("admob", "adSize banner"));

    auto inmobi = std::make_shared<QZAdAdapterInMobi>(counter);
    ASSERT_TRUE(inmobi->loadNewAd());
    EXPECT_TRUE(called("inmobi", "deviceIdMask 0"));
    EXPECT_TRUE(called("inmobi", "refreshInterval -1"));
    EXPECT_TRUE(called("inmobi", "adSize 15"));

    auto domob = std::make_shared<QZAdAdapterDoMob>(counter);
    ASSERT_TRUE(domob->loadNewAd());
    EXPECT_TRUE(called("domob", "autoRefresh NO"));

    // The Nexage client starts once.
    auto nexage = QZAdAdapterNexage::getSharedInstanceWithDelegate(counter);
    ASSERT_TRUE(nexage->loadNewAd());
    ASSERT_TRUE(nexage->loadNewAd());
    EXPECT_EQ(QZAdAdapterNexage::getSharedInstanceWithDelegate(counter), nexage);
    // A copy taken after both loads, so one "start " entry among the calls shows that the second
    // load reused the running client. The start must also be the first call, as its feature list
    // is looked for at the front.
    const auto calls = ads->sdkCalls("nexage");
    EXPECT_EQ(
        std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.starts_with("start "); }), 1);
    EXPECT_TRUE(calls.front().ends_with("features=nocalendar,nosms,nophonedialing,nostorepictures"))
        << calls.front();
    EXPECT_TRUE(called("nexage", "adBackgroundColor black 0.75"));
    EXPECT_TRUE(called("nexage", "refreshInterval 604800"));
    EXPECT_TRUE(called("nexage", "expandOrientation 1"));
    // The adapter is a shared instance, so its delegate is cleared through the class; the pointer
    // still held here shows the same object without one.
    QZAdAdapterNexage::clearDelegate();
    EXPECT_EQ(nexage->delegate(), nullptr);
}

TEST_F(BannerAdapterTest, SizesReReportsAndNotificationsOfOtherBannersAreIgnored) {
    // Chosen before the adapters are asked for a size: with the same arguments Adam stays at 320
    // by 48 on this device while MoPub goes up to 728 by 90.
    useDevice(platform::DeviceProfile::Kind::Pad);
    EXPECT_EQ(std::make_shared<QZAdAdapterAdam>(counter)->getMaxAdSize(true, false),
              platform::Rect::make(0, 0, 320, 48));
    EXPECT_EQ(std::make_shared<QZAdAdapterMoPub>(counter, 1, true)->getMaxAdSize(true, false),
              platform::Rect::make(0, 0, 728, 90));

    // The network answers without delay, so the first report arrives within the 0.01 s run below.
    ads->setDefaultOutcome("iad", AdOutcome::fill(0));
    auto iad = std::make_shared<QZAdAdapteriAds>(counter);
    ASSERT_TRUE(iad->loadNewAd());
    runFor(0.01);
    EXPECT_EQ(counter->loaded, 1);
    ASSERT_TRUE(iad->loadNewAd());
    // Together with the next run this brackets the delay of the repeated report: 0.09 s after the
    // second load the count is still 1, and at 0.11 s it is 2.
    runFor(0.09);
    EXPECT_EQ(counter->loaded, 1);
    runFor(0.02);
    EXPECT_EQ(counter->loaded, 2) << "the loaded banner is reported again 0.1 s later";
    EXPECT_EQ(ads->sdkCalls("iad"),
              (std::vector<std::string>{"create 728x90", "initWithAdType banner", "loadAd"}))
        << "without a request of its own";

    ads->setDefaultOutcome("millenialmedia", AdOutcome::fill(0));
    auto mmedia = std::make_shared<QZAdAdapterMMedia>(counter);
    ASSERT_TRUE(mmedia->loadNewAd());
    runFor(0.01);
    auto view = std::static_pointer_cast<platform::AdNetworkBanner>(mmedia->getAdView());
    // A second banner of the same network, used to send a notification that differs from a genuine
    // one in its sender only.
    auto other = platform::AdNetworkBanner::create("millenialmedia", platform::Rect::make(0, 0, 320, 50));
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto placement = *QZAdManager::getAdsSiteId("mmedia_id");
    // Two near misses: first the right placement from the wrong banner, then the right banner with
    // a wrong placement. Neither may count, so the adapter has to match both the sender and the
    // placement id.
    center.post(platform::AdNetworkBanner::kModalWillAppear, other,
                {{platform::AdNetworkBanner::kPlacementIdKey, placement}});
    center.post(platform::AdNetworkBanner::kModalWillAppear, view,
                {{platform::AdNetworkBanner::kPlacementIdKey, "99999"}});
    EXPECT_EQ(counter->presented, 0);
    // The full-screen view is opened by a tap or, if the simulator reports that no tap was taken,
    // directly on the view. The short circuit keeps it to one opening, which the count of 1 relies
    // on.
    ASSERT_TRUE(ads->tapBanner("millenialmedia") || view->openFullScreen());
    EXPECT_EQ(counter->presented, 1);
    ASSERT_TRUE(view->closeFullScreen());
    EXPECT_EQ(counter->dismissed, 1);
}

} // namespace
} // namespace ads_test
