// Taps on the house-ad banner: text messages, links into the application, the maker's redirect
// chains behind the overlay (at most five requests, 45 s), direct addresses and the default ad.

#include "HouseAdFixture.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/input/Event.h"

namespace ads_test {
namespace {

class HouseAdTapTest : public HouseAdFixture {
protected:
    // The tap lands at the centre of the 320 x 50 banner. The load's "ok" is cleared first, so
    // that whatever the delegate holds afterwards comes from the tap alone. A failed ASSERT
    // returns from this helper only; the calling test goes on to its next line.
    void loadAndTap(const std::string& path) {
        makeView("pelmora:" + server.url(path));
        ASSERT_TRUE(waitForEvents(1));
        ASSERT_EQ(delegate->events.front(), "ok");
        delegate->events.clear();
        platform::tapAt(window(), {160, 25});
    }
    bool waitForOverlayGone() {
        return platform::testing::runMainLoopUntil([&] { return !view->isActivityOverlayShown(); });
    }
};

TEST_F(HouseAdTapTest, ATextMessageAdShowsTheComposerBetweenWillPresentAndDidDismiss) {
    loadAndTap("/ad/sms");
    // Only the first half of the pair may be here: did-dismiss has to wait until the composer is
    // answered.
    EXPECT_EQ(delegate->events, std::vector<std::string>{"will-present"});
    ASSERT_EQ(sms->requests().size(), 1u);
    EXPECT_EQ(sms->requests()[0].body, "Hello kitten");
    EXPECT_EQ(root->presentedViewController(), sms->lastComposer()) << "presented by the banner's root";
    bool logged = false;
    for (const auto& [name, args] : loggedEvents())
        logged |= name == "smsOpened" && args == platform::Value(platform::Dictionary{{"source", "ad"}});
    EXPECT_TRUE(logged);

    ASSERT_TRUE(sms->answerLast(platform::MessageComposeResult::sent));
    // The composer goes away some time after the answer, and did-dismiss is checked once that has
    // had time to happen.
    runFor(1);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will-present", "did-dismiss"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(opener->openedUrls().empty());
}

TEST_F(HouseAdTapTest, AnAddressWithTheApplicationsSchemeGoesToTheOwner) {
    loadAndTap("/ad/applink");
    // The owner receives the whole address, scheme included, and the system opener is left out.
    EXPECT_EQ(delegate->events, std::vector<std::string>{"app-link qztuftin://open/shop"});
    EXPECT_TRUE(opener->openedUrls().empty());
}

TEST_F(HouseAdTapTest, RedirectChainsAreFollowedBehindTheOverlayUpToFiveRequests) {
    struct Case {
        const char* ad;
        const char* opened;
        int requests;
    };
    // Each address /r/N redirects to /r/N-1. From /r/3 the requests are 3, 2, 1 and 0, four in
    // all, and /r/0 is opened. From /r/7 the five allowed requests are 7, 6, 5, 4 and 3; the
    // sixth, for /r/2, is counted but not sent, and its address is opened instead.
    const Case cases[] = {{"/ad/r3", "/r/0", 4}, {"/ad/r7", "/r/2", 6}};
    for (const auto& c : cases) {
        delegate->events.clear();
        loadAndTap(c.ad);
        EXPECT_TRUE(view->isActivityOverlayShown() || !opener->openedUrls().empty());
        ASSERT_TRUE(waitForOverlayGone()) << c.ad;
        ASSERT_FALSE(opener->openedUrls().empty()) << c.ad;
        // The opener's list keeps growing through the loop, so the address of this case is the
        // last one.
        EXPECT_EQ(opener->openedUrls().back(), server.url(c.opened)) << c.ad;
        EXPECT_EQ(view->redirectCount(), c.requests) << c.ad;
        view->removeFromSuperview();
    }
    // The single hit belongs to the first case, whose chain passes through /r/2 on its way to
    // /r/0.
    EXPECT_EQ(server.hits("/r/2"), 1) << "the chain of 7 stopped before its 6th request went out";
}

TEST_F(HouseAdTapTest, TapsUnderTheOverlayAreIgnoredAndTheChainEndsAfter45Seconds) {
    makeView("pelmora:" + server.url("/ad/r3"));
    ASSERT_TRUE(waitForEvents(1));
    // Set after the ad has loaded, so that only the redirect chain is held; it then stops at /r/1.
    holdChain = true;
    // Touches straight to the view: a tap gesture would run the loop, which waits for the held
    // transfer.
    const platform::Event event(0, {});
    view->touchesBegan({}, event);
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return server.hits("/r/1") == 1; }));
    EXPECT_TRUE(view->isActivityOverlayShown());
    view->touchesBegan({}, event);
    // An accepted second tap would start the chain again from /r/3 and raise this count to 2.
    EXPECT_EQ(server.hits("/r/3"), 1) << "the second tap met the overlay";
    // Only the clock moves, for the same reason.
    clock().advance(44);
    platform::RunLoop::main().runOnce();
    EXPECT_TRUE(view->isActivityOverlayShown());
    // 44 s and then 1.5 s make 45.5 s, so the overlay is checked on both sides of the 45 s limit.
    // Each runOnce lets a timer that has come due fire.
    clock().advance(1.5);
    platform::RunLoop::main().runOnce();
    EXPECT_FALSE(view->isActivityOverlayShown());
    // The reply of /r/1 never came, yet its address counts as reached because it had been
    // requested.
    EXPECT_EQ(opener->openedUrls(), std::vector<std::string>{server.url("/r/1")})
        << "the last address reached";
    server.gate().open();
}

TEST_F(HouseAdTapTest, AnAddressThatAsksForNoRedirectOpensAtOnce) {
    loadAndTap("/ad/direct");
    EXPECT_FALSE(view->isActivityOverlayShown());
    EXPECT_EQ(opener->openedUrls(), std::vector<std::string>{server.url("/r/3?QZNoRedirectInApp=1")});
    // The same path without the query would be followed as a chain. Here the address goes to the
    // opener unchanged and the view requests nothing.
    EXPECT_EQ(server.hits("/r/3"), 0);
}

TEST_F(HouseAdTapTest, TheDefaultBannerTellsItsOwnerAndNothingLoadedIgnoresTaps) {
    makeView("pelmora:" + server.url("/ad/empty"));
    ASSERT_TRUE(waitForEvents(1));
    platform::tapAt(window(), {160, 25});
    EXPECT_EQ(delegate->events, std::vector<std::string>{"fail"}) << "nothing loaded: the tap is ignored";
    view->removeFromSuperview();

    delegate->events.clear();
    delegate->defaultImages = std::vector<std::string>{"tuftin-offline-640x100.jpg"};
    makeView("qzdefault");
    // Long enough for the default image, which shows only after 0.1 s; an earlier tap would find
    // nothing loaded.
    runFor(0.2);
    platform::tapAt(window(), {160, 25});
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"ok", "default-tap"}));
    EXPECT_TRUE(opener->openedUrls().empty());
}

} // namespace
} // namespace ads_test
