#include "SceneStandIn.h"
#include "ScreensFixture.h"

#include "shell/about/QZAboutSettingsViewController.h"
#include "shell/settings/QZSettingsViewController.h"
#include "shell/QZUINavigationController.h"
#include "shell/VessioAppDelegate.h"

#include "marketing/NewsletterController.h"
#include "marketing/grid/QZAppsGrid.h"

#include "platform/foundation/Services.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/messageui/MessageComposerSimulator.h"
#include "platform/testing/ShownAlerts.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Switch.h"

#include <gmock/gmock.h>

namespace {

using platform::WebViewNavigationType;

class OlderAboutTest : public ScreensFixture {
protected:
    std::shared_ptr<QZAboutSettingsViewController> show(const char* grid) {
        writeGrid(grid);
        // The grid has to be loaded before the screen is created, since the tests expect the
        // screen to reflect the grid passed in.
        QZAppsGrid::sharedAppsGrid()->loadCachedGrid();
        auto screen = QZAboutSettingsViewController::create();
        screen->setDelegate(delegate_);
        navigation_ = QZUINavigationController::create(screen);
        window()->setRootViewController(navigation_);
        settle();
        return screen;
    }
    // Gives the "clicked" values of the AboutScreen events in the order they were logged; a value
    // that isn't a string counts as an empty name.
    std::vector<std::string> clicks() const {
        std::vector<std::string> names;
        for (const auto& e : events("AboutScreen"))
            names.push_back(e.parameters.find("clicked")->string() ? *e.parameters.find("clicked")->string()
                                                                   : "");
        return names;
    }

    std::shared_ptr<SceneStandIn> delegate_ = std::make_shared<SceneStandIn>();
    // Kept by the fixture because the message composer and the settings screen are checked on the
    // navigation controller, not on the about screen.
    std::shared_ptr<QZUINavigationController> navigation_;
};

// Only the Facebook link has a %@ to fill. The other entries give the newsletter recipient, the
// movie link and the body of the text message.
constexpr const char* kFullGrid =
    R"({"aboutFBUrl":"https://fb.example/%@","aboutTWUrl":"https://tw.example/maker",)"
    R"("subscriptionEmail":"news@maker.example","promoVideoUrl":"http://video.example/v",)"
    R"("promoText":"Try the kitten!"})";

TEST_F(OlderAboutTest, SocialButtonsFollowTheGrid) {
    struct Case {
        const char* grid;
        bool facebook;
        bool twitter;
        bool newsletter;
    };
    // A button needs a usable string: the text "0" and the numbers 7 and 3 hide their buttons just
    // as a missing key does.
    const Case cases[] = {
        {"{}", false, false, false},
        {R"({"aboutFBUrl":"0","aboutTWUrl":7,"subscriptionEmail":3})", false, false, false},
        {R"({"aboutTWUrl":"https://tw.example/m"})", false, true, false},
        {kFullGrid, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        auto screen = show(c.grid);
        EXPECT_EQ(screen->facebookButton() != nullptr, c.facebook);
        EXPECT_EQ(screen->twitterButton() != nullptr, c.twitter);
        EXPECT_EQ(screen->newsletterButton() != nullptr, c.newsletter);
        EXPECT_EQ(screen->title(), "Info");
    }
    // Three 40-point buttons 7 points apart, centred on the 320-point screen.
    auto screen = show(kFullGrid);
    // The row is 3 * 40 + 2 * 7 = 134 points wide, so it starts at (320 - 134) / 2 = 93, and each
    // further button lies 40 + 7 = 47 points to the right.
    EXPECT_EQ(screen->facebookButton()->frame().origin.x, 93);
    EXPECT_EQ(screen->twitterButton()->frame().origin.x, 140);
    EXPECT_EQ(screen->newsletterButton()->frame().origin.x, 187);
}

TEST_F(OlderAboutTest, SocialPagesNeedTheNetwork) {
    auto screen = show(kFullGrid);
    setOnline(false);
    // Both actions go through the same checks by way of member function pointers.
    for (auto touch :
         {&QZAboutSettingsViewController::touchFacebook, &QZAboutSettingsViewController::touchTwitter}) {
        ((*screen).*touch)();
        ASSERT_NE(visibleAlert(), nullptr);
        EXPECT_EQ(visibleAlert()->message(), "No internet connection");
        // The alert must be closed before the next touch, or the second round could find the first
        // one's alert.
        ASSERT_TRUE(tapButton("OK"));
    }
    EXPECT_TRUE(opener_->openedUrls().empty());
    // The click is logged even though the page isn't opened, so offline touches count too.
    EXPECT_EQ(clicks(), (std::vector<std::string>{"facebookIcon", "twitterIcon"}));
}

TEST_F(OlderAboutTest, SocialPagesOpenWithThePageIdentifierInTheFacebookLinkOnly) {
    auto screen = show(kFullGrid);
    tapView(screen->facebookButton());
    tapView(screen->twitterButton());
    // The %@ in the Facebook link gives way to the page identifier, while the Twitter link is
    // opened just as the grid holds it.
    EXPECT_EQ(opener_->openedUrls(),
              (std::vector<std::string>{"https://fb.example/TuftinTheKitten", "https://tw.example/maker"}));
}

TEST_F(OlderAboutTest, ARemoteLinkIsFilledAsTextNeverAsAFormat) {
    struct Case {
        const char* link;
        const char* filled;
    };
    // Only the first %@ is replaced, and every other percent sign stays plain text: "%@%@%@"
    // becomes "ID%@%@", and "100%" is unchanged. Passing the link to a formatter would read %n or
    // %s as arguments that were never given.
    const Case cases[] = {
        {"https://fb.example/%@?a=%n%s%@", "https://fb.example/ID?a=%n%s%@"},
        {"https://fb.example/%d%s%@", "https://fb.example/%d%sID"},
        {"https://fb.example/page", "https://fb.example/page"},
        {"%@%@%@", "ID%@%@"},
        {"100%", "100%"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(QZAboutSettingsViewController::fillSocialPageLink(c.link, "ID"), c.filled);
    }

    // A hostile link reaches the opener only as its filled text, if at all.
    auto screen = show(R"({"aboutFBUrl":"https://fb.example/%@?a=%n%s%@"})");
    screen->touchFacebook();
    for (const auto& url : opener_->openedUrls())
        EXPECT_EQ(url, "https://fb.example/TuftinTheKitten?a=%n%s%@");
}

TEST_F(OlderAboutTest, NewsletterAndMovieActions) {
    auto mail = std::make_shared<platform::MailComposerSimulator>();
    // Installed before the newsletter flow starts, so the composer it asks for is the simulated
    // one.
    platform::Services::install<platform::MailComposerBackend>(mail);
    auto screen = show(kFullGrid);
    auto newsletter = NewsletterController::sharedNewsletter();
    // "NO": the about screen's answer is logged with its own suffix and the flow closes.
    tapView(screen->newsletterButton());
    // The shared controller refers to the screen only while the flow runs. Both ways out, "NO" and
    // a closed composer, must clear it again.
    EXPECT_EQ(newsletter->viewCont(), screen);
    // The last argument is the button index: 0 answers "NO" and 1, further down, answers "YES".
    ASSERT_TRUE(platform::testing::answerAlert(window(), NewsletterController::kInvitationTag, 0));
    settle();
    EXPECT_EQ(newsletter->viewCont(), nullptr);
    // "YES": the screen presents the composer to the grid's address.
    tapView(screen->newsletterButton());
    ASSERT_TRUE(platform::testing::answerAlert(window(), NewsletterController::kInvitationTag, 1));
    settle();
    ASSERT_EQ(mail->requests().size(), 1u);
    EXPECT_EQ(mail->requests()[0].toRecipients, std::vector<std::string>{"news@maker.example"});
    // Answering "YES" leaves the flow open until the composer itself is answered, so even a
    // cancelled mail has to end it.
    ASSERT_TRUE(mail->answerLast(platform::MailComposeResult::cancelled));
    settle();
    EXPECT_EQ(newsletter->viewCont(), nullptr);
    EXPECT_EQ(mail->lastComposer(), nullptr) << "the composer was dismissed";
    std::vector<std::string> answers;
    for (const auto& e : events("SubscribeToNewsletter"))
        answers.push_back(e.parameters.get("subscribeMenu").asString());
    // The answer is logged when the invitation is answered, so "subscribe about" is there although
    // the mail was cancelled.
    EXPECT_EQ(answers, (std::vector<std::string>{"no about", "subscribe about"}));

    screen->touchMovie();
    // The list holds the movie link alone, which shows that the newsletter flow opened no URL.
    EXPECT_EQ(opener_->openedUrls(), std::vector<std::string>{"http://video.example/v"});
    EXPECT_EQ(clicks(),
              (std::vector<std::string>{"subscribeToNewsletterIcon", "subscribeToNewsletterIcon", "promoVideoIcon"}));
}

TEST_F(OlderAboutTest, TextMessageLogsItsOpeningAndASentMessage) {
    auto sms = std::make_shared<platform::MessageComposerSimulator>();
    platform::Services::install<platform::MessageComposerBackend>(sms);
    auto screen = show(kFullGrid);
    struct Case {
        platform::MessageComposeResult result;
        // A running total over the rounds, not a count per round: sent raises it to 1, and failed
        // keeps it at 1 because it logs nothing.
        std::size_t sends;
    };
    for (const auto& c :
         {Case{platform::MessageComposeResult::cancelled, 0}, Case{platform::MessageComposeResult::sent, 1},
          Case{platform::MessageComposeResult::failed, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.result));
        screen->touchSms();
        settle();
        ASSERT_NE(sms->lastComposer(), nullptr);
        EXPECT_EQ(sms->requests().back().body, "Try the kitten!");
        // The status bar is expected to be hidden while the composer is up.
        EXPECT_TRUE(platform::Application::shared().isStatusBarHidden());
        ASSERT_TRUE(sms->answerLast(c.result));
        settle();
        EXPECT_EQ(navigation_->presentedViewController(), nullptr);
        EXPECT_EQ(events("smsSend").size(), c.sends);
    }
    // Opening is logged once per round whatever the result, hence three.
    EXPECT_EQ(events("smsOpened").size(), 3u);
    EXPECT_EQ(events("smsOpened").front().parameters, (platform::Dictionary{{"source", "about"}}));
    EXPECT_EQ(events("smsSend").front().parameters, (platform::Dictionary{{"source", "about"}}));

    // When the device can't send text, the touch presents nothing and logs no opening, so the
    // count stays at 3.
    sms->setCanSendText(false);
    screen->touchSms();
    settle();
    EXPECT_EQ(navigation_->presentedViewController(), nullptr);
    EXPECT_EQ(events("smsOpened").size(), 3u);
}

TEST_F(OlderAboutTest, CloseChildModeAndSettingsAsOnTheCurrentScreen) {
    auto screen = show("{}");
    tapView(screen->childModeSwitch());
    EXPECT_TRUE(VessioAppDelegate::getDelegate()->childMode());
    screen->closeView();
    EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"instruction", "close"}));
    EXPECT_EQ(clicks(), std::vector<std::string>{"close"});

    // The about screen is still in the window after closeView(), so its Settings button can be
    // tapped.
    ASSERT_TRUE(tapButton("Settings"));
    EXPECT_NE(std::dynamic_pointer_cast<QZSettingsViewController>(navigation_->topViewController()), nullptr);
    // The bar is hidden on the about screen and needed on the settings screen, so it has to come
    // back on the push and go again on the pop.
    EXPECT_FALSE(navigation_->isNavigationBarHidden());
    navigation_->popViewControllerAnimated(true);
    settle();
    EXPECT_TRUE(navigation_->isNavigationBarHidden());
}

TEST_F(OlderAboutTest, PageLinksOpenOutsideAndHtmlLoadsInPlace) {
    auto screen = show("{}");
    // Even an empty grid must leave some markup in the web view; its wording isn't checked.
    EXPECT_THAT(screen->webView()->loadedHTML(), testing::HasSubstr("<"));
    EXPECT_FALSE(screen->webView()->scrollView()->bounces());
    // A followed link must be handed to the opener instead of replacing the page in the web view.
    screen->webView()->followLink("http://maker.example/more");
    settle();
    EXPECT_EQ(opener_->openedUrls(), std::vector<std::string>{"http://maker.example/more"});
    screen->setHTML("<p>news</p>", "file:///tmp/");
    settle();
    EXPECT_EQ(screen->webView()->loadedHTML(), "<p>news</p>");
    // The base address has to arrive with the markup, since relative links in the page are
    // resolved against it.
    EXPECT_EQ(screen->webView()->baseURL(), "file:///tmp/");
}

// Changes only the device kind and inherits show(); googletest doesn't run the base fixture's
// tests again for it.
class OlderAboutTabletTest : public OlderAboutTest {
protected:
    platform::DeviceProfile::Kind deviceKind() const override { return platform::DeviceProfile::Kind::Pad; }
};

TEST_F(OlderAboutTabletTest, TheViewIsAFormSheetSizedPanel) {
    auto screen = show(kFullGrid);
    // The panel is the view's first subview, and its 540-point width also places the buttons: 3 *
    // 50 + 2 * 22 = 194, and (540 - 194) / 2 = 173.
    EXPECT_EQ(screen->view()->subviews().front()->frame(), (platform::Rect{0, 0, 540, 620}));
    // Three 50-point buttons 22 points apart, centred on 540 points.
    EXPECT_EQ(screen->facebookButton()->frame(), (platform::Rect{173, 20, 50, 50}));
}

} // namespace
