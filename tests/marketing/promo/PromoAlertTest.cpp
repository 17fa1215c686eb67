/*
 * Takes a promotion from the cached grid through the alert, the user's answer and the follow-up,
 * and then does the same for links that carry a text message. A test stores grid values, lets
 * QZNews act on them and reads the results from the server's request log, the recording URL
 * opener, the message composer simulator and the analytics events. The opener and the composer are
 * installed as platform services during set-up, so QZNews has to run after that. Requests go out
 * asynchronously, so the log is read only after the main loop has been pumped.
 */
#include "../grid/EntriesSupport.h"
#include "../grid/GridFixture.h"

#include "marketing/news/QZNews.h"

#include "platform/messageui/MessageComposerSimulator.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/app/UrlOpener.h"
#include "platform/ui/UiState.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Window.h"

using namespace grid_test;
using platform::Dictionary;

namespace {

class PromoAlertTest : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        window = platform::Window::create();
        window->makeKeyAndVisible();
        platform::Services::install<platform::UrlOpener>(opener);
        platform::Services::install<platform::MessageComposerBackend>(sms);
    }
    // The cached grid names a promotion.
    void promotion(const std::string& url) {
        // A fatal assertion leaves only this helper, not the calling test, so a refused update is
        // reported here and the test still runs on.
        ASSERT_TRUE(grid()->updateAppsGridWithJSONStr(
            platform::Json::serialize(platform::Value(Dictionary{
                {"promoVideoText", "See what is new"},
                {"promoVideoUrl", url},
                {"promoVideoImpressionUrl", primary.url("/promo/impression")},
                {"promoVideoClickUrl", primary.url("/promo/click")}})),
            true));
    }
    // Shows the alert and answers it with the button.
    void answer(int button) {
        // Button 0 is the "no" answer and button 1 the "yes", as the analytics events show. Call
        // it only after checkIfInAppNewsAlertToShow() has returned true, since the alert must
        // exist.
        auto news = QZNews::sharedNews();
        auto alert = news->inAppNewsAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->tag(), 6876);
        EXPECT_EQ(alert->message(), "See what is new");
        alert->dismissWithClickedButtonIndex(button, false);
        runUntilIdle();
    }
    // Reads the answered addresses from disk rather than from memory, which is what a later launch
    // would find. A missing file or one without an array at its root gives an empty list.
    static std::vector<std::string> savedUrls() {
        std::vector<std::string> urls;
        const auto file = platform::PropertyList::readFile(QZNews::shownNewsUrlsFilePath());
        if (file && file->array())
            for (const auto& url : *file->array())
                urls.push_back(url.asString());
        return urls;
    }
    bool settled() {
        return platform::testing::runMainLoopUntil([] { return QZAsyncHttpRequest::registeredRequestCount() == 0; });
    }

    void TearDown() override {
        // Undoes the set-up in reverse: the window goes before the UI state is reset, and the base
        // fixture comes last.
        window.reset();
        platform::resetUiStateForTesting();
        GridFixture::TearDown();
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::RecordingUrlOpener> opener = std::make_shared<platform::RecordingUrlOpener>();
    std::shared_ptr<platform::MessageComposerSimulator> sms = std::make_shared<platform::MessageComposerSimulator>();
};

TEST_F(PromoAlertTest, EachPromotionIsAnsweredOnceAcrossLaunches) {
    const std::string first = "https://promo.example/first";
    promotion(first);
    // The same new promotion is refused offline and accepted once Wi-Fi is back, so the refusal
    // must not mark it as answered.
    reach->setStatus(platform::NetworkStatus::None);
    runUntilIdle();
    EXPECT_FALSE(QZNews::sharedNews()->checkIfInAppNewsAlertToShow()) << "offline";
    reach->setStatus(platform::NetworkStatus::Wifi);
    runUntilIdle();
    ASSERT_TRUE(QZNews::sharedNews()->checkIfInAppNewsAlertToShow());
    ASSERT_TRUE(settled());
    EXPECT_EQ(primary.requests().size(), 1u);
    EXPECT_EQ(primary.requests().back().path, "/promo/impression");
    answer(0);
    EXPECT_EQ(savedUrls(), std::vector<std::string>{first}) << "\"NO\" remembers it too";
    EXPECT_FALSE(QZNews::sharedNews()->checkIfInAppNewsAlertToShow());
    // Memory is cleared but the file of answered addresses stays, so only that file can hold the
    // alert back now. The fixture's grid has to be made the shared one again afterwards.
    resetMarketingStateForTesting(); // a new launch
    QZAppsGrid::setSharedAppsGrid(grid());
    promotion(first);
    EXPECT_FALSE(QZNews::sharedNews()->checkIfInAppNewsAlertToShow()) << "not even after a restart";
    EXPECT_TRUE(opener->openedUrls().empty());

    const std::string second = "https://promo.example/second";
    promotion(second);
    ASSERT_TRUE(QZNews::sharedNews()->checkIfInAppNewsAlertToShow());
    answer(1);
    // Two addresses are in play: the click address is the one opened, while the promotion's own
    // address is the one remembered and reported.
    EXPECT_EQ(opener->openedUrls(), std::vector<std::string>{primary.url("/promo/click")}) << "the click address";
    EXPECT_EQ(savedUrls(), (std::vector<std::string>{first, second}));
    using Event = std::pair<std::string, platform::Value>;
    EXPECT_EQ(analyticsEvents("PromoUrl"),
              (std::vector<Event>{{"PromoUrl", Dictionary{{"accepted", "no"}}},
                                  {"PromoUrl", Dictionary{{"accepted", "yes"}, {"url", second}}}}));
    ASSERT_TRUE(settled());
}

TEST_F(PromoAlertTest, TextMessageLinksAndTheirClickCount) {
    EXPECT_EQ(QZNews::getSmsMsgFromUrl("qzmsg://Hello%20there"), "Hello there");
    // The message is encoded twice. Reading the query value turns %3A%2F%2F into :// and %2520
    // into %20; reading the message then turns %20 into a space, which gives "Hi you".
    const std::string tracked = primary.url("/r/1?a=1&redirectUrl=qzmsg%3A%2F%2FHi%2520you");
    EXPECT_EQ(QZNews::getSmsMsgFromUrl(tracked), "Hi you");
    EXPECT_TRUE(QZNews::mustDoClickCountRequest(tracked));
    // The same redirect on an http link is accepted below, so it is the https scheme that rules
    // out both the message and the click count.
    EXPECT_EQ(QZNews::getSmsMsgFromUrl("https://h/?redirectUrl=qzmsg%3A%2F%2FHi"), std::nullopt);
    EXPECT_FALSE(QZNews::mustDoClickCountRequest("https://h/?redirectUrl=qzmsg%3A%2F%2FHi"));
    EXPECT_FALSE(QZNews::mustDoClickCountRequest("qzmsg://Hi"));
    EXPECT_EQ(QZNews::getSmsMsgFromUrl("http://h/?redirectUrl=http%3A%2F%2Fx&redirectUrl=qzmsg%3A%2F%2FHi"), "Hi")
        << "the first redirect to a message";

    auto parent = platform::ViewController::create();
    window->setRootViewController(parent);
    runUntilIdle();
    QZNews::showSmsWithMSg("Hi you", parent, {}, "news", tracked);
    ASSERT_TRUE(settled());
    ASSERT_EQ(sms->requests().size(), 1u);
    EXPECT_EQ(sms->requests().back().body, "Hi you");
    EXPECT_TRUE(platform::Application::shared().isStatusBarHidden());
    ASSERT_EQ(primary.requests().size(), 1u) << "one click count, its redirect not followed";
    EXPECT_EQ(primary.requests()[0].path, "/r/1");
    EXPECT_EQ(primary.requests()[0].status, 302);
    EXPECT_EQ(analyticsEvents("smsOpened").size(), 1u);

    // Both totals stay at 1 from the first call: without text messaging neither the composer nor
    // the click count request is started.
    sms->setCanSendText(false);
    EXPECT_FALSE(QZNews::canUseSmsView());
    QZNews::showSmsWithMSg("Hi you", parent, {}, "news", tracked);
    ASSERT_TRUE(settled());
    EXPECT_EQ(sms->requests().size(), 1u);
    EXPECT_EQ(primary.requests().size(), 1u);
}

} // namespace
