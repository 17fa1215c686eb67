// The video host's terms question and the services' sign-in page: the stored answer, the idle
// timer, the terms address, and the viewport script on tablets.

#include "ServicesFixture.h"

#include "sharing/QZTellyAgreementHelper.h"
#include "sharing/services/QZSharingWebViewController.h"

#include "platform/testing/ShownAlerts.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/BarButtonItem.h"
#include "platform/ui/views/NavigationItem.h"
#include "platform/ui/app/UrlOpener.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::shownAlerts;

// Covers the terms question and the sign-in page, which have only the fixture in common. For the
// terms, `answer` shows the alert, presses a button by index and returns what the callback heard,
// where an empty result means that it never ran. The page tests present the page over the root,
// load literal HTML so that no sign-in service is needed, and read the scripts the web view
// recorded. Both halves switch the idle timer off first and check that the setting comes back.
class TermsTest : public ServicesTest {
protected:
    // Shows the question, presses `button`, and answers what the block heard.
    std::optional<bool> answer(int button) {
        std::optional<bool> heard;
        bool storedBeforeBlock = false;
        auto helper = QZTellyAgreementHelper::create();
        helper->showAgreementAlertView([&](bool agreed) {
            heard = agreed;
            // Asks a new helper, so a true answer comes from the store and not from the helper
            // that put the question.
            storedBeforeBlock = QZTellyAgreementHelper().hasAgreed();
        });
        helper.reset(); // the helper keeps itself while its question is up
        runUntilIdle();
        auto alerts = shownAlerts(*window());
        EXPECT_EQ(alerts.size(), 1u);
        // The expectation above does not stop the function, and the next lines read the first
        // alert.
        if (alerts.empty())
            return std::nullopt;
        EXPECT_EQ(alerts[0]->numberOfButtons(), 3);
        EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "I Agree");
        EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), "View Terms");
        EXPECT_EQ(alerts[0]->buttonTitleAtIndex(2), "Don't Allow");
        message = alerts[0]->message();
        alerts[0]->dismissWithClickedButtonIndex(button, false);
        runUntilIdle();
        // False for a refusal and also when the block never ran; only an agreement has to be
        // stored before the block hears of it.
        if (heard == true) {
            EXPECT_TRUE(storedBeforeBlock);
        }
        return heard;
    }
    std::string message;
};

TEST_F(TermsTest, OnlyIAgreeIsRememberedAndViewTermsOpensThePage) {
    // The address has no path of its own; the expected texts below show "/terms" being appended to
    // it.
    platform::ServiceEndpoints::set("twitvid.terms", "http://127.0.0.1:9");
    auto opener = std::make_shared<platform::RecordingUrlOpener>();
    platform::Services::install<platform::UrlOpener>(opener);
    auto& app = platform::Application::shared();
    app.setIdleTimerDisabled(true);
    QZTellyAgreementHelper terms;
    // Agreeing first gives clear() something to remove, so the check proves that it forgets a
    // stored answer.
    terms.agree();
    terms.clear();
    EXPECT_FALSE(terms.hasAgreed());

    EXPECT_EQ(answer(2), false);
    EXPECT_FALSE(terms.hasAgreed());
    EXPECT_TRUE(app.isIdleTimerDisabled());
    EXPECT_NE(message.find("You hereby accept these Telly terms: http://127.0.0.1:9/terms"), std::string::npos);

    // Opening the terms leaves the block uncalled, which is why this is empty and not false as for
    // "Don't Allow".
    EXPECT_EQ(answer(1), std::nullopt);
    EXPECT_EQ(opener->openedUrls(), std::vector<std::string>{"http://127.0.0.1:9/terms"});
    EXPECT_FALSE(terms.hasAgreed());
    EXPECT_TRUE(app.isIdleTimerDisabled());

    EXPECT_EQ(answer(0), true);
    EXPECT_TRUE(terms.hasAgreed());
    EXPECT_TRUE(app.isIdleTimerDisabled());
}

class SignInPageTest : public ServicesTest {
protected:
    std::shared_ptr<QZSharingWebViewController> present() {
        auto page = std::make_shared<QZSharingWebViewController>();
        root->presentViewController(page, false);
        runUntilIdle();
        return page;
    }
    void loadTwice(QZSharingWebViewController& page) {
        // Two loads tell a script run on each load from one run on the first only. The loop is
        // emptied between them so that the first finishes before the second starts.
        for (int i = 0; i < 2; ++i) {
            page.webView()->loadHTMLString("<html><body>sign in</body></html>", "");
            runUntilIdle();
        }
    }
};

TEST_F(SignInPageTest, APhoneNeverGetsTheViewportScript) {
    auto page = present();
    ASSERT_TRUE(page->webView());
    // The web view starts 44 points down, below the bar whose left item holds the spinner.
    EXPECT_EQ(page->webView()->frame().origin.y, 44);
    EXPECT_EQ(page->navItem()->leftBarButtonItem()->customView(), page->spinner());
    loadTwice(*page);
    EXPECT_TRUE(page->webView()->evaluatedScripts().empty());
    EXPECT_FALSE(page->spinner()->isAnimating());
}

class TabletSignInPageTest : public SignInPageTest {
protected:
    // The device kind is the only difference from the phone tests, so the script's presence
    // depends on it alone.
    platform::DeviceProfile::Kind deviceKind() const override { return platform::DeviceProfile::Kind::Pad; }
};

TEST_F(TabletSignInPageTest, EveryFinishedLoadGetsTheViewportScriptWithThePagesWidth) {
    auto page = present();
    loadTwice(*page);
    const auto& scripts = page->webView()->evaluatedScripts();
    ASSERT_EQ(scripts.size(), 2u);
    // 768 is the page's width on the tablet, written into the script as a number.
    EXPECT_NE(scripts[0].find("element.content = \"width=768\""), std::string::npos) << scripts[0];
    EXPECT_EQ(scripts[0], scripts[1]);
}

TEST_F(SignInPageTest, LeavingThePageRestoresTheIdleTimerItFound) {
    auto& app = platform::Application::shared();
    app.setIdleTimerDisabled(true);
    auto page = present();
    EXPECT_FALSE(app.isIdleTimerDisabled()); // runs while the page is up
    // Loading a page must not bring the old setting back early; that waits for the dismissal
    // below.
    page->webView()->loadHTMLString("<html></html>", "");
    runUntilIdle();
    EXPECT_FALSE(app.isIdleTimerDisabled());
    root->dismissViewControllerAnimated(false);
    runUntilIdle();
    EXPECT_TRUE(app.isIdleTimerDisabled());
}

} // namespace
