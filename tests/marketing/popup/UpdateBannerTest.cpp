/*
 * Follows the update banner from the static show call through its delay and slide to its end by
 * removal, timeout or touch. Each test starts from a grid with an update link, and a successful
 * show uses up the run's single chance until resetUpdateBannerShown gives it back. Time passes
 * through runFor, and the results are read from the banner's superview, the static banner lookup
 * and the links recorded by the opener.
 */
#include "MarketingUiFixture.h"

#include "marketing/news/QZUpdateAppBanner.h"

#include "platform/ui/views/AlertView.h"

using namespace marketing_ui_test;
using platform::Rect;

namespace {

class UpdateBannerTest : public MarketingUiFixture {
protected:
    // The base goes first: it sets up the environment in which writeGrid stores the document.
    // writeGrid then resets the marketing state, so the link is in force when the test begins.
    void SetUp() override {
        MarketingUiFixture::SetUp();
        writeGrid({{"updateUrl", "https://update.example/app"}});
    }
    std::shared_ptr<platform::View> screen() { return parent->view(); }
    static std::shared_ptr<QZUpdateAppBanner> banner() { return QZUpdateAppBanner::getUpdateBannerView(); }
};

TEST_F(UpdateBannerTest, SlidesInOncePerRunBelowTheOffsetAfterTheDelay) {
    ASSERT_TRUE(QZUpdateAppBanner::showUpdateBannerOnView(screen(), false, 50, 0.2));
    auto shown = banner();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->superview(), screen());
    // Reads the drawn position, since the frame does not tell where a moving banner appears. The
    // top is the centre less half the height: a centre of 95 with a height of 90 gives 50.
    auto drawnTop = [&] { return shown->presentation().center.y - shown->bounds().height() / 2; };
    EXPECT_EQ(shown->frame().size, (platform::Size{320, 90}));
    runFor(0.19);
    EXPECT_EQ(drawnTop(), -90) << "waits above the top edge for the delay";
    // The clock is now 0.39 s plus half a slide, and the slide began at 0.2 s, so the banner is
    // under way. Another half slide takes it safely past the end.
    runFor(0.2 + QZUpdateAppBanner::kSlideInDuration / 2);
    EXPECT_GT(drawnTop(), -90);
    EXPECT_LT(drawnTop(), 50);
    runFor(QZUpdateAppBanner::kSlideInDuration / 2);
    EXPECT_EQ(shown->frame(), Rect::make(0, 50, 320, 90));

    // A second request shows nothing but brings the banner back to the front of its view.
    screen()->addSubview(platform::View::create(Rect::make(0, 0, 10, 10)));
    // The small view added just before lies in front of the banner, which makes the return to the
    // front visible even though the call answers false.
    EXPECT_FALSE(QZUpdateAppBanner::showUpdateBannerOnView(screen(), false, 0, 0));
    EXPECT_EQ(screen()->subviews().back(), shown);
    EXPECT_EQ(banner(), shown);

    EXPECT_TRUE(QZUpdateAppBanner::removeUpdateBanner());
    EXPECT_EQ(shown->superview(), nullptr);
    EXPECT_FALSE(QZUpdateAppBanner::removeUpdateBanner()) << "no banner left";
    EXPECT_FALSE(QZUpdateAppBanner::showUpdateBannerOnView(screen(), false, 0, 0)) << "once per run";
    // Removing the banner does not renew the chance to show it; that flag is separate from the
    // banner and has to be reset by itself.
    QZUpdateAppBanner::resetUpdateBannerShown();
    EXPECT_TRUE(QZUpdateAppBanner::showUpdateBannerOnView(screen(), false, 0, 0));
}

TEST_F(UpdateBannerTest, NothingWithoutALinkOrOfflineUntilALaterCallOnline) {
    struct Case {
        const char* name;
        std::optional<std::string> link;
    };
    for (const auto& c : {Case{"no link", std::nullopt}, Case{"an empty link", ""}}) {
        writeGrid(c.link ? platform::Dictionary{{"updateUrl", *c.link}} : platform::Dictionary{});
        EXPECT_FALSE(QZUpdateAppBanner::showUpdateBannerOnView(screen(), false, 0, 0)) << c.name;
        EXPECT_EQ(banner(), nullptr) << c.name;
    }
    writeGrid({{"updateUrl", "https://update.example/app"}});
    // The grid was just rewritten, which resets the state, so the offline refusal is the one
    // attempt before the last call. That call succeeds because a refusal does not use up the run.
    setOnline(false);
    EXPECT_FALSE(QZUpdateAppBanner::showUpdateBannerOnView(screen(), false, 0, 0));
    setOnline(true);
    EXPECT_TRUE(QZUpdateAppBanner::showUpdateBannerOnView(screen(), false, 0, 0)) << "the run may still show it";
}

TEST_F(UpdateBannerTest, ClosesTenSecondsAfterItWasMadeWhateverTheDelay) {
    // The 3 s delay is part of the ten: the banner is still there at 9.9 s and gone at 10.1 s.
    // Counted from the end of the delay, it would stay until 13 s.
    ASSERT_TRUE(QZUpdateAppBanner::showUpdateBannerOnView(screen(), false, 0, 3));
    auto shown = banner();
    runFor(9.9);
    EXPECT_EQ(shown->superview(), screen());
    runFor(0.2);
    EXPECT_EQ(shown->superview(), nullptr);
    EXPECT_EQ(banner(), nullptr);
    EXPECT_TRUE(opener->openedUrls().empty());
}

TEST_F(UpdateBannerTest, SecondsUnderAnAlertDoNotCountSoTheBannerCanBeTouchedAfterIt) {
    // The microphone alert of a machine without one is up before the banner and long after it.
    auto alert = platform::AlertView::create("", "Plug in your microphone...", {}, std::string("OK"));
    alert->show();
    ASSERT_TRUE(QZUpdateAppBanner::showUpdateBannerOnView(screen(), false, 0, 0.2));
    auto shown = banner();
    // Three times the banner's lifetime passes here, so a timer that ran on under the alert would
    // have closed it long before.
    runFor(30);
    EXPECT_EQ(shown->superview(), screen()) << "it waited under the alert";
    alert->dismissWithClickedButtonIndex(0, false);
    runFor(9.4);
    EXPECT_EQ(shown->superview(), screen()) << "its seconds count from the alert's close";
    platform::pressAt(window(), onScreen(*shown), 0.1);
    EXPECT_EQ(opener->openedUrls(), (std::vector<std::string>{"https://update.example/app"}));
    EXPECT_EQ(banner(), nullptr);

    // Shown and covered later: the seconds seen before the alert still count.
    QZUpdateAppBanner::resetUpdateBannerShown();
    ASSERT_TRUE(QZUpdateAppBanner::showUpdateBannerOnView(screen(), false, 0, 0.2));
    shown = banner();
    runFor(4.2);
    alert = platform::AlertView::create("", "Plug in your microphone...", {}, std::string("OK"));
    alert->show();
    runFor(20);
    alert->dismissWithClickedButtonIndex(0, false);
    // The 4.2 s before the alert and these 5.7 s make 9.9, so the banner still stands; 0.2 s more
    // makes 10.1 and it closes. The 20 s under the alert add nothing.
    runFor(5.7);
    EXPECT_EQ(shown->superview(), screen());
    runFor(0.2);
    EXPECT_EQ(shown->superview(), nullptr);
}

TEST_F(UpdateBannerTest, ATouchOpensTheLinkOnlyOnceTheBannerHasArrived) {
    ASSERT_TRUE(QZUpdateAppBanner::showUpdateBannerOnView(screen(), false, 0, 0.2));
    auto shown = banner();
    // The slide starts at 0.2 s, so it must last longer than 0.8 s for this tap to come too early,
    // and must be over after the second wait. A change to kSlideInDuration has to respect both.
    runFor(1.0);
    platform::tapAt(window(), onScreen(*shown));
    EXPECT_TRUE(opener->openedUrls().empty()) << "still sliding in";
    EXPECT_EQ(banner(), shown);
    runFor(1.0);
    // Down only: the link opens before the finger lifts.
    platform::pressAt(window(), onScreen(*shown), 0.5);
    EXPECT_EQ(opener->openedUrls(), (std::vector<std::string>{"https://update.example/app"}));
    EXPECT_EQ(shown->superview(), nullptr);
    EXPECT_EQ(banner(), nullptr);
}

} // namespace
