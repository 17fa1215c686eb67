// The house-ad banner's loads: the request of each house id, the reply rules, the image, the 20 s
// spacing, late replies, the display on each screen and the offline default images.

#include "HouseAdFixture.h"

#include "platform/foundation/time/Clock.h"
#include "platform/ui/Compositor.h"

namespace ads_test {
namespace {

using Kind = platform::DeviceProfile::Kind;

class HouseAdLoadTest : public HouseAdFixture {};

TEST_F(HouseAdLoadTest, AGetAsksWithTheSizeOnlyAndAPostWithEveryParameterAndTheInstalledApps) {
    // The address already carries a query, so the size has to be joined to it with & and src must
    // survive unchanged.
    makeView("Pelmora:" + server.url("/ad/list") + "?src=grid");
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"ok"});
    auto get = server.lastRequest("/ad/list");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->method, "GET");
    // The size goes out in pixels: the 320 x 50 banner at scale 2 gives w=640 and h=100. Comparing
    // whole multimaps also catches a parameter that is sent twice or one that should not be there.
    std::multimap<std::string, std::string> expected{{"src", "grid"}, {"w", "640"}, {"h", "100"}};
    const std::multimap<std::string, std::string> sent(get->params.begin(), get->params.end());
    EXPECT_EQ(sent, expected) << "appended with & to an address that has a query";
    EXPECT_EQ(view->adActionUrl(), "http://example.invalid/app");
    EXPECT_EQ(view->adImageUrl(), server.url("/img/wide.png"));

    writeInstalledApps({"qzpuppy"});
    // waitForEvents counts what the delegate has gathered so far, so the "ok" of the first view
    // would satisfy the next wait if it stayed in the list.
    delegate->events.clear();
    delegate->extraParameters = platform::Dictionary{{"cm", "1"}, {"iape", "true"}};
    makeView("PelmoraP:" + server.url("/ad/post"));
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"ok"});
    auto post = server.lastRequest("/ad/post");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->method, "POST");
    // The body starts with this application's own id, although the list written above names only
    // qzpuppy.
    EXPECT_EQ(post->body, "ia=qztuftin,qzpuppy");
    EXPECT_EQ(post->get_header_value("Content-Type"), "application/json") << "the JSON content type is kept";
    std::vector<std::string> keys;
    for (const auto& [key, value] : post->params)
        keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    // The two extras from the delegate, cm and iape, travel in the query beside the view's own
    // parameters. Sorting makes the order of sending irrelevant, while a key sent twice would
    // still appear twice and fail the comparison.
    EXPECT_EQ(keys, (std::vector<std::string>{"adlv", "appid", "cm", "h", "iape", "lc", "platform", "qzmsg",
                                              "v", "w", "wifi"}));
    EXPECT_EQ(post->get_param_value("appid"), "qztuftin");
    EXPECT_EQ(post->get_param_value("platform"), "iPhone");
    EXPECT_EQ(post->get_param_value("wifi"), "true");
    EXPECT_EQ(post->get_param_value("adlv"), "1.8.5");
}

TEST_F(HouseAdLoadTest, RepliesThatHoldNoUsableAdFailAndAnObjectCountsAsAList) {
    struct Case {
        const char* path;
        const char* event;
        std::string reason;
    };
    // A reply that cannot be read as an ad and an ad whose image cannot be decoded give different
    // reasons, so each row names its own. The rows that load expect an empty reason.
    const Case cases[] = {
        {"/ad/single", "ok", ""},
        {"/ad/empty", "fail", PelmoraAdView::kMalformedJson},
        {"/ad/wrongtypes", "fail", PelmoraAdView::kMalformedJson},
        {"/ad/noad", "fail", PelmoraAdView::kMalformedJson},
        {"/ad/notimage", "fail", PelmoraAdView::kMalformedImage},
        {"/ad/fail", "fail", "unknown http error"},
        {"/ad/jpeg", "ok", ""},
    };
    for (const auto& c : cases) {
        delegate->events.clear();
        makeView("pelmora:" + server.url(c.path));
        ASSERT_TRUE(waitForEvents(1)) << c.path;
        EXPECT_EQ(delegate->events, std::vector<std::string>{c.event}) << c.path;
        // The reason and isAdLoaded are read from the view after the event, so both must already
        // be settled when the delegate hears of the outcome.
        EXPECT_EQ(view->lastFailureReason(), c.reason) << c.path;
        EXPECT_EQ(view->isAdLoaded(), std::string(c.event) == "ok") << c.path;
        view->removeFromSuperview();
    }
}

TEST_F(HouseAdLoadTest, ARefreshWithin20SecondsReReportsTheAdAndLaterAsksAgainWithoutANewImageDownload) {
    makeView("pelmora:" + server.url("/ad/list"));
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(server.hits("/img/wide.png"), 1);
    runFor(5);
    view->refreshAd();
    // 0.09 s and then 0.02 s fall on either side of the 0.1 s delay: nothing at 0.09, the second
    // "ok" by 0.11.
    runFor(0.09);
    EXPECT_EQ(delegate->events.size(), 1u) << "the re-report comes 0.1 s later";
    runFor(0.02);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"ok", "ok"}));
    EXPECT_EQ(server.hits("/ad/list"), 1) << "no request within 20 s of the last";

    // With the 5.11 s already run, this brings the time since the first request to more than 20 s,
    // so the next refresh goes to the server instead of repeating the old result.
    runFor(15);
    view->refreshAd();
    // The count is cumulative: the load, the re-report and this new reply make three.
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(server.hits("/ad/list"), 2) << "20 s after the request start the server is asked";
    EXPECT_EQ(server.hits("/img/wide.png"), 1) << "the image on show is not downloaded again";

    // A failed load leaves nothing to re-report: a refresh within 20 s does nothing.
    delegate->events.clear();
    makeView("pelmora:" + server.url("/ad/empty"));
    ASSERT_TRUE(waitForEvents(1));
    runFor(1);
    view->refreshAd();
    // One second is ten times the re-report delay, so a wrongly scheduled report would have
    // arrived before the check, while the total stays far below 20 s.
    runFor(1);
    EXPECT_EQ(delegate->events, std::vector<std::string>{"fail"});
    EXPECT_EQ(server.hits("/ad/empty"), 1);
}

TEST_F(HouseAdLoadTest, TheReplyOfAnEarlierRequestIsIgnored) {
    // This provider is made directly and kept apart from the fixture's own, so the test can later
    // switch back to the one makeView used.
    auto slow = QZAdProvider::providerFromString("pelmora:" + server.url("/ad/held"));
    makeView("pelmora:" + server.url("/ad/list"));
    ASSERT_TRUE(waitForEvents(1));
    runFor(1);
    // Only a second has passed since the list was asked for, yet changing the provider lifts the
    // 20 s spacing and lets this refresh go out.
    view->setAdProvider(slow);
    view->refreshAd();
    // The request must have reached the server before the provider is changed back, otherwise
    // there would be no outstanding reply to ignore.
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return server.hits("/ad/held") == 1; }));
    // The held transfer would keep runFor waiting: only the time moves.
    clock().setNow(clock().now() + 1);
    view->setAdProvider(provider);
    view->refreshAd();
    ASSERT_TRUE(waitForEvents(2)) << "a new provider asks its server at once";
    // The gate opens only after the second "ok", which guarantees that the held reply arrives
    // after the newer one.
    server.gate().open();
    // The held transfer has to finish before runFor is used again, since runFor would keep waiting
    // for it. The second that follows gives a late report time to show up.
    platform::testing::runMainLoopUntil([] { return QZAsyncHttpRequest::registeredRequestCount() == 0; });
    runFor(1);
    // A third entry here would mean the held reply had been reported as well.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"ok", "ok"}));
    EXPECT_EQ(view->adActionUrl(), "http://example.invalid/app") << "the late ad never shows";
}

TEST_F(HouseAdLoadTest, AWideImageFillsTheRetinaBannerAndIsCutFromTheTopLeftWithoutRetina) {
    makeView("pelmora:" + server.url("/ad/list"));
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(view->frame(), platform::Rect::make(0, 0, 320, 50));
    auto retina = platform::Compositor::renderView(*view, 2);
    ASSERT_EQ(retina->pixelWidth(), 640);
    EXPECT_EQ(retina->pixelAt(10, 10), kRed);
    EXPECT_EQ(retina->pixelAt(630, 95), kBlue) << "the whole image shows at scale 2";
    // The image turns from red to blue near its middle: x = 330 of 640 is already blue, while x =
    // 318 in the unscaled banner below is still red.
    EXPECT_EQ(retina->pixelAt(330, 10), kBlue);

    view->removeFromSuperview();
    delegate->events.clear();
    useDevice(Kind::Phone);
    makeView("pelmora:" + server.url("/ad/list"));
    ASSERT_TRUE(waitForEvents(1));
    auto plain = platform::Compositor::renderView(*view, 1);
    ASSERT_EQ(plain->pixelWidth(), 320);
    EXPECT_EQ(plain->pixelAt(0, 0), kRed);
    // This pixel tells cutting from shrinking: if the whole image had been squeezed into 320
    // pixels, x = 318 would show its right end, which is blue.
    EXPECT_EQ(plain->pixelAt(318, 48), kRed) << "only the image's top-left 320 x 50 pixels show";
    // The stored image itself is the cut piece, so the view does not keep the full width and
    // merely clip it while drawing.
    EXPECT_EQ(view->adImage()->pixelWidth(), 320);
}

TEST_F(HouseAdLoadTest, TheDefaultIdShowsABundleImageATenthOfASecondLaterOrFails) {
    delegate->defaultImages = std::vector<std::string>{"tuftin-offline-640x100.jpg"};
    makeView("qzdefault");
    runFor(0.09);
    EXPECT_TRUE(delegate->events.empty());
    runFor(0.02);
    EXPECT_EQ(delegate->events, std::vector<std::string>{"ok"});
    EXPECT_EQ(server.totalHits(), 0);
    ASSERT_NE(view->adImage(), nullptr);
    // At scale 2 a 640 x 100 image covers 320 x 50 points, the size of the banner.
    EXPECT_EQ(view->adImage()->scale(), 2) << "the retina banner at scale 2";
    EXPECT_FALSE(view->adActionUrl());
    auto shot = platform::Compositor::renderView(*view, 2);
    // A pixel value of 0 means nothing was drawn there. x = 620 of 640 lies near the right edge,
    // so an image drawn at half its width would fail.
    EXPECT_NE(shot->pixelAt(620, 50), 0u) << "the banner is drawn across the view";

    // The two ways to have no default image are a name the bundle lacks and a delegate that gives
    // no list at all. Both must end in the same failure reason.
    for (auto names : {std::optional<std::vector<std::string>>(std::vector<std::string>{"missing.jpg"}),
                       std::optional<std::vector<std::string>>()}) {
        delegate->events.clear();
        delegate->defaultImages = names;
        makeView("qzdefault");
        runFor(0.2);
        EXPECT_EQ(delegate->events, std::vector<std::string>{"fail"});
        EXPECT_EQ(view->lastFailureReason(), PelmoraAdView::kDefaultImageNotFound);
    }
}

} // namespace
} // namespace ads_test
